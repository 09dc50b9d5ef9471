// Field-by-field file reading; the byte order is the support library's
// (platform/basis/files/byte_order.h). Every read reports whether it got all of
// its bytes.
#include "post/byte_reader.h"

#include <sys/stat.h>

#include <bit>
#include <cstring>

#include "platform/basis/files/block_read.h"
#include "platform/basis/files/byte_order.h"
#include "platform/basis/text/text_convert.h"

namespace post {

ByteReader::ByteReader(const std::string& path) {
    // stat first: opening a pipe for reading would wait for a writer.
    struct stat kind {};
    if (stat(path.c_str(), &kind) != 0 || !S_ISREG(kind.st_mode)) return;
    file_ = std::fopen(path.c_str(), "rb");
    if (!file_) return;
    struct stat st {};
    if (fstat(fileno(file_), &st) != 0 || !S_ISREG(st.st_mode)) {
        std::fclose(file_);
        file_ = nullptr;
        return;
    }
    size_ = static_cast<uint64_t>(st.st_size);
}

ByteReader::~ByteReader() {
    if (file_) std::fclose(file_);
}

bool ByteReader::Seek(uint64_t offset) {
    if (!file_ || offset > size_) return false;
    if (fseeko(file_, static_cast<off_t>(offset), SEEK_SET) != 0) return false;
    position_ = offset;
    return true;
}

bool ByteReader::ReadBytes(void* out, size_t count) {
    if (!file_) return false;
    size_t got = basis::ReadIntoBlock(out, 1, count, file_);
    position_ += got;
    return got == count;
}

bool ByteReader::ReadU16(uint16_t& value) {
    unsigned char b[2];
    if (!ReadBytes(b, 2)) return false;
    value = basis::LoadU16Be(b);
    return true;
}

bool ByteReader::ReadU16Le(uint16_t& value) {
    unsigned char b[2];
    if (!ReadBytes(b, 2)) return false;
    value = basis::LoadU16Le(b);
    return true;
}

bool ByteReader::ReadU32(uint32_t& value) {
    unsigned char b[4];
    if (!ReadBytes(b, 4)) return false;
    value = basis::LoadU32Be(b);
    return true;
}

namespace {
constexpr size_t kCellBytes = 2;

// The cells as read from the file, each turned from its file order (a
// plain swap where the orders differ, which the compiler vectorises).
template <std::endian FileOrder>
void CellsToMachineOrder(uint16_t* cells, size_t count) {
    if constexpr (FileOrder != std::endian::native) {
        for (size_t i = 0; i < count; ++i) cells[i] = static_cast<uint16_t>(cells[i] << 8 | cells[i] >> 8);
    }
}
}  // namespace

// A file that ends before the last cell fails the read, as reading the
// cells one by one failed at the first that was not there.
bool ByteReader::ReadU16Array(uint16_t* out, size_t count) {
    if (count == 0) return true;
    if (out == nullptr || count > Left() / kCellBytes || !ReadBytes(out, count * kCellBytes)) return false;
    CellsToMachineOrder<std::endian::big>(out, count);
    return true;
}

bool ByteReader::ReadU16LeArray(uint16_t* out, size_t count) {
    if (count == 0) return true;
    if (out == nullptr || count > Left() / kCellBytes || !ReadBytes(out, count * kCellBytes)) return false;
    CellsToMachineOrder<std::endian::little>(out, count);
    return true;
}

std::string WidePathToUtf8(const wchar_t* path) { return path ? basis::WideToUtf8(path) : std::string(); }

}  // namespace post
