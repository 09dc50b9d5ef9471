// The background mask of the page context: the empty page-sized 1-bit image
// that the PDF pre-processing leaves for the background recovery, released
// with its switch at every page start.
#include "pagehub/src/page/page_context.h"
#include "pagehub/src/pdf/pdf_layers.h"
#include "platform/basis/page/page_flags.h"

void ReleaseBackgroundMask() {
    FreeImage(&g_page.backgroundMask);
    m_pdfBkgFlag = 0;
}
