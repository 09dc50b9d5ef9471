// Headers, resolutions and dictionary paths a host hands in, in one table
// each: the value, the export it goes to, the status that comes back. A
// header is accepted only when the rows it describes lie where its colour
// table ends (a count above what the depth allows is refused with 1542); a
// resolution is accepted up to 30,000 dpi (0 or less means "not given",
// 400 dpi), else refused with 2, and an accepted page is then laid out, so
// the sanitizers see its rows read and its sizes computed; a dictionary
// path that is not a regular file is refused with 512 and left as it was.
// Bitmaps live in blocks of exactly their size. The engine is the real one.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>

#include "pagehub/include/pagehub.h"
#include "pagehub/src/page/page_context.h"
#include "tests/kit/dib_builder.h"
#include "tests/kit/page_builder.h"
#include "tests/pagehub_page/host_block.h"

namespace {
using hosttest::HostBitmap;
using testkit::DibBlock;

constexpr int kOk = 0;
constexpr int kBadArgument = 2;
constexpr int kBadPage = 1542;
constexpr int kNoDictionary = 512;
constexpr int kNoRegion = 256;
constexpr int kWordFallback = 1285;  // the previous word dictionary is current again
constexpr int kCharFallback = 534;   // the previous character dictionary is current again
constexpr int kDpi = 300;

// A page of the depth whose block holds the full table of the depth (256
// entries for 24 bits, which may carry one) and whose header declares
// `used` entries; bars of ink, so that layout has something to read.
DibBlock TablePage(int bits, uint32_t tableEntries, uint32_t used) {
    DibBlock dib(64, 40, bits, static_cast<int>(tableEntries));
    for (uint32_t i = 0; i < tableEntries; ++i) {
        const uint8_t v = i == 0 ? 255 : static_cast<uint8_t>(255 - 255 * i / tableEntries);
        dib.SetPalette(static_cast<int>(i), testkit::Rgb{v, v, v});
    }
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 64; ++x) {
            const bool ink = (x / 4) % 3 == 0 && y % 12 < 8;
            if (bits == 24) {
                dib.SetPixel24(x, y, ink ? testkit::Rgb{10, 10, 10} : testkit::Rgb{250, 250, 250});
            } else {
                dib.SetIndex(x, y, ink ? 1 : 0);
            }
        }
    dib.header()->biClrUsed = used;
    return dib;
}

// A 32-bit page (no table) whose header declares `used` entries.
DibBlock WidePage(uint32_t used) {
    DibBlock dib(16, 8, 32, 0);
    dib.header()->biClrUsed = used;
    return dib;
}

struct HeaderCase {
    const char* header;
    std::function<DibBlock()> make;
    int status;  // of the page exports
};

std::vector<HeaderCase> Headers() {
    return {
        {"1 bit, 2 colours", [] { return TablePage(1, 2, 2); }, kOk},
        {"1 bit, 3 colours", [] { return TablePage(1, 2, 3); }, kBadPage},
        {"4 bits, 16 colours", [] { return TablePage(4, 16, 16); }, kOk},
        {"4 bits, 17 colours", [] { return TablePage(4, 16, 17); }, kBadPage},
        {"8 bits, 0 (256) colours", [] { return TablePage(8, 256, 0); }, kOk},
        {"8 bits, 256 colours", [] { return TablePage(8, 256, 256); }, kOk},
        {"8 bits, 257 colours", [] { return TablePage(8, 256, 257); }, kBadPage},
        {"8 bits, 65,537 colours", [] { return TablePage(8, 256, 0x10001); }, kBadPage},
        {"8 bits, 0xFFFFFFFF colours", [] { return TablePage(8, 256, 0xFFFFFFFFu); }, kBadPage},
        {"24 bits, 256 colours", [] { return TablePage(24, 256, 256); }, kOk},
        {"24 bits, 257 colours", [] { return TablePage(24, 256, 257); }, kBadPage},
        {"24 bits, 0xFFFFFFFF colours", [] { return TablePage(24, 256, 0xFFFFFFFFu); }, kBadPage},
        {"24 bits, width 0", [] {
             DibBlock d = TablePage(24, 0, 0);
             d.header()->biWidth = 0, d.header()->biSizeImage = 0;
             return d;
         }, kBadPage},
    };
}

