// The bench's PDF module calls: the PDF writer linked into the bench itself,
// reached as the program reaches its loaded module.
#include "zokocr/output/pdf/pdf_writer.h"

const PdfModuleCalls* PdfModuleCallsOrWhy(std::string*) { return ZokpdfModuleCalls(); }
