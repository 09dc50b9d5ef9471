// See qpdf_output.h. The writers run inside a try block that turns the
// exception of a failed write into the run's failure message.
#include "zokocr/output/pdf/qpdf_output.h"

#include <qpdf/Pl_Flate.hh>
#include <qpdf/Pl_String.hh>

#include <stdexcept>
#include <string_view>

SinkPipeline::SinkPipeline(OutputSink& sink) : Pipeline("zokocr output", nullptr), sink_(sink) {}

void SinkPipeline::write(unsigned char const* data, size_t length) {
    if (!sink_.Write(std::string_view(reinterpret_cast<const char*>(data), length)))
        throw std::runtime_error(sink_.Failure());
}

std::string Deflated(const std::string& bytes) {
    std::string out;
    Pl_String collected("zokocr flate out", nullptr, out);
    Pl_Flate flate("zokocr flate", &collected, Pl_Flate::a_deflate);
    flate.write(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    flate.finish();
    return out;
}
