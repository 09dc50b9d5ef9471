// The image XObject of a scanned PDF page decoded into a page DIB, through
// the decoder that fits its last filter: none or qpdf's own (Flate, LZW,
// run-length, ASCII) for raw samples, libjpeg for DCT, libtiff or the
// engine's reader for CCITT (the data wrapped as a one-page TIFF file),
// jbig2dec for JBIG2. Part of the PDF input module.
#pragma once
#include <qpdf/QPDFObjectHandle.hh>

#include <string>

#include "pagehub/include/zokocr/pagehub.h"

// The DIB of the image (ZOKMemAlloc; 8-bit grey or 24-bit, its resolution
// fields 0), and in *kind the coding ("a CCITT image", "a JPEG image", ...);
// null with the reason when the image's coding or colour space is one the
// module does not decode (the page is then rendered instead).
BITMAPINFOHEADER* DecodePdfImage(QPDFObjectHandle image, std::string* kind, std::string* reason);
