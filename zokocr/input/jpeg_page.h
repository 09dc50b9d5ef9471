// JPEG pages for the front end, read by the program itself through libjpeg
// so that a cut or corrupt file is known as such: libjpeg's warnings and
// errors are kept for the program's message instead of being printed.
#pragma once
#include <string>

#include "pagehub/include/zokocr/pagehub.h"

// A JPEG file starts with the start-of-image marker 0xFF 0xD8.
bool HasJpegSignature(const unsigned char* bytes, size_t count);

// Reads the JPEG file at `path` into a new DIB from ZOKMemAlloc (freed with
// ZOKMemFree): 8-bit grey with a grey colour table for a one-component
// file, else 24-bit (CMYK and YCCK files turned into RGB); rows bottom-up;
// the JFIF density in the resolution fields (0 when the file gives no
// unit). Null with a reason in *error when it cannot. When libjpeg finds
// the data cut or corrupt, the DIB holds what it decoded, *damaged is set
// and *error says what libjpeg found.
BITMAPINFOHEADER* ReadJpegPage(const std::string& path, bool* damaged, std::string* error);
// The same for a JPEG stream in memory (a PDF's DCT image).
BITMAPINFOHEADER* ReadJpegBytes(const unsigned char* bytes, size_t size, bool* damaged, std::string* error);
