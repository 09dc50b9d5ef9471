// The public header alone in a C++17 translation unit, warnings as errors
// (tests/public_header/CMakeLists.txt); the exports have C linkage.
#include <zokocr/pagehub.h>

#include <type_traits>

static_assert(std::is_same_v<decltype(&ZOKSetOriginalImage), int (*)(BITMAPINFOHEADER*, int, int)>);

int ZokHeaderCxx17Check(const _ZOK_CandInf* chain, const ZOK_Cell* cell) {
    return chain->nominee[0].code + cell->x;
}
