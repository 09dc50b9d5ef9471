// The bench of the front end's image files and quarter turns: an A4 page at
// 300 dpi (a colour gradient with a grid of dark strokes) is written as a
// JPEG (cjpeg) and a 24-bit BMP (ImageMagick) in a scratch folder, then
// loaded through ZOKLoadImage; the JPEG also through a plain libjpeg decode
// of the same file in the same run, for comparison. Each quarter turn runs
// on the page at 24 bits and on a 1-bit page of the same size. For each step
// it prints the seconds and the peak memory the step added (the resident
// high-water mark, reset before each step through /proc/self/clear_refs).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "pagehub/include/pagehub.h"
#include "pagehub/src/imagefiles/dib_turns.h"
#include "pagehub/src/imagefiles/dib_work.h"
#include "platform/basis/process/memory.h"

namespace {
constexpr int kWidth = 2480;   // A4 at 300 dpi
constexpr int kHeight = 3508;
constexpr int kStrokePitch = 40;  // dots between the dark strokes

long ProcStatusKb(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + std::strlen(field));
    return -1;
}

void ResetPeak() {
    std::ofstream out("/proc/self/clear_refs");
    out << "5";
}

double Measure(const char* name, const std::function<void()>& step) {
    ResetPeak();
    const long before = ProcStatusKb("VmRSS:");
    const auto start = std::chrono::steady_clock::now();
    step();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const long peak = ProcStatusKb("VmHWM:");
    std::printf("%-34s %7.3f s  peak +%6.1f MB\n", name, seconds, (peak - before) / 1024.0);
    return seconds;
}

bool WritePage(const std::string& ppm) {
    std::ofstream out(ppm, std::ios::binary);
    out << "P6\n" << kWidth << " " << kHeight << "\n255\n";
    std::vector<uint8_t> row(static_cast<size_t>(kWidth) * 3);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const bool ink = (x % kStrokePitch) < 3 || (y % kStrokePitch) < 3;
            row[3 * x] = ink ? 20 : static_cast<uint8_t>(200 + x * 55 / kWidth);
            row[3 * x + 1] = ink ? 20 : static_cast<uint8_t>(180 + y * 75 / kHeight);
            row[3 * x + 2] = ink ? 40 : 230;
        }
        out.write(reinterpret_cast<const char*>(row.data()), static_cast<std::streamsize>(row.size()));
    }
    return static_cast<bool>(out);
}

// A plain libjpeg decode of the file into one buffer (rows top-down, RGB).
void PlainDecode(const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return;
    jpeg_decompress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file);
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    const size_t rowBytes = static_cast<size_t>(info.output_width) * 3;
    std::vector<uint8_t> pixels(rowBytes * info.output_height);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = pixels.data() + rowBytes * info.output_scanline;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    std::fclose(file);
}

BITMAPINFOHEADER* OneBitPage() {
    BITMAPINFOHEADER* dib = CreateDIB(kWidth, kHeight, 1);
    if (dib == nullptr) return nullptr;
    const uint64_t rowBytes = GetDIBRowBytes(kWidth, 1);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; x += kStrokePitch) GetDIBBits(dib)[rowBytes * y + x / 8] |= 0x80u >> (x % 8);
    return dib;
}
}  // namespace

int main() {
    if (ZOKSetOCRPath(ZOK_BENCH_LIB_DIR) != 0 || ZOKInitKanjiRecog(1) != 0) {
        std::fprintf(stderr, "the engine in %s does not start (set ZOK_DICT_DIR)\n", ZOK_BENCH_LIB_DIR);
        return 1;
    }
    char folder[] = "/tmp/image_benchXXXXXX";
    if (mkdtemp(folder) == nullptr) return 1;
    const std::string dir = folder, ppm = dir + "/page.ppm", jpg = dir + "/page.jpg", bmp = dir + "/page.bmp";
    if (!WritePage(ppm) || std::system(("cjpeg -quality 85 " + ppm + " > " + jpg).c_str()) != 0 ||
        std::system(("convert " + ppm + " -type TrueColor BMP3:" + bmp).c_str()) != 0) {
        std::fprintf(stderr, "cjpeg and ImageMagick's convert are needed\n");
        return 1;
    }
    std::printf("A4 page at 300 dpi, %d x %d dots\n", kWidth, kHeight);
    const double plain = Measure("plain libjpeg decode", [&] { PlainDecode(jpg); });
    BITMAPINFOHEADER* page = nullptr;
    const double ours = Measure("ZOKLoadImage of the JPEG", [&] { ZOKLoadImage(jpg.c_str(), 1, &page); });
    std::printf("%-34s %7.2f x the plain decode\n", "", ours / plain);
    ZOKFreeImage(page);
    Measure("ZOKLoadImage of the 24-bit BMP", [&] { ZOKLoadImage(bmp.c_str(), 1, &page); });
    BITMAPINFOHEADER* mono = OneBitPage();
    const struct {
        const char* name;
        BITMAPINFOHEADER* (*turn)(const BITMAPINFOHEADER*);
    } turns[] = {{"clockwise", TurnDIBClockwise}, {"half turn", TurnDIB180}, {"counter-clockwise", TurnDIBCounterClockwise}};
    for (const auto& t : turns) {
        for (BITMAPINFOHEADER* source : {mono, page}) {
            const std::string name = std::string(t.name) + (source == mono ? " 1 bit" : " 24 bits");
            BITMAPINFOHEADER* turned = nullptr;
            Measure(name.c_str(), [&] { turned = t.turn(source); });
            ZOK2MemFree(turned);
        }
    }
    ZOK2MemFree(mono);
    ZOKFreeImage(page);
    for (const std::string& f : {ppm, jpg, bmp}) std::remove(f.c_str());
    std::remove(dir.c_str());
    return 0;
}
