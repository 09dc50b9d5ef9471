// A host's bitmap in a heap block of exactly its bytes, which the host may
// free at any moment: the sanitizer then sees any read past its end or
// after it was freed, where a test kit block (with slack) would hide both.
#pragma once
#include <cstring>
#include <memory>

#include "platform/basis/records/dib_header.h"
#include "tests/kit/dib_builder.h"

namespace hosttest {

class HostBitmap {
public:
    // A copy of the DIB block's bytes (header, table and rows as built).
    explicit HostBitmap(const testkit::DibBlock& dib) : bytes_(new uint8_t[dib.size()]) {
        std::memcpy(bytes_.get(), dib.header(), dib.size());
    }
    BITMAPINFOHEADER* header() { return reinterpret_cast<BITMAPINFOHEADER*>(bytes_.get()); }
    // Frees the block, as a host does once it is done with the bitmap.
    void Free() { bytes_.reset(); }

private:
    std::unique_ptr<uint8_t[]> bytes_;
};

}  // namespace hosttest
