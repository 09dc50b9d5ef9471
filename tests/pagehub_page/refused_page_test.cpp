// A page that any check refuses leaves no page: the host may free the
// refused bitmap (and the page before it) at once, and every export that
// reads the page then answers as without a page, touching neither block.
// The bitmaps live in blocks of exactly their size, freed before the
// exports run, so the sanitizer build sees any read of them. The engine is
// the real one.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "pagehub/include/pagehub.h"
#include "pagehub/src/page/page_context.h"
#include "tests/kit/dib_builder.h"
#include "tests/kit/page_builder.h"
#include "tests/pagehub_page/host_block.h"

namespace {
using hosttest::HostBitmap;
using testkit::DibBlock;

constexpr int kOk = 0;
constexpr int kPreparationFailed = 1;
constexpr int kNoPage = 18;
constexpr int kBadArgument = 2;
constexpr int kBadPage = 1542;
// The same number as kOk with the opposite meaning: the exports listed with it answer 0 when no
// picture was saved, so an expectation has to name the right one of the two.
constexpr int kNotSaved = 0;
// Accepted beside 0 from the first layout call: the blocks of BarsPage need not count as a region,
// and the test wants the page work that call does, not its tree.
constexpr int kNoRegion = 256;
constexpr int kDpi = 300;

// At 40 by 20 the ink falls in columns 0-5, 18-23 and 36-39 and in rows 0-6 and 10-16, six
// separate blocks. For example x = 20 gives 20 / 6 = 3 and 3 % 3 = 0, ink; x = 30 gives 5 % 3 = 2,
// paper.
DibBlock BarsPage(int width, int height) {
    return testkit::ColourDib(width, height, [](int x, int y) {
        const bool ink = (x / 6) % 3 == 0 && y % 10 < 7;
        return ink ? testkit::Rgb{20, 20, 40} : testkit::Rgb{250, 248, 240};
    });
}

// A grey 8-bit page whose header declares `used` colour-table entries
// (the block holds 256).
DibBlock GreyPage(uint32_t used) {
    DibBlock dib(32, 16, 8, 256);
    for (int i = 0; i < 256; ++i) dib.SetPalette(i, testkit::Rgb{uint8_t(i), uint8_t(i), uint8_t(i)});
    // Changed after the block is built, so the count no longer matches the room behind it. 257 is
    // one more than 8-bit dots can index; 0xFFFFFFFF entries of 4 bytes come to 0x3FFFFFFFC bytes,
    // which 32-bit arithmetic would cut to 0xFFFFFFFC.
    dib.header()->biClrUsed = used;
    return dib;
}

struct Refusal {
    const char* what;
    // A function rather than a finished DIB, so that each round builds a new block it can free.
    std::function<DibBlock()> make;
    int dpi;
    int status;
};

std::vector<Refusal> Refusals() {
    return {
        // The support library cannot read a page without dots; the header
        // check refuses it first.
        {"24 bits, width 0", [] {
             // The block keeps the dots of the 40 by 20 page and just the header claims none. The
             // image size is cleared with the width so that the two fields agree.
             DibBlock d = BarsPage(40, 20);
             d.header()->biWidth = 0;
             d.header()->biSizeImage = 0;
             return d;
         }, kDpi, kBadPage},
        {"24 bits, height 0", [] {
             DibBlock d = BarsPage(40, 20);
             d.header()->biHeight = 0;
             d.header()->biSizeImage = 0;
             return d;
         }, kDpi, kBadPage},
        {"8 bits, 257 colours", [] { return GreyPage(257); }, kDpi, kBadPage},
        {"8 bits, 0xFFFFFFFF colours", [] { return GreyPage(0xFFFFFFFFu); }, kDpi, kBadPage},
        {"108-byte header", [] {
             // The declared size grows to that of a BITMAPV4HEADER but the block does not, so code
             // that went by it would look for the dots 68 bytes too far on.
             DibBlock d = BarsPage(40, 20);
             d.header()->biSize = 108;
             return d;
         }, kDpi, kBadPage},
        {"30,001 dpi", [] { return BarsPage(40, 20); }, 30001, kBadArgument},
        {"INT_MAX dpi", [] { return BarsPage(40, 20); }, INT_MAX, kBadArgument},
    };
}

// One export that reads the page, and what it answers without one.
struct PageReader {
    const char* name;
    // Wide enough for a status and, through a cast, for the pointer ZOKGetBgndImage returns, so
    // one comparison serves both.
    std::function<int64_t()> call;
    int64_t noPage;
};

std::vector<PageReader> PageReaders(const std::string& dir) {
    // Static because the lambdas run after this function has returned and use these objects
    // without capturing them. The directory is copied into the lambdas instead.
    static ZOK_RECT rect;
    // Assigned apart from the declaration, since a static's initialiser runs just once: each round
    // starts from the same rectangle, whatever a call did to it in the round before.
    rect = ZOK_RECT{0, 0, 40, 20};
    static ZOK_IMAGE image;
    static _ZOK_CandInf cand;
    // The two loading entries name files that the saving entries before them must not have
    // written. They therefore meet a missing file as well as a missing page, and must still answer
    // for the page.
    return {
        {"ZOKSaveImage BMP", [dir] { return ZOKSaveImage((dir + "/page.bmp").c_str(), 2); }, kNotSaved},
        {"ZOKSaveImage JPEG", [dir] { return ZOKSaveImage((dir + "/page.jpg").c_str(), 5); }, kNotSaved},
        {"ZOKSaveImage TIFF", [dir] { return ZOKSaveImage((dir + "/page.tif").c_str(), 1); }, kNotSaved},
        {"ZOKSaveImageCS", [dir] { return ZOKSaveImageCS((dir + "/cs.bmp").c_str(), 2); }, kNotSaved},
        {"ZOKBinaryImage", [dir] { return ZOKBinaryImage(0, (dir + "/bin.bmp").c_str()); }, kPreparationFailed},
        // No binary page and an empty box list: nothing to keep, no file.
        {"ZOKSaveBinImageFile", [dir] { return ZOKSaveBinImageFile((dir + "/bin.tif").c_str()); }, kOk},
        {"ZOKSaveBlkFile", [dir] { return ZOKSaveBlkFile((dir + "/boxes.blk").c_str()); }, kOk},
        {"ZOKLoadBinImageFile", [dir] { return ZOKLoadBinImageFile((dir + "/bin.tif").c_str()); }, kNoPage},
        {"ZOKLoadBlkFile", [dir] { return ZOKLoadBlkFile((dir + "/boxes.blk").c_str()); }, kNoPage},
        {"ZOKColorLayoutRecog", [] { _ZOK_REGN* t = nullptr; return ZOKColorLayoutRecog(&rect, &t); }, kNoPage},
        {"ZOKColorLayoutRecogCS", [] { return ZOKColorLayoutRecogCS(&rect); }, kNoPage},
        {"ZOK2ColorPartCharRecog", [] { int c = 0; _ZOK_CandInf* o = nullptr; return ZOK2ColorPartCharRecog(1, &rect, 0, &c, &o); }, kNoPage},
        {"ZOKColorPartCharRecog", [] { int16_t c = 0; _ZOK_CandInf* o = nullptr; return ZOKColorPartCharRecog(1, &rect, 0, &c, &o); }, kNoPage},
        {"ZOKColorPartCharRecogCS", [] { uint64_t o = 0; return ZOKColorPartCharRecogCS(&o, &rect, 0, 0); }, kNoPage},
        {"ZOKColorRecogOneChar0", [] { return ZOKColorRecogOneChar0(&rect, &cand, 0); }, kNoPage},
        {"ZOKColorRecogOneChar", [] { return ZOKColorRecogOneChar(&rect, &cand); }, kNoPage},
        {"ZOKColorRecogOneCharENGNUM", [] { return ZOKColorRecogOneCharENGNUM(&rect, &cand); }, kNoPage},
        {"ZOKColorTableStructureRecog", [] { ZOK_TABLECTL* t = nullptr; return ZOKColorTableStructureRecog(&rect, &t); }, kNoPage},
        {"ZOKColorTableStructureRecogCS", [] { int n = 0; uint64_t t = 0; return ZOKColorTableStructureRecogCS(&n, &t, &rect); }, kNoPage},
        {"ZOKColorNewspaperRecog", [] { _ZOK_CandInf* o = nullptr; return ZOKColorNewspaperRecog(&rect, 0, 0, &o, 0); }, kNoPage},
        {"ZOKColorGetMeshFeat49", [] { unsigned char f[64]; return ZOKColorGetMeshFeat49(0, 0, 16, 16, f); }, kNoPage},
        {"ZOKColorGetPeriFeat49", [] { unsigned char f[64]; return ZOKColorGetPeriFeat49(0, 0, 16, 16, f); }, kNoPage},
        {"ZOKColorCalcFilter", [] { return ZOKColorCalcFilter(&rect, 0, 0, 0); }, kNoPage},
        {"SetCurrentImage_AutoRotateExport", [] { image = ZOK_IMAGE{}; return SetCurrentImage_AutoRotateExport(0, &rect, &image); }, kNoPage},
        {"ZOKSetBinaryImage", [] { image = ZOK_IMAGE{}; return ZOKSetBinaryImage(&image); }, kNoPage},
        {"ZOKColor_RotateImageManual", [] { BITMAPINFOHEADER* o = nullptr; return ZOKColor_RotateImageManual(1, &o); }, kNoPage},
        {"ZOK2Color_SlopeImageManual", [] { BITMAPINFOHEADER* o = nullptr; return ZOK2Color_SlopeImageManual(1.5, &o); }, kNoPage},
        {"ZOK2Color_SlopeImageAuto", [] { double a = 0; BITMAPINFOHEADER* o = nullptr; return ZOK2Color_SlopeImageAuto(&a, 1, &o); }, kNoPage},
        {"ZOKColor_TurnImageAutoManual", [] { return ZOKColor_TurnImageAutoManual(1.5, 0); }, kNoPage},
        {"ZOKColorImageExpansion", [] { return ZOKColorImageExpansion(&rect, 1); }, kNoPage},
        {"ZOKColorImageContraction", [] { return ZOKColorImageContraction(&rect, 1); }, kNoPage},
        {"ZOKColorImageReverseForTopic", [] { return ZOKColorImageReverseForTopic(&rect); }, kNoPage},
        {"ZOKClearNoiseImage", [] { return ZOKClearNoiseImage(&rect, 2); }, kNoPage},
        {"ZOKColor_RotateImageAuto", [] { int i = 0; return ZOKColor_RotateImageAuto(&i, 0, nullptr, nullptr); }, kNoPage},
        {"ZOKInitRotateAuto", [] { return ZOKInitRotateAuto(0); }, kNoPage},
        {"ZOKGetImageRectCS", [] { ZOK_RECT r{}; return ZOKGetImageRectCS(&r); }, kNoPage},
        {"ZOKSlopeImageManualCS", [] { return ZOKSlopeImageManualCS(1.5); }, kNoPage},
        {"ZOKRotateImageManualCS", [] { return ZOKRotateImageManualCS(1); }, kNoPage},
        // Box-list and background exports answer a missing page as a bad
        // rectangle (2) and with no image.
        {"ZOKAddRect", [] { return ZOKAddRect(&rect, 2); }, kBadArgument},
        {"ZOKGetBgndImage", [] { return reinterpret_cast<int64_t>(ZOKGetBgndImage(&rect)); }, 0},
    };
}

class RefusedPage : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // directory; the check for files that must not exist depends on that.
        dir_ = testkit::ScratchDir(std::string("refused_page-") + std::to_string(getpid()));
        ASSERT_EQ(ZOKSetOCRPath(ZOK_TEST_LIB_DIR), 0);
        ASSERT_EQ(ZOKInitKanjiRecog(1), 0);
    }
    void TearDown() override { EndPage(); }
    std::string dir_;
};