class HostValues : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = testkit::ScratchDir(std::string("host_values-") +
                                   testing::UnitTest::GetInstance()->current_test_info()->name() + "-" +
                                   std::to_string(getpid()));
        ASSERT_EQ(ZOKSetOCRPath(ZOK_TEST_LIB_DIR), 0);
        ASSERT_EQ(ZOKInitKanjiRecog(1), 0);
    }
    void TearDown() override {
        ZOKTerminateCS();
        EndPage();
    }
    // Layout of the whole current page: 0 or 256 when it reads.
    static int LayOut() {
        if (g_page.colourPage == nullptr) return -1;
        ZOK_RECT whole{0, 0, static_cast<int16_t>(g_page.colourPage->biWidth),
                       static_cast<int16_t>(g_page.colourPage->biHeight)};
        _ZOK_REGN* tree = nullptr;
        const int status = ZOKColorLayoutRecog(&whole, &tree);
        ZOKFreeRegionInf(tree);
        return status == kNoRegion ? kOk : status;
    }
    // Reads the whole page as one area, step by step (the chains of the
    // steps before the last stay the engine's); any status, the sanitizers
    // judge.
    static void ReadArea() {
        constexpr int kAreaDone = -1;
        ZOK_RECT whole{0, 0, static_cast<int16_t>(g_page.colourPage->biWidth),
                       static_cast<int16_t>(g_page.colourPage->biHeight)};
        int cursor = 0, status = 0;
        _ZOK_CandInf* chain = nullptr;
        do {
            chain = nullptr;
            status = ZOK2ColorPartCharRecog(0, &whole, 0, &cursor, &chain);
        } while (status == 0 && cursor != kAreaDone);
        ZOKFreeCandInf(chain);
    }
    std::string dir_;
};

TEST_F(HostValues, HeaderTable) {
    const struct {
        const char* road;
        std::function<int(BITMAPINFOHEADER*)> call;
    } roads[] = {
        {"ZOKSetOriginalImage", [](BITMAPINFOHEADER* d) { return ZOKSetOriginalImage(d, kDpi, kDpi); }},
        {"ZOKSetImageCS", [](BITMAPINFOHEADER* d) { return ZOKSetImageCS(d); }},
        {"ZOKColorCalcFilterWeight", [](BITMAPINFOHEADER* d) {
             int w = 0;
             const int s = ZOKColorCalcFilterWeight(d, kDpi, kDpi, 1, 0, &w);
             return s == kBadPage ? s : kOk;  // the engine's own answer on an accepted bitmap
         }},
        {"ZOKColorGetColorFilterRect", [](BITMAPINFOHEADER* d) {
             ZOK_RECT r{};
             int16_t k = 0;
             int n = 0, w = 0;
             const int s = ZOKColorGetColorFilterRect(d, kDpi, kDpi, &r, &k, &n, &w);
             return s == kBadPage ? s : kOk;
         }},
        {"ZOKColor_TurnLocalImageAutoManual", [](BITMAPINFOHEADER* d) {
             const int s = ZOKColor_TurnLocalImageAutoManual(0.0, 1, d);
             return s == kBadPage ? s : kOk;
         }},
    };
    for (const HeaderCase& h : Headers()) {
        for (const auto& road : roads) {
            SCOPED_TRACE(std::string(h.header) + " to " + road.road);
            HostBitmap host(h.make());
            EXPECT_EQ(road.call(host.header()), h.status);
            if (g_page.colourPage != nullptr) {
                EXPECT_EQ(LayOut(), kOk);
                ReadArea();
            }
            ZOKSetImageCS(nullptr);  // refused: the family page is dropped and the page ended
        }
    }
    // 32-bit DIBs go to the managed family's conversion, which steps over
    // the table the header declares.
    const struct {
        const char* header;
        uint32_t used;
        int status;
    } wide[] = {{"32 bits, 0 colours", 0, kOk}, {"32 bits, 257 colours", 257, kBadPage},
                {"32 bits, 0xFFFFFFFF colours", 0xFFFFFFFFu, kBadPage}};
    for (const auto& w : wide) {
        SCOPED_TRACE(w.header);
        HostBitmap host(WidePage(w.used));
        EXPECT_EQ(ZOKSetImageCS(host.header()), w.status);
    }
}

TEST_F(HostValues, PdfPagesAreCheckedAsPages) {
    PdfRegionInfo region{};
    region.width = 64, region.height = 40, region.xDpi = kDpi, region.yDpi = kDpi;
    for (const HeaderCase& h : Headers()) {
        if (h.status == kOk) continue;
        SCOPED_TRACE(h.header);
        HostBitmap host(h.make());
        PdfRegionLayers* out = nullptr;
        EXPECT_EQ(ZOKPdfPreProc(host.header(), &region, &out), h.status);
        EXPECT_EQ(out, nullptr);
    }
    region.xDpi = 30001;
    HostBitmap host(TablePage(8, 256, 0));
    PdfRegionLayers* out = nullptr;
    EXPECT_EQ(ZOKPdfPreProc(host.header(), &region, &out), kBadArgument);
}

