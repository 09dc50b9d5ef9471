// Dictionary file writing: the records are serialised field by field in
// big-endian order (never by dumping a struct).
#include "tools/dictgen/dict_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "kanji/char/dict/dict_format.h"

namespace dictgen {
namespace {

// Shifting and masking gives the high byte first whatever the host's byte order: 0x889F goes out
// as 88 9F.
void Put16(std::string& out, uint16_t v) {
    out.push_back(static_cast<char>(v >> 8));
    out.push_back(static_cast<char>(v & 0xFF));
}

// Appends one fixed-length record: the 16-bit code, then kEigen vectors of kMesh one-byte
// components, vector after vector with no padding.
void PutCategory(std::string& out, const DictEntry& e) {
    Put16(out, e.code);
    for (int n = 0; n < kEigen; ++n)
        for (int k = 0; k < kMesh; ++k) out.push_back(static_cast<char>(e.eigen[n][k]));
}

}  // namespace

// Builds the whole file under a temporary name, so a failed write leaves the old file at `path` as
// it was. The temporary name is fixed, so only one writer may work on a path at a time.
void WriteFileAtomically(const std::string& path, const std::string& bytes) {
    const std::string temp = path + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) throw std::runtime_error("cannot create " + temp + ": " + std::strerror(errno));
    size_t done = 0;
    while (done < bytes.size()) {
        // write may take fewer bytes than asked, so each pass resumes at `done`; a call
        // interrupted by a signal is simply repeated.
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ::close(fd);
            ::unlink(temp.c_str());
            throw std::runtime_error("cannot write " + temp);
        }
        done += static_cast<size_t>(n);
    }
    // The data must reach the disk before the rename, or a crash could leave the final name on an
    // incomplete file.
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        ::unlink(temp.c_str());
        throw std::runtime_error("cannot flush " + temp);
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        ::unlink(temp.c_str());
        throw std::runtime_error("cannot rename " + temp);
    }
}

void WriteDictionaries(const std::string& dir, const std::vector<DictEntry>& entries) {
    const int n = static_cast<int>(entries.size());
    // Checked before any file is touched; the three files are also built fully in memory before
    // the first is written.
    if (n < jocrdic::kMinCategories || n > jocrdic::kMaxCategories) throw std::runtime_error("bad category count");
    std::string first, second, third;
    Put16(first, static_cast<uint16_t>(n));
    Put16(first, jocrdic::kEigenCount);
    Put16(first, jocrdic::kMeanBytes);
    Put16(first, 0);
    // The position in `entries` alone decides the file: the first kFirstFileRecords go to the
    // first, the rest to the second, which has no header of its own.
    for (int i = 0; i < n; ++i) PutCategory(i < jocrdic::kFirstFileRecords ? first : second, entries[i]);
    // The third file carries no codes, so its records belong to a category by position and must
    // keep the order of `entries`. All mesh records come first, then all peripheral ones in a
    // second pass.
    for (const DictEntry& e : entries) {
        third.append(reinterpret_cast<const char*>(e.mean), kMesh);
        third.push_back(0);
        Put16(third, e.meshWeight);
        for (int k = 0; k < kEigen; ++k) Put16(third, e.eigenWeight[k]);
        Put16(third, e.projection);
        Put16(third, e.constant);
        third.append(reinterpret_cast<const char*>(e.meshScreen), jocrdic::kScreenPositions);
    }
    for (const DictEntry& e : entries) {
        third.append(reinterpret_cast<const char*>(e.periMean), kPeri);
        third.append(reinterpret_cast<const char*>(e.periScreen), jocrdic::kScreenPositions);
    }
    WriteFileAtomically(dir + "/" + jocrdic::kFileNames[0], first);
    WriteFileAtomically(dir + "/" + jocrdic::kFileNames[1], second);
    WriteFileAtomically(dir + "/" + jocrdic::kFileNames[2], third);
}

}  // namespace dictgen
