// The table-line input dump: when a file "buff.dat" already exists in the
// current directory, the input of the table-line addition is written out so
// that a test program can replay it: "buff.dat" gets the raw rows of the
// 1-bit page, "info.dat" C source that defines the image size, the time of
// the dump and the table record with all its line tables and segments.
// Lines of "info.dat" end in a carriage return and a line feed. Neither
// file is written through a symbolic link or into anything but a regular
// file, and "info.dat" is created for its owner only; a file refused or
// unopenable is skipped silently. Pointers print as "0x%016" PRIxPTR, which
// stays valid C.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <ctime>

#include "pagehub/src/lineadd/line_add.h"

namespace {
constexpr const char* kImageFile = "buff.dat";
constexpr const char* kInfoFile = "info.dat";
constexpr mode_t kOwnerOnly = 0600;
constexpr int kLineBytes = 512;

// Opens an existing or new regular file for writing, never through a link,
// and empties it: the descriptor, or -1.
int OpenRegular(const char* name, int extraFlags, mode_t mode) {
    const int fd = open(name, O_WRONLY | O_NOFOLLOW | O_CLOEXEC | extraFlags, mode);
    if (fd < 0) return -1;
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || ftruncate(fd, 0) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

void WriteAll(int fd, const void* data, size_t bytes) {
    const char* p = static_cast<const char*>(data);
    while (bytes > 0) {
        const ssize_t n = write(fd, p, bytes);
        if (n <= 0) return;
        p += n;
        bytes -= static_cast<size_t>(n);
    }
}

// Writes formatted text with every line feed written as CR LF.
class InfoWriter {
public:
    explicit InfoWriter(FILE* file) : file_(file) {}
    __attribute__((format(printf, 2, 3))) void Put(const char* format, ...) {
        char text[kLineBytes];
        va_list args;
        va_start(args, format);
        vsnprintf(text, sizeof text, format, args);
        va_end(args);
        for (const char* p = text; *p != '\0'; ++p) {
            if (*p == '\n') std::fputc('\r', file_);
            std::fputc(*p, file_);
        }
    }

private:
    FILE* file_;
};

uintptr_t Address(const void* p) { return reinterpret_cast<uintptr_t>(p); }

void PutHead(InfoWriter& w, int width, int height, int bytesPerRow) {
    const time_t now = time(nullptr);
    struct tm local {};
    localtime_r(&now, &local);
    char stamp[64];
    asctime_r(&local, stamp);
    w.Put("//############################################# \n");
    w.Put("//## AutoTableLineAdd 関数の入力情報 \n");
    w.Put("//## \n\n");
    w.Put("//############################################# \n");
    w.Put("//## デバッグ情報生成日付 \n");
    w.Put("//## %s", stamp);
    w.Put("struct tm glb_debug_time = \n");
    w.Put("{\n");
    w.Put("\t(int)%d, /*tm_sec*/\n", local.tm_sec);
    w.Put("\t(int)%d, /*tm_min*/\n", local.tm_min);
    w.Put("\t(int)%d, /*tm_hour*/\n", local.tm_hour);
    w.Put("\t(int)%d, /*tm_mday*/\n", local.tm_mday);
    w.Put("\t(int)%d, /*tm_mon*/\n", local.tm_mon);
    w.Put("\t(int)%d, /*tm_year*/\n", local.tm_year);
    w.Put("\t(int)%d, /*tm_wday*/\n", local.tm_wday);
    w.Put("\t(int)%d, /*tm_yday*/\n", local.tm_yday);
    w.Put("\t(int)%d, /*tm_isdst*/\n", local.tm_isdst);
    w.Put("};\n\n");
    w.Put("//############################################# \n");
    w.Put("// 画像矩形の情報 \n");
    w.Put("int glb_width = %d, glb_height = %d, glb_byte_of_width = %d; \n", width, height, bytesPerRow);
    w.Put("\n");
}

void PutSegment(InfoWriter& w, const ZOK_line& s, int number, bool horizontal) {
    if (horizontal) {
        w.Put("/* %d 番目の水平線情報 */\n", number);
        w.Put("ZOK_line Hline_%03d =\n", number);
    } else {
        w.Put("/* %d 番目の垂直線情報 */\n", number);
        w.Put("ZOK_line Vline_%03d =\n", number);
    }
    w.Put("{\n");
    const char* crossing = horizontal ? "_ZOK_VlineTable" : "_ZOK_HlineTable";
    w.Put("\t(struct %s *)0x%016" PRIxPTR ", /*norm_table1*/ \n", crossing, Address(s.norm_table1));
    w.Put("\t(struct %s *)0x%016" PRIxPTR ", /*norm_table2*/ \n", crossing, Address(s.norm_table2));
    w.Put("\t(short)%d, %d, /*x1, y1*/ \n", s.x1, s.y1);
    w.Put("\t(short)%d, %d, /*x2, y2*/ \n", s.x2, s.y2);
    w.Put("\t(char)%d, /*style*/ \n", s.style);
    w.Put("\t(char)%d, /*width*/ \n", s.width);
    w.Put("\t(ZOK_Cell*)0x%016" PRIxPTR ", /*celldata*/ \n", Address(s.celldata));
    w.Put("#ifdef\t_DATA_EXPAND_\n");
    w.Put("\t{ (char)0x00, (char)0x00 }, /*reserve*/ \n");
    w.Put("\t(long)0x%08lX, /*color*/ \n", static_cast<unsigned long>(static_cast<uint32_t>(s.color)));
    w.Put("#endif \n");
    w.Put("};\n\n");
}

// The line tables of one direction, their segments numbered from 1.
void PutDirection(InfoWriter& w, const ZOK_LineTables* tables, bool horizontal) {
    const char letter = horizontal ? 'H' : 'V';
    const char lower = horizontal ? 'h' : 'v';
    const int count = tables == nullptr ? 0 : tables->count;
    int number = 0;
    int tableNumber = 0;
    for (int t = 0; t < count && t < kTableLineTablesMax; ++t) {
        const _ZOK_lineTable* lt = tables->table[t];
        if (lt == nullptr) continue;
        ++tableNumber;
        const int segments = lt->maxIndex < 0 ? 0 : (lt->maxIndex > kLineTableSegmentsMax ? kLineTableSegmentsMax
                                                                                            : lt->maxIndex);
        const int first = number + 1;
        for (int s = 0; s < segments; ++s) {
            if (lt->line[s] == nullptr) continue;
            PutSegment(w, *lt->line[s], ++number, horizontal);
        }
        w.Put("/*##########################################################*/\n");
        w.Put("/* %cline_%03d ～ %cline_%03d を管理する構造体 */\n", letter, first, letter, number);
        w.Put(horizontal ? "ZOK_lineTable hltable_%03d =\n" : "ZOK_VlineTable vltable_%03d =\n", tableNumber);
        w.Put("{\n");
        w.Put("\t{\n");
        for (int n = first; n <= number; ++n) w.Put("\t\t(ZOK_%clinePtr)&%cline_%03d, \n", letter, letter, n);
        w.Put("\t},\n");
        w.Put("\t(short)%d, /*maxIndex*/\n", lt->maxIndex);
        if (horizontal) w.Put("\t(short)%d /*y*/\n", lt->y);
        else w.Put("\t(short)%d /*x*/\n", lt->x);
        w.Put("};\n\n");
    }
    w.Put(horizontal ? "ZOK_HlTables hltables =\n" : "ZOK_VlTables vltables =\n");
    w.Put("{\n");
    w.Put("\t{\n");
    for (int n = 1; n <= tableNumber; ++n) w.Put("\t\t(ZOK_%clineTablePtr)&%cltable_%03d, \n", letter, lower, n);
    w.Put("\t},\n");
    w.Put("\t(short)%d\n", tableNumber);
    w.Put("};\n\n");
}

void PutTable(InfoWriter& w, const ZOK_TABLECTL& t) {
    PutDirection(w, t.hltables, true);
    PutDirection(w, t.vltables, false);
    w.Put("ZOK_TABLECTL glb_ZOK_TABLECTL =\n");
    w.Put("{\n");
    w.Put("\t(ZOK_VlTables*)&vltables, \n");
    w.Put("\t(ZOK_HlTables*)&hltables, \n");
    w.Put("\t(short)%d, (short)%d, (short)%d, (short)%d, /*x0, y0, xl, yl*/ \n", t.x0, t.y0, t.xl, t.yl);
    w.Put("\t(long)%ld, (long)%ld, /*co, si (radian の10000倍)*/ \n", static_cast<long>(t.co), static_cast<long>(t.si));
    w.Put("\t(short)%d, (short)%d, /*xmid, ymid*/ \n", t.xmid, t.ymid);
    w.Put("\t(short)%d, /*charSizeInTable*/ \n", t.charSizeInTable);
    w.Put("\t(short)%d, /*alonelinenum*/ \n", t.alonelinenum);
    w.Put("\t(ZOK_AloneLine*)0x%016" PRIxPTR ", /*aloneline*/ \n", Address(t.aloneline));
    w.Put("#ifdef HLINE_BLOCK_ALLOC\n");
    w.Put("\t(void*)0x%016" PRIxPTR ", /*aloclist_top*/ \n", Address(t.aloclist_top));
    w.Put("\t(void*)0x%016" PRIxPTR ", /*aloclist_cur*/ \n", Address(t.aloclist_cur));
    w.Put("\t(void*)0x%016" PRIxPTR ", /*block_head*/ \n", Address(t.block_head));
    w.Put("\t(int)0x%08X, /*block_adr*/ \n", static_cast<unsigned>(t.block_adr));
    w.Put("#endif /*HLINE_BLOCK_ALLOC*/\n");
    w.Put("};\n\n");
}
}  // namespace

void DumpTableLineInput(ZOK_TABLECTL* table, uint8_t* rows, int width, int height, int bytesPerRow) {
    struct stat st {};
    if (lstat(kImageFile, &st) != 0) return;
    const int image = OpenRegular(kImageFile, 0, 0);
    if (image >= 0) {
        if (rows != nullptr && height > 0 && bytesPerRow > 0)
            WriteAll(image, rows, static_cast<size_t>(height) * static_cast<size_t>(bytesPerRow));
        close(image);
    }
    const int info = OpenRegular(kInfoFile, O_CREAT, kOwnerOnly);
    if (info < 0) return;
    FILE* file = fdopen(info, "wb");
    if (file == nullptr) {
        close(info);
        return;
    }
    InfoWriter w(file);
    PutHead(w, width, height, bytesPerRow);
    if (table == nullptr) w.Put("// 表構造ポインタは NULL です。 \n");
    else PutTable(w, *table);
    std::fclose(file);
}
