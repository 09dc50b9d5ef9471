// Pieces of libqpdf output that the PDF module's writers share: QPDFWriter's
// bytes into an OutputSink (output_sink.h), where a failed write throws and
// so ends the writing with the sink's reason, and Flate coding of a new
// stream's bytes.
#pragma once
#include <qpdf/Pipeline.hh>

#include <string>

#include "zokocr/output/output_sink.h"

class SinkPipeline : public Pipeline {
public:
    explicit SinkPipeline(OutputSink& sink);
    void write(unsigned char const* data, size_t length) override;
    void finish() override {}

private:
    OutputSink& sink_;
};

// The bytes Flate-coded (zlib), as a /FlateDecode stream holds them.
std::string Deflated(const std::string& bytes);
