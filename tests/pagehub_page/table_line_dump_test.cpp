// The table-line input dump: nothing without "buff.dat"; with it the page's
// rows and "info.dat", which matches a golden text once the time and the
// pointers are masked, ends its lines in CR LF and compiles as C after a
// small header of the records; links planted under either name are not
// written through.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "pagehub/src/lineadd/line_add.h"
#include "tests/kit/page_builder.h"
#include "tests/pagehub_page/line_add_fixture.h"

namespace {
using lineadd::HandTable;
using testkit::Bitmap;

// The tests run inside a scratch folder after SetUp, so ZOK_TEST_SOURCE_DIR has to be absolute; a
// relative one would be looked up from there.
std::string DataDir() { return std::string(ZOK_TEST_SOURCE_DIR) + "/data/table_line_dump"; }

// lstat looks at the name itself, so a link counts as existing even when its target is missing.
bool Exists(const char* name) {
    struct stat st {};
    return lstat(name, &st) == 0;
}

// Binary mode keeps the bytes as given. The temporary stream closes at the end of the statement,
// so the file is complete on return.
void WriteText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Two horizontal line tables of three and two segments, no vertical ones.
void FillTable(HandTable& t) {
    t.SetBox(5, 6, 80, 40);
    _ZOK_lineTable* first = t.AddHorizontalTable(10);
    t.AddSegment(first, 0, 20, true, 0x0000FF);
    t.AddSegment(first, 30, 50, true, 0);
    t.AddSegment(first, 60, 80, true, 0x123456);
    _ZOK_lineTable* second = t.AddHorizontalTable(40);
    t.AddSegment(second, 0, 40, true);
    t.AddSegment(second, 50, 80, true, 0xFFFFFF);
    ZOK_TABLECTL* c = t.get();
    c->co = 10000;
    c->si = -3;
    // 45 is 5 + 80 / 2 and 26 is 6 + 40 / 2, the middle of the box set above; change them together
    // with it.
    c->xmid = 45;
    c->ymid = 26;
    c->charSizeInTable = 12;
    c->block_adr = 7;
}

// The text with the time of the dump and the pointers masked.
std::string Masked(std::string text) {
    // Only numbers of exactly sixteen hex digits or longer runs match, so a shorter one such as
    // 0x123456 stays and is still compared.
    text = std::regex_replace(text, std::regex("0x[0-9a-f]{16}"), "0xPTR");
    // The dot does not match CR or LF, so the mask stays within one line, and the line end is put
    // back.
    text = std::regex_replace(text, std::regex("//## [A-Z][a-z]{2} [A-Z][a-z]{2} .*\r\n"), "//## TIME\r\n");
    // Only the number is masked; the tm_ name after it remains for the golden text to check.
    text = std::regex_replace(text, std::regex("\t\\(int\\)-?[0-9]+, /\\*tm_"), "\t(int)N, /*tm_");
    return text;
}

// The working directory belongs to the whole process: SetUp saves it and enters a folder named
// after test and process, and TearDown goes back. The relative file names in the tests depend on
// this.
class TableLineDump : public ::testing::Test {
protected:
    void SetUp() override {
        const char* name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        dir_ = testkit::ScratchDir(std::string("table_line_dump_") + name + "_" + std::to_string(getpid()));
        ASSERT_EQ(getcwd(old_, sizeof old_), old_);
        ASSERT_EQ(chdir(dir_.c_str()), 0);
        page_ = Bitmap(40, 6);
        page_.FillRect(3, 1, 20, 3);
    }
    void TearDown() override { ASSERT_EQ(chdir(old_), 0); }
    void Dump(ZOK_TABLECTL* table) {
        ZOK_IMAGE& im = page_.image();
        DumpTableLineInput(table, im.data, im.width, im.height, im.bytesPerRow);
    }
    std::string dir_;
    char old_[4096] = {};
    Bitmap page_;
};

TEST_F(TableLineDump, WithoutBuffDatNothingIsWritten) {
    HandTable table;
    FillTable(table);
    int rows = 0;
    ZOK_IMAGE& im = page_.image();
    ASSERT_EQ(AutoTableLineAddInit(table.get(), im.data, im.width, im.height, im.bytesPerRow, &rows), 0);
    // The test frees the context that the call left in the global and clears the pointer, so that
    // nothing later meets freed memory.
    FreeLineAddContext(g_lineAddContext);
    g_lineAddContext = nullptr;
    EXPECT_FALSE(Exists("buff.dat"));
    EXPECT_FALSE(Exists("info.dat"));
}

TEST_F(TableLineDump, RowsAndInfoMatchTheGoldenTextAndCompile) {
    // The old content must be gone afterwards: the comparison below is of the whole file, so
    // appended rows would fail too.
    WriteText("buff.dat", "old");
    HandTable table;
    FillTable(table);
    Dump(table.get());
    const ZOK_IMAGE& im = page_.image();
    EXPECT_EQ(testkit::ReadFileText("buff.dat"),
              std::string(reinterpret_cast<const char*>(im.data), size_t(im.height) * im.bytesPerRow));
    const std::string info = testkit::ReadFileText("info.dat");
    size_t lineFeeds = 0, pairs = 0;
    for (size_t i = 0; i < info.size(); ++i)
        if (info[i] == '\n') {
            ++lineFeeds;
            if (i > 0 && info[i - 1] == '\r') ++pairs;
        }
    // Without this lower bound, an empty file would pass the next check with 0 equal to 0.
    EXPECT_GT(lineFeeds, 100u);
    EXPECT_EQ(pairs, lineFeeds) << "every line ends in CR LF";
    EXPECT_EQ(Masked(info), testkit::ReadFileText(DataDir() + "/info_golden.txt"));
    struct stat st {};
    ASSERT_EQ(stat("info.dat", &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // The skip comes last, so the content and mode checks run even without gcc.
    if (!testkit::HaveProgram("gcc")) GTEST_SKIP() << "gcc not found";
    // The first pass defines neither macro, the second both. The option -x c is needed because the
    // .dat suffix does not tell gcc the language.
    for (const char* defines : {"", "-D_DATA_EXPAND_ -DHLINE_BLOCK_ALLOC"}) {
        const std::string command = "gcc -fsyntax-only -x c " + std::string(defines) + " -include " + DataDir() +
                                    "/table_records.h info.dat";
        EXPECT_EQ(testkit::RunCommand(command), 0) << command;
    }
}

TEST_F(TableLineDump, NullTableEndsWithItsLine) {
    WriteText("buff.dat", "");
    Dump(nullptr);
    const std::string info = testkit::ReadFileText("info.dat");
    const std::string last = "// 表構造ポインタは NULL です。 \r\n";
    // The sizes are unsigned, so a shorter text would make the subtraction below wrap round.
    ASSERT_GE(info.size(), last.size());
    EXPECT_EQ(info.substr(info.size() - last.size()), last);
}

TEST_F(TableLineDump, LinksUnderEitherNameAreNotWrittenThrough) {
    WriteText("image_target", "image");
    WriteText("info_target", "info");
    // The links lead to existing files with known content, so anything written through them would
    // show as a change in the target.
    ASSERT_EQ(symlink("image_target", "buff.dat"), 0);
    ASSERT_EQ(symlink("info_target", "info.dat"), 0);
    HandTable table;
    FillTable(table);
    Dump(table.get());
    EXPECT_EQ(testkit::ReadFileText("image_target"), "image");
    EXPECT_EQ(testkit::ReadFileText("info_target"), "info");
}

}  // namespace
