// Colours arbitrary bytes as source text in every scanner, and as a JSON view's text: every line's
// spans join back to the line, no span is empty, the JSON tokens stay inside the text in order, and
// every fold region spans lines that exist.
#include "Toolkit/Views/CodeLexers.h"
#include "Toolkit/Views/JsonView.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void Fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string normalised;
    for (size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) normalised.push_back(text[i]);
    while (!normalised.empty() && normalised.back() == '\n')
        normalised.pop_back();
    for (const char* language : {"cs", "json", "xml", "yaml", "sh", "python", "sql", ""}) {
        const auto lines = Vantrel::CodeLexers::Tokenize(language, text);
        std::string joined;
        for (size_t l = 0; l < lines.size(); ++l) {
            if (l > 0) joined.push_back('\n');
            for (const auto& span : lines[l]) {
                if (span.Text.empty()) Fail("an empty span");
                joined += span.Text;
            }
        }
        if (joined != normalised) Fail("the spans do not give the text back");
    }
    const auto tokens = Vantrel::JsonView::Tokenize(text);
    int32_t previousEnd = 0;
    for (size_t k = 0; k < tokens.Tokens.size(); ++k) {
        const auto& token = tokens.Tokens[k];
        if (token.Start < previousEnd || token.Length <= 0) Fail("JSON tokens overlap or are empty");
        if (tokens.TokenByteEnds[k] > text.size() || tokens.TokenByteStarts[k] >= tokens.TokenByteEnds[k])
            Fail("a JSON token lies outside the text");
        previousEnd = token.Start + token.Length;
    }
    const auto lineCount = static_cast<int32_t>(tokens.LineStarts.size());
    for (const auto& region : Vantrel::JsonFolding::Regions(text))
        if (region.StartLine < 0 || region.EndLine <= region.StartLine || region.EndLine >= lineCount)
            Fail("a fold region outside the text's lines");
    return 0;
}
