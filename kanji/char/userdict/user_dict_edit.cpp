// Registration, deletion and import of user characters.
//
// A registered glyph is the black-dot bounding box of the host's rectangle:
// its mesh feature for matching, its colour from the front end, and its
// dots brought into a 64 x 64 pattern (copied as they are up to 64 dots a
// side, else reduced by the smallest factor that fits, each reduced dot the
// OR of its block).
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <ctime>

#include "kanji/char/features/features.h"
#include "kanji/char/userdict/user_dict.h"
#include "kanji/common/recovery/export_guard.h"
#include "kanji/common/setup/host_callbacks.h"
#include "kanji/imagelib/image/reduce.h"
#include "platform/basis/process/debug_log.h"
#include "platform/basis/process/memory.h"

namespace {
constexpr const char* kSource = "char/userdic";
constexpr uint16_t kFullWidthSpace = 0x8140;
constexpr uint16_t kLastCode = 0xFCFF;
constexpr int kMaxGlyphSide = 405;  // dots; this and above is refused
constexpr int kRectColourKind = 0;  // kind argument of the colour callback

// Reduction factor for a glyph whose larger side is `side` dots: the
// smallest that brings it into 64 dots. (The 6 of the table stops at 384:
// 385 to 404 dots reduced by 6 would not fit, so they take 7.)
int ReductionFactor(int side) {
    if (side <= 64) return 1;
    if (side <= 128) return 2;
    if (side <= 192) return 3;
    if (side <= 256) return 4;
    if (side <= 320) return 5;
    if (side <= 384) return 6;
    return 7;
}

int32_t Now() { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(std::time(nullptr)))); }

bool Dot(const ZOK_IMAGE& image, int x, int y) {
    return (image.data[static_cast<size_t>(y) * image.bytesPerRow + (x >> 3)] >> (7 - (x & 7))) & 1;
}

// The glyph's dots into rows (at most 64 x 8 bytes); returns bytes per row
// and sets the row count.
int GlyphRows(const ZOK_IMAGE& image, const ZOK_RECT& r, uint8_t* rows, int* rowCount) {
    const int side = r.width > r.height ? r.width : r.height;
    const int factor = ReductionFactor(side);
    if (factor == 1) {
        const int bytesPerRow = (r.width + 7) / 8;
        for (int y = 0; y < r.height; ++y)
            for (int x = 0; x < r.width; ++x)
                if (Dot(image, r.x + x, r.y + y))
                    rows[y * bytesPerRow + (x >> 3)] |= static_cast<uint8_t>(0x80 >> (x & 7));
        *rowCount = r.height;
        return bytesPerRow;
    }
    *rowCount = (r.height + factor - 1) / factor;
    return ReduceImageByFactor(image.data, reinterpret_cast<uint16_t*>(rows), r.x, r.y, r.width, r.height, factor,
                               image.bytesPerRow);
}

bool RectInside(const ZOK_IMAGE& image, const ZOK_RECT& r) {
    const int width = image.width < image.bytesPerRow * 8 ? image.width : image.bytesPerRow * 8;
    return r.x >= 0 && r.y >= 0 && r.width > 0 && r.height > 0 && r.x + r.width <= width &&
           r.y + r.height <= image.height;
}

// Reads one 564-byte pattern record of a dictionary file.
bool ReadPatternRecord(FILE* file, udict::Pattern* p) {
    uint8_t record[udict::kFilePatternBytes];
    if (std::fread(record, 1, sizeof record, file) != sizeof record) return false;
    p->code = static_cast<uint16_t>((record[0] << 8) | record[1]);
    std::memcpy(p->bits, record + 2, udict::kPatternBytes);
    std::memcpy(p->mesh, record + 2 + udict::kPatternBytes, udict::kMeshBytes);
    return true;
}

bool ReadU32(FILE* file, uint32_t* v) {
    uint8_t b[4];
    if (std::fread(b, 1, 4, file) != 4) return false;
    *v = (uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) | (uint32_t{b[2]} << 8) | b[3];
    return true;
}

