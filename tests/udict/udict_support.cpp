// Byte-level dictionary files and small file helpers for the tests.
#include "tests/udict/udict_support.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace udtest {
namespace {
// Builds dictionary files byte by byte and moves them to and from disk. Consistent fills a
// DictFile whose patterns, items and entries agree, a test may then alter its fields, and Bytes
// encodes them most significant byte first. WriteAll stores the result, Use hands the path to the
// engine, and ReadAll with BigEndian32 inspects a file.
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(v >> s));
}
void Put16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}
}  // namespace

DictFile DictFile::Consistent(const std::vector<uint16_t>& codes) {
    DictFile f;
    for (size_t i = 0; i < codes.size(); ++i) {
        FilePattern p;
        p.code = codes[i];
        // Pattern 3 gets mesh bytes from 21 up (wrapping at 256), first bits byte 0x83 and user
        // value 0x103, so a mixed-up pattern shows.
        for (int b = 0; b < udict::kMeshBytes; ++b) p.mesh[b] = static_cast<uint8_t>(i * 7 + b);
        p.bits[0] = static_cast<uint8_t>(0x80 | i);
        p.userValue = static_cast<uint32_t>(0x100 + i);
        f.patterns.push_back(p);
    }
    // Items in code order (stable), each pointing at its own pattern.
    std::vector<size_t> order(codes.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    // The strict comparison keeps equal codes in the order given. For codes {0x88A5, 0x88A4} order
    // becomes {1, 0}.
    for (size_t i = 1; i < order.size(); ++i)
        for (size_t j = i; j > 0 && codes[order[j - 1]] > codes[order[j]]; --j) std::swap(order[j - 1], order[j]);
    std::vector<uint32_t> itemOf(codes.size());
    for (size_t k = 0; k < order.size(); ++k) {
        f.items.push_back(FileItem{codes[order[k]], 1, static_cast<uint32_t>(order[k])});
        // Inverse of order, since entries run in pattern order: in that example pattern 0 belongs
        // to item 1.
        itemOf[order[k]] = static_cast<uint32_t>(k);
    }
    f.items.push_back(FileItem{udict::kSentinelCode, 0, static_cast<uint32_t>(codes.size())});
    for (size_t i = 0; i < codes.size(); ++i)
        f.entries.push_back(FileEntry{itemOf[i], static_cast<uint32_t>(i), static_cast<uint32_t>(1000 + i)});
    return f;
}

std::vector<uint8_t> DictFile::Bytes() const {
    std::vector<uint8_t> out;
    const size_t n = patterns.size();
    // Knobs from 0 up replace the true value. With the 2-byte code and the closing zero, bits and
    // mesh must total 561 bytes for 564 to hold.
    Put32(out, static_cast<uint32_t>(headerPatternBytes >= 0 ? headerPatternBytes : static_cast<int64_t>(n * 564)));
    Put32(out, static_cast<uint32_t>(headerItemBytes >= 0 ? headerItemBytes : static_cast<int64_t>(items.size() * 8)));
    Put32(out, static_cast<uint32_t>(headerEntries >= 0 ? headerEntries : static_cast<int64_t>(entries.size())));
    for (const FilePattern& p : patterns) {
        Put16(out, p.code);
        out.insert(out.end(), p.bits.begin(), p.bits.end());
        out.insert(out.end(), p.mesh.begin(), p.mesh.end());
        out.push_back(0);
    }
    for (const FileItem& it : items) {
        Put16(out, it.code);
        Put16(out, it.count);
        Put32(out, it.first);
    }
    for (const FileEntry& e : entries) {
        Put32(out, e.item);
        Put32(out, e.pattern);
        Put32(out, e.time);
    }
    // Without patterns there is no trailer, whatever the flag says.
    if (trailer && n > 0) {
        Put32(out, trailerMark);
        Put32(out, trailerZero);
        Put32(out, static_cast<uint32_t>(trailerBytes >= 0 ? trailerBytes : static_cast<int64_t>(n * 4)));
        for (const FilePattern& p : patterns) Put32(out, p.userValue);
    }
    return out;
}

std::vector<uint8_t> ReadAll(const std::string& path) {
    // A file that cannot be opened reads as empty.
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool WriteAll(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

bool Exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// Bytes are widened one by one without decoding, so this suits ASCII paths.
std::wstring Wide(const std::string& path) { return std::wstring(path.begin(), path.end()); }

// Unchecked: at + 3 must lie inside b.
uint32_t BigEndian32(const std::vector<uint8_t>& b, size_t at) {
    return (uint32_t{b[at]} << 24) | (uint32_t{b[at + 1]} << 16) | (uint32_t{b[at + 2]} << 8) | b[at + 3];
}

int Use(const std::string& path) { return ZOK2CharUserCHANGE(Wide(path).c_str()); }


}  // namespace udtest
