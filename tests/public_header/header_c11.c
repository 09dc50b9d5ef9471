/* The public header alone in a C11 translation unit, warnings as errors
 * (tests/public_header/CMakeLists.txt): it must need nothing but the
 * standard headers, and its records must be plain C. */
#include <zokocr/pagehub.h>

/* Names that a C host writes without the struct keyword. */
int zok_header_c11_check(const _ZOK_CandInf* chain, const ZOK_TABLECTL* table, const PdfRegionLayers* layers) {
    return chain->nominee[0].code + table->x0 + layers->slots[0].width + ZOK_PDF_LAYER_SLOTS;
}
