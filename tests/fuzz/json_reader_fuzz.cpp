// Reads arbitrary bytes as JSON under strict and lenient options; whatever reads must write back with
// both encoders and read again to the same tree. A read that keeps only part of the text, handing the
// elements of one member's array over as it goes, must refuse exactly what the whole read refuses and
// hand over exactly the elements the whole tree holds there.
#include "vt/exception.h"
#include "vt/json.h"
#include "vt/json_reader.h"
#include "vt/json_writer.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

struct Kept final : vt::json::ElementSink {
    std::vector<vt::json::Value> elements;
    bool began = false;
    void Begin() override {
        began = true;
        elements.clear();
    }
    void Element(vt::json::Value element, int64_t index) override {
        if (index != static_cast<int64_t>(elements.size())) std::abort();
        elements.push_back(std::move(element));
    }
};

void CheckPartialRead(std::string_view text, const vt::json::ReaderOptions& options,
                      const vt::json::Value* whole) {
    static constexpr std::string_view kept[] = {"fault"};
    Kept sink;
    const vt::json::PartialRead partial{.Kept = kept, .KeptDepth = 1, .Streamed = "value", .Sink = &sink};
    std::optional<vt::json::Value> read;
    try {
        read = vt::json::Parse(text, options, partial);
    } catch (const vt::JsonException&) {
    }
    if (read.has_value() != (whole != nullptr)) {
        std::fprintf(stderr, "the partial read %s what the whole read %s\n", read ? "took" : "refused",
                     whole ? "took" : "refused");
        std::abort();
    }
    if (!whole || whole->ValueKind() != vt::json::JsonValueKind::Object) return;
    const auto* value = whole->TryGetProperty("value");
    if (value && value->ValueKind() == vt::json::JsonValueKind::Array) {
        auto expected = value->EnumerateArray();
        if (!sink.began || sink.elements.size() != expected.size() ||
            !std::equal(expected.begin(), expected.end(), sink.elements.begin()))
            std::abort();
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
        std::optional<vt::json::Value> whole;
        try {
            whole = vt::json::Parse(text, options);
            CheckRoundTrip(*whole, options);
            (void)whole->GetRawText();
        } catch (const vt::JsonException&) {
            // Bad input is expected to be refused this way; anything else escapes and aborts.
        }
        CheckPartialRead(text, options, whole ? &*whole : nullptr);
    }
    return 0;
}