TEST_F(HostValues, ResolutionTable) {
    HostBitmap page(TablePage(24, 0, 0));
    struct Case {
        const char* value;
        const char* road;
        std::function<int()> call;
        int status;
        int32_t pageDpi;  // the page's x resolution afterwards (0: no page)
    };
    auto set = [&page](int x, int y) { return [&page, x, y] { return ZOKSetOriginalImage(page.header(), x, y); }; };
    const Case cases[] = {
        {"300", "ZOKSetOriginalImage", set(300, 300), kOk, 300},
        {"30,000", "ZOKSetOriginalImage", set(30000, 30000), kOk, 30000},
        {"1", "ZOKSetOriginalImage", set(1, 1), kOk, 1},
        {"0 (not given)", "ZOKSetOriginalImage", set(0, 0), kOk, 400},
        {"INT_MIN (not given)", "ZOKSetOriginalImage", set(INT_MIN, INT_MIN), kOk, 400},
        {"30,001", "ZOKSetOriginalImage", set(30001, 300), kBadArgument, 0},
        {"y 30,001", "ZOKSetOriginalImage", set(300, 30001), kBadArgument, 0},
        {"INT_MAX", "ZOKSetOriginalImage", set(INT_MAX, INT_MAX), kBadArgument, 0},
        // A 200-dpi colour page is worked on at twice its size: the
        // resolution then enters the enlarged page's.
        {"200, then INT_MAX", "ZOKSetResolution", [&] {
             ZOKSetOriginalImage(page.header(), 200, 200);
             return ZOKSetResolution(INT_MAX, INT_MAX);
         }, kBadArgument, 200},
        {"200, then 30,001", "ZOKSetResolution", [&] {
             ZOKSetOriginalImage(page.header(), 200, 200);
             return ZOKSetResolution(200, 30001);
         }, kBadArgument, 200},
        {"200, then 30,000", "ZOKSetResolution", [&] {
             ZOKSetOriginalImage(page.header(), 200, 200);
             return ZOKSetResolution(30000, 30000);
         }, 30000, 30000},
        {"200, then INT_MIN (not given)", "ZOKSetResolution", [&] {
             ZOKSetOriginalImage(page.header(), 200, 200);
             return ZOKSetResolution(INT_MIN, 0);
         }, INT_MIN, 400},
        {"INT_MAX", "ZOKColorCalcFilterWeight", [&] {
             ZOKSetOriginalImage(page.header(), 300, 300);
             int w = 0;
             return ZOKColorCalcFilterWeight(page.header(), INT_MAX, 300, 1, 0, &w);
         }, kBadArgument, 300},
        {"30,001", "ZOKColorGetColorFilterRect", [&] {
             ZOKSetOriginalImage(page.header(), 300, 300);
             ZOK_RECT r{};
             int16_t k = 0;
             int n = 0, w = 0;
             return ZOKColorGetColorFilterRect(page.header(), 300, 30001, &r, &k, &n, &w);
         }, kBadArgument, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.value) + " to " + c.road);
        EXPECT_EQ(c.call(), c.status);
        if (c.pageDpi == 0) {
            EXPECT_EQ(g_page.colourPage, nullptr);
        } else {
            ASSERT_NE(g_page.colourPage, nullptr);
            EXPECT_EQ(g_page.xDpi, c.pageDpi);
            EXPECT_EQ(LayOut(), kOk);
            ReadArea();
        }
        ZOKSetOriginalImage(nullptr, 0, 0);
    }
}

TEST_F(HostValues, LayoutResolutionKeepsItsValueForOneOutOfRange) {
    const struct {
        int32_t value;
        int32_t after;  // what layout works at afterwards
    } cases[] = {{300, 300}, {INT_MAX, 300}, {30001, 300}, {0, 300}, {-1, 300},
                 {INT_MIN, 300}, {30000, 30000}, {1, 1}};
    HostBitmap page(TablePage(8, 256, 0));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        ZOKLayoutSetResolution(300);
        ZOKLayoutSetResolution(c.value);
        EXPECT_EQ(ZOKLayoutGetResolution(), c.after);
        // The page's own start sets layout's resolution; lay out at the
        // value set after it.
        ASSERT_EQ(ZOKSetOriginalImage(page.header(), 300, 300), kOk);
        ZOKLayoutSetResolution(c.value);
        EXPECT_EQ(LayOut(), kOk);
    }
}

