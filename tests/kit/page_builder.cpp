// Test kit images: a small owned wrapper over ZOK_IMAGE with PBM I/O.
#include "tests/kit/page_builder.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/basis/process/memory.h"
#include "platform/basis/images/part_image.h"
#include "tests/kit/scratch_cleanup.h"

namespace testkit {

Bitmap::Bitmap(int width, int height) {
    // A width or height of zero or less still asks for a block: the stride is taken for at least 1
    // dot and the size for at least 1 row.
    const int stride = basis::EvenStride(width > 0 ? width : 1);
    image_.width = static_cast<int16_t>(width);
    image_.height = static_cast<int16_t>(height);
    image_.bytesPerRow = static_cast<int16_t>(stride);
    // Zeroed memory makes the page start white, which FromAscii and ReadPbm count on, since they
    // set only the black dots.
    image_.data = static_cast<uint8_t*>(ZOK2MemCalloc(static_cast<size_t>(stride) * (height > 0 ? height : 1), 1));
}

Bitmap::~Bitmap() { ZOK2MemFree(image_.data); }

// The source is emptied once its header is copied; otherwise both destructors would free the same
// rows.
Bitmap::Bitmap(Bitmap&& other) noexcept : image_(other.image_) { other.image_ = ZOK_IMAGE{}; }

Bitmap& Bitmap::operator=(Bitmap&& other) noexcept {
    if (this != &other) {
        ZOK2MemFree(image_.data);
        image_ = other.image_;
        other.image_ = ZOK_IMAGE{};
    }
    return *this;
}

// Only the header is copied, so the rows now belong to the bitmap and its destructor gives them to
// ZOK2MemFree; the caller must not free them as well.
Bitmap Bitmap::Adopt(const ZOK_IMAGE& image) {
    Bitmap b;
    b.image_ = image;
    return b;
}

bool Bitmap::Get(int x, int y) const {
    if (x < 0 || y < 0 || x >= image_.width || y >= image_.height) return false;
    // The leftmost dot is the top bit of its byte: x = 10 lies in byte 1, shifted right by 7 - 2 =
    // 5.
    return (image_.data[y * image_.bytesPerRow + x / 8] >> (7 - x % 8)) & 1;
}

void Bitmap::Set(int x, int y, bool black) {
    // Dots outside the image are dropped without a report, which is how FillRect clips a rectangle
    // that runs over an edge.
    if (x < 0 || y < 0 || x >= image_.width || y >= image_.height) return;
    uint8_t& byte = image_.data[y * image_.bytesPerRow + x / 8];
    const uint8_t bit = static_cast<uint8_t>(0x80 >> (x % 8));
    byte = black ? (byte | bit) : (byte & ~bit);
}

void Bitmap::FillRect(int x, int y, int w, int h, bool black) {
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) Set(i, j, black);
}

Bitmap FromAscii(const std::vector<std::string>& rows) {
    size_t width = 0;
    for (const auto& r : rows) width = std::max(width, r.size());
    Bitmap b(static_cast<int>(width), static_cast<int>(rows.size()));
    for (size_t y = 0; y < rows.size(); ++y)
        for (size_t x = 0; x < rows[y].size(); ++x)
            if (rows[y][x] == '#' || rows[y][x] == 'X') b.Set(static_cast<int>(x), static_cast<int>(y));
    return b;
}

Bitmap RandomBitmap(int width, int height, std::mt19937& rng, int oneIn) {
    Bitmap b(width, height);
    // One number is drawn for each dot, white ones too, so the same generator state and size give
    // the same picture. oneIn is a divisor and must not be 0; 1 makes the whole page black.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) b.Set(x, y, rng() % oneIn == 0);
    return b;
}

Bitmap CopyOf(const Bitmap& bitmap) {
    Bitmap c(bitmap.width(), bitmap.height());
    for (int y = 0; y < bitmap.height(); ++y)
        for (int x = 0; x < bitmap.width(); ++x) c.Set(x, y, bitmap.Get(x, y));
    return c;
}

std::vector<std::string> ToAscii(const Bitmap& bitmap) {
    std::vector<std::string> rows;
    for (int y = 0; y < bitmap.height(); ++y) {
        std::string r;
        for (int x = 0; x < bitmap.width(); ++x) r += bitmap.Get(x, y) ? '#' : '.';
        rows.push_back(r);
    }
    return rows;
}

