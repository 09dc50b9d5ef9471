// Character rules and entry editing in process: Shift-JIS boundaries, the
// switch search, and the joined command line.
#include <gtest/gtest.h>

#include "pathreg/command_line.h"
#include "pathreg/path_entries.h"
#include "pathreg/text_rules.h"

using namespace pathreg;

namespace {

TEST(TextRules, ShiftJisCharactersAreOneUnit) {
    const std::string text = "a\x83\x41z";
    EXPECT_EQ(CharLength(text, 0, CodePage::kShiftJis), 1u);
    EXPECT_EQ(CharLength(text, 1, CodePage::kShiftJis), 2u);
    EXPECT_EQ(CharLength(text, 1, CodePage::kUtf8), 1u);
    // A lead byte at the end, or before a byte that cannot trail, stands alone.
    EXPECT_EQ(CharLength("\x83", 0, CodePage::kShiftJis), 1u);
    EXPECT_EQ(CharLength("\x83;", 0, CodePage::kShiftJis), 1u);
}

TEST(TextRules, SearchStartsOnlyOnCharacterBoundaries) {
    // "\x83\x41" ends in 'A'; "A:" must not be found inside the character.
    EXPECT_EQ(FindText("\x83\x41:A:", "A:", CodePage::kShiftJis), 3u);
    EXPECT_EQ(FindText("\x83\x41:A:", "A:", CodePage::kUtf8), 1u);
    EXPECT_EQ(FindText("abc", "x", CodePage::kShiftJis), std::string::npos);
}

TEST(TextRules, CaseFoldsOnlySingleByteAsciiLetters) {
    EXPECT_TRUE(EqualNoCase("C:\\Zok", "c:\\zOK", CodePage::kShiftJis));
    EXPECT_FALSE(EqualNoCase("\x83\x41", "\x83\x61", CodePage::kShiftJis));
    EXPECT_TRUE(EqualNoCase("\x83\x41" "B", "\x83\x41" "b", CodePage::kShiftJis));
    EXPECT_FALSE(EqualNoCase("\xc3\x84", "\xc3\xa4", CodePage::kUtf8));  // no folding beyond ASCII
    EXPECT_FALSE(EqualNoCase("C:\\a", "C:\\a ", CodePage::kShiftJis));
}

TEST(CommandLine, JoinsArgumentsWithSingleSpaces) {
    const char* argv[] = {"pathreg", "/ADD:C:\\Program", "Files", "", "x ", nullptr};
    EXPECT_EQ(JoinArguments(5, argv), "/ADD:C:\\Program Files  x ");
    EXPECT_EQ(JoinArguments(1, argv), "");
    EXPECT_EQ(JoinArguments(0, nullptr), "");
}

TEST(CommandLine, FindsTheSwitch) {
    auto r = ParseCommandLine(" /DEL:a /ADD:\"b c\" ", CodePage::kShiftJis);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->mode, Mode::kAdd);
    EXPECT_EQ(r->directory, "\"b c\" ");
    r = ParseCommandLine("/DEL:", CodePage::kShiftJis);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->mode, Mode::kDelete);
    EXPECT_EQ(r->directory, "");
    EXPECT_FALSE(ParseCommandLine("/Add:x /del:y", CodePage::kShiftJis));
}

TEST(PathEntries, SplitDropsEmptyEntriesOnly) {
    EXPECT_EQ(SplitEntries(";a;; b ;"), (std::vector<std::string>{"a", " b "}));
    EXPECT_TRUE(SplitEntries("").empty());
    EXPECT_TRUE(SplitEntries(";;").empty());
    EXPECT_EQ(JoinEntries({"a", " b "}), "a; b ");
}

}  // namespace
