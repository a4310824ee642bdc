// Reads arbitrary bytes as JSON under strict and lenient options; whatever reads must write back with
// both encoders and read again to the same tree.
#include "vt/exception.h"
#include "vt/json.h"
#include "vt/json_reader.h"
#include "vt/json_writer.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

void CheckRoundTrip(const vt::json::Value& value, const vt::json::ReaderOptions& options) {
    for (auto encoder : {vt::json::JsonEncoder::Default, vt::json::JsonEncoder::Relaxed}) {
        for (bool indented : {false, true}) {
            vt::json::WriterOptions writerOptions;
            writerOptions.Encoder = encoder;
            writerOptions.Indented = indented;
            std::string text = vt::json::Serialize(value, writerOptions);
            vt::json::ReaderOptions again;
            again.MaxDepth = options.MaxDepth;
            if (!(vt::json::Parse(text, again) == value)) {
                std::fprintf(stderr, "round trip changed the value: %s\n", text.c_str());
                std::abort();
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    vt::json::ReaderOptions strict;
    vt::json::ReaderOptions lenient;
    lenient.AllowComments = true;
    lenient.AllowTrailingCommas = true;
    lenient.MaxDepth = 200;
    lenient.MaxBytes = 1 << 20;
    for (const auto& options : {strict, lenient}) {
        try {
            vt::json::Value value = vt::json::Parse(text, options);
            CheckRoundTrip(value, options);
            (void)value.GetRawText();
        } catch (const vt::JsonException&) {
            // Bad input is expected to be refused this way; anything else escapes and aborts.
        }
    }
    return 0;
}