TEST_F(RefusedPage, EveryPageReaderAnswersNoPageAfterTheHostFreesBothBitmaps) {
    for (const Refusal& r : Refusals()) {
        SCOPED_TRACE(r.what);
        // The page to be lost. Loading and laying it out first gives the refusal something to
        // drop; without it the readers could answer "no page" merely because none had been set.
        HostBitmap before(BarsPage(40, 20));
        ASSERT_EQ(ZOKSetOriginalImage(before.header(), kDpi, kDpi), 0);
        ZOK_RECT rect{0, 0, 40, 20};
        _ZOK_REGN* tree = nullptr;
        // The binary page and the copies of the page exist now.
        const int laidOut = ZOKColorLayoutRecog(&rect, &tree);
        ASSERT_TRUE(laidOut == 0 || laidOut == kNoRegion) << laidOut;
        ZOKFreeRegionInf(tree);
        HostBitmap refused(r.make());
        EXPECT_EQ(ZOKSetOriginalImage(refused.header(), r.dpi, r.dpi), r.status);
        // Looked at before the blocks are freed, so a pointer left behind is reported here before
        // a reader follows it.
        EXPECT_EQ(g_page.colourPage, nullptr);
        refused.Free();
        before.Free();
        for (const PageReader& reader : PageReaders(dir_)) {
            EXPECT_EQ(reader.call(), reader.noPage) << reader.name;
        }
        // These are the names used by the saving entries of PageReaders; an entry that writes
        // another file needs its name added here.
        for (const char* name : {"page.bmp", "page.jpg", "page.tif", "cs.bmp", "bin.bmp", "bin.tif", "boxes.blk"}) {
            struct stat st {};
            EXPECT_NE(stat((dir_ + "/" + name).c_str(), &st), 0) << name << " was written";
        }
    }
}

