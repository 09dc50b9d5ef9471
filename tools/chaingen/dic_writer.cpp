// Writing the generated dictionary: new format, version 1, code page 932,
// class width 4, every number little-endian. The bytes go to a temporary
// file beside the target, which is synced and then renamed over it, so an
// interrupted build leaves either the old or the new file whole.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "tools/chaingen/train.h"

namespace chaingen {
namespace {

// The whole dictionary is serialised in memory first, so nothing on disk is touched until the last
// field is in place. The arrays go out without their lengths or any tags, which makes the order
// and width of the calls below the format itself.
constexpr uint32_t kMagicVersion1 = 0x84210101;
constexpr uint32_t kCodePage = 932;
constexpr uint32_t kClassWidth = 4;

struct Bytes {
    std::vector<uint8_t> data;
    // Shifting takes the lowest byte first whatever the host's byte order; U(0x1234, 2) appends 34
    // 12.
    void U(uint32_t v, int n) {
        for (int i = 0; i < n; ++i) data.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    // Copies the bit pattern instead of converting the value: 1.0f is 0x3F800000 and is stored as
    // 00 00 80 3F.
    void F(float f) {
        uint32_t bits;
        std::memcpy(&bits, &f, 4);
        U(bits, 4);
    }
};

}  // namespace

bool WriteChainDic(const ChainModel& m, const std::string& path, std::string* error) {
    Bytes b;
    b.U(kMagicVersion1, 4);
    b.U(kCodePage, 4);
    b.U(static_cast<uint32_t>(m.n), 4);
    b.U(kClassWidth, 4);
    for (uint32_t mask : m.masks) b.U(mask, 4);
    b.U(static_cast<uint32_t>(m.m), 4);
    b.U(static_cast<uint32_t>(m.d), 4);
    b.U(static_cast<uint32_t>(m.k), 4);
    b.F(m.reserved);
    b.U(static_cast<uint32_t>(m.a), 4);
    b.U(static_cast<uint32_t>(m.b), 4);
    b.F(m.x0);
    for (uint16_t c : m.codes) b.U(c, 2);
    // Negative values keep their two's complement form: -2 becomes 0xFFFE, stored as FE FF.
    for (int16_t v : m.means) b.U(static_cast<uint16_t>(v), 2);
    for (int32_t v : m.coarse) b.U(static_cast<uint32_t>(v), 4);
    for (float v : m.eigenvalues) b.F(v);
    for (int16_t v : m.vectors) b.U(static_cast<uint16_t>(v), 2);
    for (float v : m.matrix) b.F(v);
    for (int32_t v : m.reservedA) b.U(static_cast<uint32_t>(v), 4);
    for (int32_t v : m.reservedB) b.U(static_cast<uint32_t>(v), 4);
    for (int32_t v : m.offsets) b.U(static_cast<uint32_t>(v), 4);

    // Staying in the target's directory keeps the rename within one file system, which it
    // requires.
    const std::string temp = path + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) {
        if (error) *error = "cannot create " + temp + ": " + std::strerror(errno);
        return false;
    }
    size_t done = 0;
    // write may accept only part of the buffer, so the loop resumes after the bytes already taken.
    while (done < b.data.size()) {
        const ssize_t w = ::write(fd, b.data.data() + done, b.data.size() - done);
        if (w <= 0) {
            // The message is built before close and unlink, which could overwrite errno.
            if (error) *error = "cannot write " + temp + ": " + std::strerror(errno);
            ::close(fd);
            ::unlink(temp.c_str());
            return false;
        }
        done += static_cast<size_t>(w);
    }
    // The order matters: the data is synced before the rename makes it visible under the final
    // name.
    if (::fsync(fd) != 0 || ::close(fd) != 0 || std::rename(temp.c_str(), path.c_str()) != 0) {
        if (error) *error = "cannot finish " + path + ": " + std::strerror(errno);
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

}  // namespace chaingen