TEST_F(HostValues, ManagedPagesTakeTheirResolutionFromTheHeader) {
    const struct {
        const char* value;
        int32_t pelsPerMetre;
        int status;
        int32_t dpi;
    } cases[] = {{"30,000 dpi", 1181102, kOk, 30000},
                 {"30,001 dpi", 1181142, kBadArgument, 0},
                 {"INT_MAX pixels per metre", INT_MAX, kBadArgument, 0},
                 {"INT_MIN pixels per metre (not given)", INT_MIN, kOk, 400}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        DibBlock dib = TablePage(24, 0, 0);
        dib.header()->biXPelsPerMeter = c.pelsPerMetre;
        HostBitmap host(dib);
        EXPECT_EQ(ZOKSetImageCS(host.header()), c.status);
        host.Free();  // the family works on its copy
        if (c.dpi == 0) {
            EXPECT_EQ(g_page.colourPage, nullptr);
            ZOK_RECT r{};
            EXPECT_EQ(ZOKGetImageRectCS(&r), 18);
        } else {
            ASSERT_NE(g_page.colourPage, nullptr);
            EXPECT_EQ(g_page.xDpi, c.dpi);
            ZOK_RECT whole{0, 0, 64, 40};
            EXPECT_EQ(ZOKColorLayoutRecogCS(&whole), kOk);
        }
    }
}

// Paths that are there but are not regular files, made in the scratch
// folder; a device node only where the process may make one.
struct OddPath {
    const char* kind;
    std::string path;
    mode_t type;  // S_IFIFO, S_IFDIR, ...
};

std::vector<OddPath> OddPaths(const std::string& dir) {
    std::vector<OddPath> paths;
    const std::string fifo = dir + "/pipe.pst";
    if (mkfifo(fifo.c_str(), 0600) == 0) paths.push_back({"pipe", fifo, S_IFIFO});
    const std::string folder = dir + "/folder.pst";
    if (mkdir(folder.c_str(), 0700) == 0) paths.push_back({"directory", folder, S_IFDIR});
    const std::string socketPath = dir + "/socket.pst";
    const int s = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (s >= 0 && socketPath.size() < sizeof address.sun_path) {
        std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
        if (bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
            paths.push_back({"socket", socketPath, S_IFSOCK});
    }
    if (s >= 0) close(s);
    const std::string device = dir + "/null.pst";  // the null device's numbers, in the scratch folder
    if (mknod(device.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0) paths.push_back({"character device", device, S_IFCHR});
    return paths;
}

mode_t TypeAt(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 ? (st.st_mode & S_IFMT) : 0;
}

TEST_F(HostValues, DictionaryPathTable) {
    const std::vector<OddPath> odd = OddPaths(dir_);
    ASSERT_GE(odd.size(), 2u);
    // A pipe is held open for writing as well, so that a regression that
    // opens it cannot wait for a writer.
    const int keepOpen = open((dir_ + "/pipe.pst").c_str(), O_RDWR | O_NONBLOCK);
    char cwd[PATH_MAX];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(chdir(dir_.c_str()), 0);  // the word dictionary's fallback file is made here
    const struct {
        const char* road;
        std::function<int(const char*)> change;
        int withPrevious;  // the status when a previous dictionary was current
    } roads[] = {
        {"ZOKPostProcUserCHANGE", [](const char* p) { return ZOKPostProcUserCHANGE(p); }, kWordFallback},
        {"ZOKCharUserCHANGE", [](const char* p) { return ZOKCharUserCHANGE(p); }, kCharFallback},
    };
    for (const auto& road : roads) {
        // No dictionary yet: 512, and the path as it was.
        for (const OddPath& p : odd) {
            SCOPED_TRACE(std::string(p.kind) + " to " + road.road);
            EXPECT_EQ(road.change(p.path.c_str()), kNoDictionary);
            EXPECT_EQ(TypeAt(p.path), p.type);
        }
        // With a dictionary of its own: the same, and that one current again.
        const std::string own = dir_ + "/own-" + road.road + ".dic";
        ASSERT_EQ(road.change(own.c_str()), kOk);
        for (const OddPath& p : odd) {
            SCOPED_TRACE(std::string(p.kind) + " to " + road.road + " after a dictionary");
            EXPECT_EQ(road.change(p.path.c_str()), road.withPrevious);
            EXPECT_EQ(TypeAt(p.path), p.type);
            EXPECT_EQ(road.change(own.c_str()), kOk);  // current already: nothing to do
        }
    }
    // An empty regular file is the one path the word dictionary removes: it
    // is then taken as unreadable and the fallback file is made.
    const std::string empty = dir_ + "/empty.pst";
    { std::ofstream(empty).flush(); }
    EXPECT_EQ(ZOKPostProcUserCHANGE(empty.c_str()), kWordFallback);
    EXPECT_EQ(TypeAt(empty), 0);
    ASSERT_EQ(chdir(cwd), 0);
    if (keepOpen >= 0) close(keepOpen);
}
}  // namespace
