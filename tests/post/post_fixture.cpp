// Test helpers for the language post-processing library.
#include "tests/post/post_fixture.h"

#include <iconv.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/basis/process/memory.h"
#include "platform/basis/text/text_convert.h"
#include "post/post_dict.h"
#include "tests/kit/page_builder.h"

#include <gtest/gtest.h>

namespace posttest {

// Turns readable UTF-8 test text into the Shift-JIS codes the library works on, and wraps those
// codes as candidate records, dictionary words or files. Sjis is the base of it: Code, AddText,
// ClassWord and JoinWord all go through it, and FirstCodes converts the other way. Dictionaries
// take the path EmptyContent, WriteContent, LoadDictFile, ending in the library's global state,
// which WorkScope clears when a test ends. SetSegment links a hand-made chain into that state for
// tests that skip the segment cutter.
std::vector<uint16_t> Sjis(const std::string& utf8) {
    std::vector<uint16_t> codes;
    iconv_t cd = iconv_open("CP932", "UTF-8");
    std::string out(utf8.size() * 2 + 8, '\0');
    char* src = const_cast<char*>(utf8.data());
    size_t left = utf8.size();
    char* dst = out.data();
    size_t room = out.size();
    iconv(cd, &src, &left, &dst, &room);
    iconv_close(cd);
    out.resize(out.size() - room);
    for (size_t i = 0; i < out.size();) {
        unsigned char b = out[i];
        if (b == '\n') {
            codes.push_back(kLineEndCode);
            ++i;
            continue;
        }
        codes.push_back(static_cast<uint16_t>(b << 8 | static_cast<unsigned char>(out[i + 1])));
        i += 2;
    }
    return codes;
}

// Only the first character counts; at() throws when the text converts to nothing, instead of
// reading past the end.
uint16_t Code(const std::string& oneChar) { return Sjis(oneChar).at(0); }

_ZOK_CandInf* Chain::Add(const std::vector<std::pair<uint16_t, uint16_t>>& candidates, uint16_t flags) {
    _ZOK_CandInf r;
    // Clears the unused candidates and also next, so the newest record always ends the chain.
    std::memset(&r, 0, sizeof r);
    r.rect = ZOK_RECT{0, 0, 20, 20};
    // Candidates beyond kCandidateCount are dropped.
    for (size_t i = 0; i < candidates.size() && i < kCandidateCount; ++i) {
        r.nominee[i].code = candidates[i].first;
        r.nominee[i].score = candidates[i].second;
        // A different value for each rank lets a test see whether extra moved together with its
        // code.
        r.nominee[i].extra = static_cast<int16_t>(i + 1);
    }
    r.flags = flags;
    records_.push_back(r);
    // Pointers between records stay valid because a deque does not move its elements when one is
    // added at the end. A vector could move them and break the links as well as the pointers
    // already returned.
    if (records_.size() > 1) records_[records_.size() - 2].next = &records_.back();
    return &records_.back();
}

void Chain::AddText(const std::string& utf8, uint16_t flags) {
    for (uint16_t c : Sjis(utf8)) Add({{c, 800}}, flags);
}

std::string Chain::FirstCodes() {
    std::string sjis;
    for (auto& r : records_) {
        uint16_t c = r.nominee[0].code;
        if (c == kLineEndCode) sjis += '\n';
        else sjis += static_cast<char>(c >> 8), sjis += static_cast<char>(c & 0xFF);
    }
    iconv_t cd = iconv_open("UTF-8", "CP932");
    // Two Shift-JIS bytes become at most three in UTF-8, so three times the length always
    // suffices.
    std::string out(sjis.size() * 3 + 8, '\0');
    char* src = sjis.data();
    size_t left = sjis.size();
    char* dst = out.data();
    size_t room = out.size();
    iconv(cd, &src, &left, &dst, &room);
    iconv_close(cd);
    out.resize(out.size() - room);
    return out;
}

postdic::JpostContent EmptyContent() {
    postdic::JpostContent c;
    // A 12 x 12 table, row for the left class and column for the right. Classes 0, 1, 4 and 9 join
    // each other and themselves, as do 2, 3 and 8; nothing joins across the two groups, and 5, 6,
    // 7, 10 and 11 join nothing.
    c.classJoin.assign(144, '0');
    for (int a : {0, 1, 4, 9})
        for (int b : {0, 1, 4, 9}) c.classJoin[a * 12 + b] = '1';
    for (int a : {2, 3, 8})
        for (int b : {2, 3, 8}) c.classJoin[a * 12 + b] = '1';
    // One row for each value a class byte can take, so a test can fill connRows[105] without
    // resizing.
    c.connRows.resize(256);
    c.matrix.assign(231 * 181, '0');
    return c;
}

postdic::DictWord ClassWord(const std::string& utf8, uint8_t posClass, uint8_t attribute) {
    postdic::DictWord w;
    w.codes = Sjis(utf8);
    w.high = posClass;
    w.low = attribute;
    return w;
}

// The right number picks the matrix row when another word follows this one; the left number picks
// the column when this one follows.
postdic::DictWord JoinWord(const std::string& utf8, uint8_t right, uint8_t left, uint16_t attributeCell) {
    postdic::DictWord w;
    w.codes = Sjis(utf8);
    w.high = right;
    w.low = left;
    w.attributeCell = attributeCell;
    return w;
}

std::string TestDir() {
    // One folder per test (tests run side by side), made once per test.
    static std::string madeFor, dir;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Outside a running test gtest returns null here, and the folder is then named after "none".
    const std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "none";
    if (name != madeFor) {
        madeFor = name;
        dir = testkit::ScratchDir("post-" + name);
    }
    return dir;
}

std::string WriteContent(const std::string& name, const postdic::JpostContent& content) {
    const std::string path = TestDir() + "/" + name;
    postdic::WriteJpost(path, content);
    return path;
}

int LoadDictFile(const std::string& path) {
    const std::wstring wide = basis::Utf8ToWide(path);
    return post::LoadPostDict(wide.c_str());
}

std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // Stream buffer iterators copy the bytes as they are; formatted reading would skip those that
    // look like white space.
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

WorkScope::WorkScope() { post::AllocLangWork(); }
// All three are process-wide, so anything left over would reach the next test in the same run.
WorkScope::~WorkScope() {
    post::FreeLangWork();
    post::FreePostDict();
    post::g_limitUsedFlag = 0;
}

void SetSegment(Chain& chain, int used) {
    post::g_segment.length = static_cast<int>(chain.Size());
    for (size_t i = 0; i < chain.Size(); ++i) {
        // The segment points at the chain's own records, so changes made through it show up in the
        // chain, and the chain must outlive its use. It must also fit the segment, which the
        // cutter fills with at most 50 records.
        post::g_segment.chars[i] = chain.At(i);
        post::g_segment.used[i] = static_cast<int16_t>(used ? used : post::CountUsedCandidates(chain.At(i)));
    }
    post::g_segment.process = 1;
}

}  // namespace posttest