int Import(FILE* file) {
    struct stat st {};
    const int64_t fileBytes = ::fstat(fileno(file), &st) == 0 ? static_cast<int64_t>(st.st_size) : 0;
    if (fileBytes == 0) return udict::kOk;
    uint32_t patternBytes = 0, itemBytes = 0, m = 0;
    if (!ReadU32(file, &patternBytes) || !ReadU32(file, &itemBytes) || !ReadU32(file, &m)) return udict::kNoDictionary;
    // The import reads m pattern records: the file must hold that many.
    const int64_t n = patternBytes / udict::kFilePatternBytes;
    if (m == 0 || m > n) return udict::kNoDictionary;
    const int64_t trailerAt = static_cast<int64_t>(udict::kFileHeaderBytes) + patternBytes + itemBytes +
                              int64_t{m} * static_cast<int64_t>(udict::kFileIndexBytes);
    if (trailerAt > fileBytes) return udict::kNoDictionary;
    auto* values = static_cast<int32_t*>(ZOK2MemCalloc(m, sizeof(int32_t)));
    if (!values) return udict::kNoMemory;
    int status = udict::kOk;
    if (trailerAt < fileBytes) {
        uint32_t mark = 0, zero = 0, valueBytes = 0;
        bool ok = std::fseek(file, static_cast<long>(trailerAt), SEEK_SET) == 0 && ReadU32(file, &mark) &&
                  ReadU32(file, &zero) && ReadU32(file, &valueBytes) && mark == udict::kTrailerMark && zero == 0 &&
                  valueBytes == 4 * int64_t{m};
        for (uint32_t i = 0; ok && i < m; ++i) {
            uint32_t v = 0;
            ok = ReadU32(file, &v);
            values[i] = static_cast<int32_t>(v);
        }
        if (!ok) status = udict::kNoDictionary;
    }
    if (status == 0 && std::fseek(file, static_cast<long>(udict::kFileHeaderBytes), SEEK_SET) != 0)
        status = udict::kNoDictionary;
    for (uint32_t i = 0; status == 0 && i < m; ++i) {
        udict::Pattern p{};
        if (!ReadPatternRecord(file, &p)) {
            status = udict::kNoDictionary;
        } else if (udict::g_dict.index.count >= udict::kMaxRegistrations) {
            status = udict::kTooMany;
        } else if ((status = udict::GrowForOneMore()) == 0) {
            int position = 0;
            udict::AddPattern(p.code, p.mesh, p.bits, udict::kPatternRowBytes, udict::kPatternRows, 0, &position,
                              values[i], Now());
        }
    }
    ZOK2MemFree(values);
    return status;
}
}  // namespace

ZOK_API int ZOK2CharUserADD(const ZOK_IMAGE* image, ZOK_RECT* rect, uint16_t code, int order, int* position) {
    return udict::TracedExport(kSource, "ZOK2CharUserADD", udict::kNoMemory, [&]() -> int {
        ZOK_LOG(kSource, "ZOK2CharUserADD(%x) 実行中…\n", code);
        if (!udict::g_dict.Loaded()) return udict::kNoDictionary;
        if (code == kFullWidthSpace) return udict::kSpaceCode;
        if (code < kFullWidthSpace || code > kLastCode) return udict::kCodeOutOfRange;
        if (udict::g_dict.index.count >= udict::kMaxRegistrations) return udict::kTooMany;
        // The glyph is read from the image: the rectangle must lie in it.
        if (!image || !image->data || !rect || !RectInside(*image, *rect)) return udict::kBadArgument;
        if (udict::GrowForOneMore() != 0) return udict::kNoMemory;

        GetCircumRect2(image, rect);
        const ZOK_RECT r = *rect;
        uint8_t mesh[udict::kMeshBytes] = {};
        const _OTBOX box{r.x, r.y, static_cast<int16_t>(r.x + r.width - 1), static_cast<int16_t>(r.y + r.height - 1)};
        GetMeshFeat(image, &box, mesh);
        int32_t userValue = 0;
        if (hostCallbacks.getRectColor) hostCallbacks.getRectColor(r.x, r.y, r.width, r.height, &userValue, kRectColourKind);
        const int side = r.width > r.height ? r.width : r.height;
        if (side >= kMaxGlyphSide) {
            ZOK_LOG(kSource, "ZOK2CharUserADD: glyph of %d dots refused\n", side);
            return udict::kGlyphTooLarge;
        }
        uint16_t rowWords[udict::kPatternBytes / 2] = {};  // the reducer writes 16-bit words
        auto* rows = reinterpret_cast<uint8_t*>(rowWords);
        int rowCount = 0;
        const int bytesPerRow = GlyphRows(*image, r, rows, &rowCount);
        int where = 0;
        udict::AddPattern(code, mesh, rows, bytesPerRow, rowCount, order, &where, userValue, Now());
        if (position) *position = where;
        ZOK_LOG(kSource, "ZOK2CharUserADD: position %d\n", where);
        return udict::kOk;
    });
}

ZOK_API int ZOK2CharUserDEL(int item) {
    return udict::TracedExport(kSource, "ZOK2CharUserDEL", udict::kNoMemory, [&]() -> int {
        ZOK_LOG(kSource, "ZOK2CharUserDEL(%d) 実行中…\n", item);
        if (!udict::g_dict.Loaded()) return udict::kNoDictionary;
        if (item < 0 || item >= udict::g_dict.items.count - 1) return udict::kBadItem;
        udict::DeleteItemPattern(item);
        return udict::kOk;
    });
}

ZOK_API int ZOK2CharUserALLDEL() {
    return udict::TracedExport(kSource, "ZOK2CharUserALLDEL", udict::kNoMemory, [&]() -> int {
        ZOK_LOG(kSource, "ZOK2CharUserALLDEL 実行中…\n");
        if (!udict::g_dict.Loaded()) return udict::kNoDictionary;
        udict::ResetToEmpty();
        return udict::kOk;
    });
}

ZOK_API int ZOK2ConvertPtrDict(const char* path) {
    return udict::TracedExport(kSource, "ZOK2ConvertPtrDict", udict::kNoMemory, [&]() -> int {
        ZOK_LOG(kSource, "ZOK2ConvertPtrDict 実行中…\n");
        if (!udict::g_dict.Loaded() || !path) return udict::kNoDictionary;
        FILE* file = std::fopen(path, "rb");
        if (!file) return udict::kNoDictionary;
        const int status = Import(file);
        std::fclose(file);
        return status;
    });
}
