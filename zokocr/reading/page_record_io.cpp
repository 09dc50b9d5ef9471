// Page records as bytes: integers as 8 bytes in host order (parent and
// worker are one program on one machine), strings and lists with their
// length first, the skew as its 8 bytes.
#include "zokocr/reading/page_record_io.h"

#include <cstdint>
#include <cstring>

namespace {

// The limit holds for string lengths as well as list sizes. 268,435,456 itself still passes, one
// more is refused by Reader::Count.
constexpr uint64_t kMaxCount = 1u << 28;  // more items than any page holds: a broken record

// Values go out back to back with no tags or field names, so only their position tells Reader what
// they are.
class Writer {
public:
    // Flags, enums and 16-bit codes are all widened to int64_t by the call, so each takes 8 bytes
    // whatever its type in the record.
    void Int(int64_t v) { bytes_.append(reinterpret_cast<const char*>(&v), sizeof v); }
    void Real(double v) { bytes_.append(reinterpret_cast<const char*>(&v), sizeof v); }
    void Text(const std::string& s) {
        Int(static_cast<int64_t>(s.size()));
        bytes_ += s;
    }
    void Rect(const ZOK_RECT& r) {
        Int(r.x), Int(r.y), Int(r.width), Int(r.height);
    }
    std::string bytes_;
};

// Failure sticks: the first short read or bad count clears ok, and every later read then gives
// zero or an empty string and moves nothing. Callers can therefore read a run of fields and test
// ok once after it. The bytes are held by reference and must outlive the Reader.
class Reader {
public:
    explicit Reader(const std::string& bytes) : bytes_(bytes) {}
    bool ok = true;
    int64_t Int() {
        int64_t v = 0;
        Take(&v, sizeof v);
        return v;
    }
    double Real() {
        double v = 0;
        Take(&v, sizeof v);
        return v;
    }
    std::string Text() {
        const uint64_t n = Count();
        // at_ never passes the end, so the subtraction cannot wrap. With 20 bytes and at_ at 8, a
        // length of 12 is taken and 13 fails.
        if (!ok || n > bytes_.size() - at_) return ok = false, std::string();
        std::string s = bytes_.substr(at_, n);
        at_ += n;
        return s;
    }
    // The sign is tested before the cast, since a negative count would turn into a huge unsigned
    // one. After a failure the result is 0, so callers resize to an empty list and their loops do
    // not run.
    uint64_t Count() {
        const int64_t n = Int();
        if (n < 0 || static_cast<uint64_t>(n) > kMaxCount) ok = false;
        return ok ? static_cast<uint64_t>(n) : 0;
    }
    ZOK_RECT Rect() {
        ZOK_RECT r{};
        // The comma operator fixes the order x, y, width, height, the same as Writer::Rect.
        r.x = static_cast<int16_t>(Int()), r.y = static_cast<int16_t>(Int());
        r.width = static_cast<int16_t>(Int()), r.height = static_cast<int16_t>(Int());
        return r;
    }
    bool AtEnd() const { return ok && at_ == bytes_.size(); }

private:
    void Take(void* out, size_t n) {
        if (!ok || bytes_.size() - at_ < n) {
            ok = false;
            return;
        }
        std::memcpy(out, bytes_.data() + at_, n);
        at_ += n;
    }
    const std::string& bytes_;
    size_t at_ = 0;
};

// Serves an area's characters and a table cell's alike; GetChars must read the same fields in the
// same order.
void PutChars(Writer& w, const std::vector<CharResult>& chars) {
    w.Int(static_cast<int64_t>(chars.size()));
    for (const CharResult& c : chars) {
        w.Text(c.text), w.Int(c.code), w.Rect(c.rect), w.Int(c.line), w.Int(c.settled);
        w.Int(static_cast<int64_t>(c.width));
        w.Int(static_cast<int64_t>(c.candidates.size()));
        for (const CandidateResult& k : c.candidates) w.Text(k.text), w.Int(k.code), w.Int(k.distance);
    }
}

void GetChars(Reader& r, std::vector<CharResult>* chars) {
    chars->resize(r.Count());
    for (CharResult& c : *chars) {
        c.text = r.Text(), c.code = static_cast<uint16_t>(r.Int()), c.rect = r.Rect();
        c.line = static_cast<int>(r.Int()), c.settled = r.Int() != 0;
        c.width = static_cast<WidthClass>(r.Int());
        c.candidates.resize(r.Count());
        for (CandidateResult& k : c.candidates)
            k.text = r.Text(), k.code = static_cast<uint16_t>(r.Int()), k.distance = static_cast<int>(r.Int());
        // The remaining characters keep their defaults; the caller learns of the failure from
        // r.ok.
        if (!r.ok) return;
    }
}

}  // namespace

