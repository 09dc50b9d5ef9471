// The bench's WriteCompactPdf: the PDF writer linked into the bench itself,
// called as the program calls its loaded module.
#include "zokocr/output/pdf/pdf_writer.h"

bool WriteCompactPdf(const std::string& path, const CompactPdfPage& page, std::string* error) {
    return ZokpdfWriteCompactPdf(path, page, error);
}
