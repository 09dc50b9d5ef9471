/* libzokocr.h alone in a C11 translation unit, warnings as errors: it needs
 * only the standard headers, and its calls take plain C types. Installed, it
 * is <zokocr/libzokocr.h>. */
#include <libzokocr.h>

int zok_libzokocr_c11_check(zokocr_document* document) {
    zokocr_read_options options;
    zokocr_default_options(&options);
    char* out = NULL;
    size_t size = 0;
    const int status = zokocr_document_output(document, 0, "txt", &out, &size);
    zokocr_free_output(out);
    return status + options.dpi + ZOKOCR_E_CRASH;
}
