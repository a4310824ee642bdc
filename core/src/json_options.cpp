/*
 * Converts names to camel case and derives reader and writer settings from one SerializerOptions,
 * so that both sides follow the same limits and layout. The two profiles are ready-made options:
 * both use camel case, and Web also ignores case in names and takes numbers from strings.
 */
#include "vt/json_options.h"

namespace vt::json {

namespace {
bool IsAsciiUpper(char c) {
    return c >= 'A' && c <= 'Z';
}
char AsciiLower(char c) {
    return IsAsciiUpper(c) ? static_cast<char>(c - 'A' + 'a') : c;
}
} // namespace

std::string ToCamelCase(std::string_view name) {
    std::string text(name);
    if (text.empty() || !IsAsciiUpper(text[0])) return text;
    // Lowers the leading run of capitals: "Name" becomes "name", "ID" becomes "id", and "URLValue"
    // becomes "urlValue", its V kept because a lower-case letter follows.
    for (size_t i = 0; i < text.size(); ++i) {
        if (i == 1 && !IsAsciiUpper(text[i])) break;
        bool hasNext = i + 1 < text.size();
        // The capital before a lower-case letter starts the next word and stays.
        if (i > 0 && hasNext && !IsAsciiUpper(text[i + 1])) {
            // A space ends the word, so the capital before it belongs to the run: "IO Port"
            // becomes "io Port".
            if (text[i + 1] == ' ') text[i] = AsciiLower(text[i]);
            break;
        }
        text[i] = AsciiLower(text[i]);
    }
    return text;
}

ReaderOptions SerializerOptions::ToReaderOptions() const {
    ReaderOptions options;
    options.MaxDepth = MaxDepth;
    options.AllowComments = AllowComments;
    options.AllowTrailingCommas = AllowTrailingCommas;
    return options;
}

WriterOptions SerializerOptions::ToWriterOptions() const {
    WriterOptions options;
    options.Indented = Indented;
    options.NewLine = NewLine;
    options.Encoder = Encoder;
    // Writing may go as deep as reading allows, and no deeper.
    options.MaxDepth = MaxDepth > 0 ? MaxDepth + 1 : ReaderOptions::DefaultMaxDepth + 1;
    return options;
}

const SerializerOptions& Profiles::Web() {
    // Built once, on the first call, and shared by all callers through the const reference.
    static const SerializerOptions options = [] {
        SerializerOptions o;
        o.Naming = NamingPolicy::CamelCase;
        o.CaseInsensitiveNames = true;
        o.NumbersFromStrings = true;
        return o;
    }();
    return options;
}

const SerializerOptions& Profiles::Strict() {
    static const SerializerOptions options = [] {
        SerializerOptions o;
        o.Naming = NamingPolicy::CamelCase;
        return o;
    }();
    return options;
}

} // namespace vt::json