// The order of the writes is the format, and DecodePage repeats it step by step. A page without
// areas and with an empty pdf.source takes 25 values of 8 bytes, 200 in all.
std::string EncodePage(const PageResult& p) {
    Writer w;
    w.Int(p.page), w.Int(p.width), w.Int(p.height), w.Int(p.xdpi), w.Int(p.ydpi);
    w.Int(static_cast<int64_t>(p.dpiSource)), w.Int(p.fileXdpi), w.Int(p.fileYdpi);
    w.Real(p.skew), w.Rect(p.readable), w.Int(p.speckled);
    w.Int(p.pdf.placed), w.Int(p.pdf.hasText), w.Int(p.pdf.addText), w.Text(p.pdf.source);
    // No count is written, because both sides loop over the same fixed array of six.
    for (double v : p.pdf.dotToUser) w.Real(v);
    w.Int(static_cast<int64_t>(p.areas.size()));
    for (const AreaResult& a : p.areas) {
        w.Int(a.kind), w.Int(a.direction), w.Rect(a.rect), w.Int(a.status);
        PutChars(w, a.chars);
        // The table's fields are written for areas that are no table too, so the reader needs no
        // branch on isTable.
        w.Int(a.isTable), w.Int(a.table.rows), w.Int(a.table.columns);
        w.Int(static_cast<int64_t>(a.table.cells.size()));
        for (const CellResult& c : a.table.cells) {
            w.Int(c.row), w.Int(c.column), w.Int(c.rowSpan), w.Int(c.columnSpan), w.Rect(c.rect);
            w.Int(c.direction), w.Int(c.status);
            PutChars(w, c.chars);
        }
    }
    return w.bytes_;
}

// The record is reset first, so nothing of an earlier page stays in it. After a false return it
// may be partly filled and must not be used.
bool DecodePage(const std::string& bytes, PageResult* p) {
    if (!p) return false;
    Reader r(bytes);
    *p = PageResult();
    p->page = static_cast<int>(r.Int()), p->width = static_cast<int>(r.Int()), p->height = static_cast<int>(r.Int());
    p->xdpi = static_cast<int>(r.Int()), p->ydpi = static_cast<int>(r.Int());
    p->dpiSource = static_cast<ResolutionSource>(r.Int());
    p->fileXdpi = static_cast<int>(r.Int()), p->fileYdpi = static_cast<int>(r.Int());
    p->skew = r.Real(), p->readable = r.Rect(), p->speckled = r.Int() != 0;
    p->pdf.placed = r.Int() != 0, p->pdf.hasText = r.Int() != 0, p->pdf.addText = r.Int() != 0;
    p->pdf.source = r.Text();
    for (double& v : p->pdf.dotToUser) v = r.Real();
    p->areas.resize(r.Count());
    for (AreaResult& a : p->areas) {
        a.kind = static_cast<int>(r.Int()), a.direction = static_cast<int>(r.Int()), a.rect = r.Rect();
        a.status = static_cast<int>(r.Int());
        GetChars(r, &a.chars);
        a.isTable = r.Int() != 0, a.table.rows = static_cast<int>(r.Int()), a.table.columns = static_cast<int>(r.Int());
        a.table.cells.resize(r.Count());
        for (CellResult& c : a.table.cells) {
            c.row = static_cast<int>(r.Int()), c.column = static_cast<int>(r.Int());
            c.rowSpan = static_cast<int>(r.Int()), c.columnSpan = static_cast<int>(r.Int()), c.rect = r.Rect();
            c.direction = static_cast<int>(r.Int()), c.status = static_cast<int>(r.Int());
            GetChars(r, &c.chars);
            if (!r.ok) return false;
        }
        if (!r.ok) return false;
    }
    // A failure in the page's own fields shows only here, as the area count is then 0 and the loop
    // is skipped. Bytes left over also make the record invalid.
    return r.AtEnd();
}
