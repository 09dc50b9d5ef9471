// mecab-ipadic CSV reading. Lines are converted EUC-JP -> UTF-8 with iconv
// for the part-of-speech fields, and the surface UTF-8 -> CP932; a surface
// that does not convert, or converts to a single-byte character, is skipped.
#include "tools/postdic/ipadic_source.h"

#include <iconv.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace postdic {
namespace {

// Loads the dictionary sources into memory: CSV lines become word records, and the connection cost
// text becomes a flat square table. A line is converted to UTF-8 and split at commas, then its
// first field is converted again and packed into 16-bit codes. A line that fails one of these
// steps is dropped without failing the file.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter() {
        if (cd_ != (iconv_t)-1) iconv_close(cd_);
    }
    bool Ok() const { return cd_ != (iconv_t)-1; }
    bool Convert(const std::string& in, std::string& out) {
        out.clear();
        // The descriptor is reused for many lines, and a failed call may have left it in
        // mid-state, so it is reset first.
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        // Room for growth: a two-byte EUC-JP kanji becomes three UTF-8 bytes, well inside four per
        // input byte.
        std::string buffer(in.size() * 4 + 16, '\0');
        char* src = const_cast<char*>(in.data());
        size_t srcLeft = in.size();
        char* dst = buffer.data();
        size_t dstLeft = buffer.size();
        if (iconv(cd_, &src, &srcLeft, &dst, &dstLeft) == (size_t)-1) return false;
        out.assign(buffer.data(), buffer.size() - dstLeft);
        return true;
    }

private:
    iconv_t cd_;
};

// Empty fields are kept so that positions stay fixed: "a,,b" gives three fields, and an empty line
// gives one empty field.
std::vector<std::string> SplitCsv(const std::string& line) {
    std::vector<std::string> fields;
    size_t start = 0;
    while (true) {
        size_t comma = line.find(',', start);
        if (comma == std::string::npos) {
            fields.push_back(line.substr(start));
            return fields;
        }
        fields.push_back(line.substr(start, comma - start));
        start = comma + 1;
    }
}

// CP932 bytes to 16-bit codes; false for any single-byte character or a
// code outside the range the word lists may hold.
bool ToCodes(const std::string& sjis, std::vector<uint16_t>& codes) {
    constexpr uint16_t kLowestCode = 0x8141;
    constexpr uint16_t kHighestCode = 0xFCFF;
    constexpr uint16_t kSentinelKey = 0xF163;  // reserved by the user dictionary
    codes.clear();
    for (size_t i = 0; i < sjis.size();) {
        unsigned char lead = sjis[i];
        // Leads below 0x81 or from 0xA0 to 0xDF are refused as single bytes, and so is a lead with
        // nothing after it. The bytes 0x88 0x9F pass and give 0x889F.
        if (lead < 0x81 || (lead >= 0xA0 && lead < 0xE0) || i + 1 >= sjis.size()) return false;
        uint16_t code = static_cast<uint16_t>(lead << 8 | static_cast<unsigned char>(sjis[i + 1]));
        if (code < kLowestCode || code > kHighestCode || code == kSentinelKey) return false;
        codes.push_back(code);
        i += 2;
    }
    return !codes.empty() && codes.size() <= 255;
}

}  // namespace

// Words are appended to out, so one vector can gather several files.
bool ReadIpadicCsv(const std::string& path, std::vector<IpadicWord>& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    Converter toUtf8("UTF-8", "EUC-JP");
    Converter toSjis("CP932", "UTF-8");
    if (!toUtf8.Ok() || !toSjis.Ok()) return false;
    std::string raw, line, sjis;
    while (std::getline(in, raw)) {
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        if (raw.empty() || !toUtf8.Convert(raw, line)) continue;
        std::vector<std::string> f = SplitCsv(line);
        if (f.size() < 10) continue;
        IpadicWord word;
        if (!toSjis.Convert(f[0], sjis) || !ToCodes(sjis, word.codes)) continue;
        word.leftId = std::atoi(f[1].c_str());
        word.rightId = std::atoi(f[2].c_str());
        word.cost = std::atoi(f[3].c_str());
        for (int k = 0; k < 4; ++k) word.pos[k] = f[4 + k];
        word.conjType = f[8];
        word.conjForm = f[9];
        out.push_back(std::move(word));
    }
    // End of file also ends the loop, so only the stream's bad state counts as failure.
    return !in.bad();
}

// One size serves as both dimension and stride, so the header must give two equal counts; the cap
// of 4096 holds the table to 32 MiB.
bool ReadConnectionCosts(const std::string& path, int& size, std::vector<int16_t>& costs) {
    FILE* file = std::fopen(path.c_str(), "r");
    if (!file) return false;
    int rights = 0, lefts = 0;
    if (std::fscanf(file, "%d %d", &rights, &lefts) != 2 || rights != lefts || rights <= 0 || rights > 4096) {
        std::fclose(file);
        return false;
    }
    size = rights;
    costs.assign(static_cast<size_t>(size) * size, 0);
    int r, l, c;
    while (std::fscanf(file, "%d %d %d", &r, &l, &c) == 3) {
        if (r < 0 || l < 0 || r >= size || l >= size) continue;
        // With size 1316, right id 2 and left id 5 land at 2 * 1316 + 5 = 2637.
        costs[static_cast<size_t>(r) * size + l] = static_cast<int16_t>(c);
    }
    std::fclose(file);
    return true;
}

}  // namespace postdic