bool WritePbm(const std::string& path, const Bitmap& bitmap) {
    std::ofstream out(path, std::ios::binary);
    if (!out) return false;
    out << "P4\n" << bitmap.width() << " " << bitmap.height() << "\n";
    // PBM pads a row only to a whole byte, which need not match bytesPerRow, so rows are packed
    // afresh: 10 dots take (10 + 7) / 8 = 2 bytes.
    const int bytes = (bitmap.width() + 7) / 8;
    std::vector<char> row(bytes);
    for (int y = 0; y < bitmap.height(); ++y) {
        std::fill(row.begin(), row.end(), 0);
        for (int x = 0; x < bitmap.width(); ++x)
            if (bitmap.Get(x, y)) row[x / 8] = static_cast<char>(row[x / 8] | (0x80 >> (x % 8)));
        out.write(row.data(), bytes);
    }
    return static_cast<bool>(out);
}

namespace {
bool ReadToken(std::istream& in, std::string* token) {
    token->clear();
    int c;
    while ((c = in.get()) != EOF) {
        if (c == '#') {
            while ((c = in.get()) != EOF && c != '\n') {
            }
            continue;
        }
        if (!std::isspace(c)) break;
    }
    if (c == EOF) return false;
    // The next character is peeked and taken only if it belongs to the token, so the delimiter
    // stays in the stream. ReadPbm needs that for P4, where one byte lies between the height and
    // the dots.
    do {
        *token += static_cast<char>(c);
    } while ((c = in.peek()) != EOF && !std::isspace(c) && c != '#' && (in.get(), true));
    return true;
}
}  // namespace

bool ReadPbm(const std::string& path, Bitmap* out) {
    std::ifstream in(path, std::ios::binary);
    std::string magic, w, h;
    if (!in || !ReadToken(in, &magic) || !ReadToken(in, &w) || !ReadToken(in, &h)) return false;
    const int width = std::atoi(w.c_str()), height = std::atoi(h.c_str());
    // atoi gives 0 for text that is no number, which is refused here; 32767 is the largest size
    // the int16_t fields hold.
    if (width <= 0 || height <= 0 || width > 32767 || height > 32767) return false;
    // Filled apart from *out, which keeps its old image if the file proves short or of another
    // kind.
    Bitmap b(width, height);
    if (magic == "P4") {
        in.get();  // the single whitespace after the height
        const int bytes = (width + 7) / 8;
        std::vector<unsigned char> row(bytes);
        for (int y = 0; y < height; ++y) {
            if (!in.read(reinterpret_cast<char*>(row.data()), bytes)) return false;
            for (int x = 0; x < width; ++x)
                if (row[x / 8] & (0x80 >> (x % 8))) b.Set(x, y);
        }
    } else if (magic == "P1") {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                int c;
                // P1 dots may stand without spaces between them, so single characters are read,
                // not tokens, and anything but 0 and 1 is skipped.
                do {
                    c = in.get();
                } while (c != EOF && c != '0' && c != '1');
                if (c == EOF) return false;
                if (c == '1') b.Set(x, y);
            }
    } else {
        return false;
    }
    *out = std::move(b);
    return true;
}

long CountDifferences(const Bitmap& a, const Bitmap& b) {
    if (a.width() != b.width() || a.height() != b.height()) return -1;
    long diff = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) diff += a.Get(x, y) != b.Get(x, y);
    return diff;
}

std::string ReadFileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string ScratchDir(const std::string& name) {
    // Under the test's working directory (its build folder), so that builds
    // running side by side never share files, and suffixed with the process
    // id: ctest runs cases side by side, and two cases may pass one name.
    const char* base = std::getenv("ZOK_TEST_SCRATCH");
    char cwd[4096];
    std::string root = base && *base ? base : (getcwd(cwd, sizeof cwd) ? cwd : "/tmp");
    // With the name trim in process 812 this is scratch-trim.812 under the root. A second call
    // with that name in the same process empties the directory again.
    std::string dir = root + "/scratch-" + name + "." + std::to_string(getpid());
    RunCommand("rm -rf '" + dir + "' && mkdir -p '" + dir + "'");
    testkit::RemoveAtExit(dir);
    return dir;
}

int RunCommand(const std::string& command) {
    const int status = std::system(command.c_str());
    if (status == -1) return -1;
    // system returns a wait status, not the exit code, so it is decoded; a shell ended by a signal
    // gives -1, like one that could not be started.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool HaveProgram(const std::string& name) {
    return RunCommand("command -v '" + name + "' >/dev/null 2>&1") == 0;
}

}  // namespace testkit
