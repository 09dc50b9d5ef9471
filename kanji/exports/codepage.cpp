// Exported forwarding wrappers of the Shift-JIS/ASCII conversion. The
// targets cannot raise, but the catch-all keeps the rule that no exception
// leaves the library.
#include "kanji/common/codes/sjis_ascii.h"

ZOK_API char ZOKE_SjisToAscWrapper(uint16_t code) {
    try {
        return ZOKE2SjisToAsc(code);
    } catch (...) {
        return 0;
    }
}