TEST_F(RefusedPage, TheManagedFamilyDropsItsPageOnARefusedDib) {
    HostBitmap first(BarsPage(40, 20));
    ASSERT_EQ(ZOKSetImageCS(first.header()), 0);
    first.Free();  // the family keeps a copy of its own
    ZOK_RECT rect{};
    ASSERT_EQ(ZOKGetImageRectCS(&rect), 0);
    for (const Refusal& r : Refusals()) {
        // The entries left out have a good DIB and a bad resolution argument, so this family would
        // have nothing to refuse in them.
        if (r.dpi != kDpi) continue;  // the family takes its resolution from the header
        SCOPED_TRACE(r.what);
        HostBitmap refused(r.make());
        EXPECT_EQ(ZOKSetImageCS(refused.header()), r.status);
        refused.Free();
        EXPECT_EQ(g_page.colourPage, nullptr);
        // The rectangle was readable before the loop and after each reload, so this status comes
        // from the refusal.
        EXPECT_EQ(ZOKGetImageRectCS(&rect), kNoPage);
        EXPECT_EQ(ZOKColorLayoutRecogCS(&rect), kNoPage);
        EXPECT_EQ(ZOKSaveImageCS((dir_ + "/cs.bmp").c_str(), 2), kNotSaved);
        // Shows that a good page is taken again after a refusal, and gives the next round a page
        // to lose.
        HostBitmap again(BarsPage(40, 20));
        ASSERT_EQ(ZOKSetImageCS(again.header()), 0);
    }
    ZOKTerminateCS();
}
}  // namespace
