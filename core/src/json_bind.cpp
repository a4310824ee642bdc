/*
 * Helpers for binding JSON to typed members: matching names, reading numbers from text, and
 * raising errors that say where in the document they arose. A position is a chain of Path steps
 * linked to their parents, turned into text such as $.items[3] only when an error is thrown. The
 * number parsers answer unusable text with an empty optional, leaving the error to the caller.
 */
#include "vt/json_bind.h"

#include <charconv>
#include <cmath>

#include <fmt/format.h>

namespace vt::json::detail {

namespace {

// Bytes from 0x80 up count as plain, so UTF-8 letters keep the dotted form in a path; an empty
// name does not and renders as [''].
bool IsPlainName(std::string_view name) {
    if (name.empty()) return false;
    for (char c : name) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                     static_cast<unsigned char>(c) >= 0x80;
        if (!plain) return false;
    }
    return true;
}

char AsciiUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
    }
    return true;
}

} // namespace

// Goes through the shortest decimal text that reads back as the same float. Plain widening would
// turn 0.1f into 0.10000000149011612; by way of "0.1" it becomes the double 0.1.
double ShortestFloat(float value) {
    if (!std::isfinite(value)) return static_cast<double>(value);
    char text[64];
    const auto written = std::to_chars(text, text + sizeof text, value);
    double shortest = 0;
    std::from_chars(text, written.ptr, shortest);
    return shortest;
}

std::string RenderPath(const Path& path) {
    std::vector<const Path*> chain;
    // Steps link only upwards, so they are gathered innermost first and walked in reverse below.
    // The root, having no Parent, adds nothing beyond the "$".
    for (const Path* p = &path; p && p->Parent; p = p->Parent)
        chain.push_back(p);
    std::string text = "$";
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const Path& step = **it;
        if (step.Index >= 0) {
            text += fmt::format("[{}]", step.Index);
        } else if (IsPlainName(step.Name)) {
            text += '.';
            text += step.Name;
        } else {
            text += "['";
            text += step.Name;
            text += "']";
        }
    }
    return text;
}

void ThrowCannotConvert(std::string_view typeName, const Path& path) {
    throw JsonException(fmt::format("The JSON value could not be converted to {}.", typeName),
                        RenderPath(path), std::nullopt, std::nullopt);
}

void ThrowUnknownMember(std::string_view name, std::string_view typeName, const Path& path) {
    throw JsonException(
        fmt::format("The JSON property '{}' could not be mapped to any .NET member contained in type '{}'.",
                    name, typeName),
        RenderPath(path), std::nullopt, std::nullopt);
}

void ThrowDuplicateMember(std::string_view name, std::string_view typeName, const Path& path) {
    throw JsonException(
        fmt::format("Duplicate property '{}' encountered during deserialization of type '{}'.", name,
                    typeName),
        RenderPath(path), std::nullopt, std::nullopt);
}

// Call only while an exception is being handled: the bare throw raises it again to sort it by
// type, and with none active the program terminates. Types not listed here pass through unchanged.
void RethrowWithPath(const Path& path, std::string_view typeName) {
    try {
        throw;
    } catch (const JsonException& error) {
        // An error that already carries a path keeps it, so an outer level does not replace the
        // position.
        if (!error.Path().empty()) throw;
        throw JsonException(error.Message(), RenderPath(path), std::nullopt, std::nullopt,
                            std::current_exception());
    } catch (const FormatException&) {
    } catch (const InvalidOperationException&) {
    } catch (const ArgumentException&) {
    } catch (const ArithmeticException&) {
    } catch (const KeyNotFoundException&) {
    }
    // The listed types end up here. Their handler has ended, but the caller's is still active, so
    // current_exception still yields the original.
    throw JsonException(fmt::format("The JSON value could not be converted to {}.", typeName),
                        RenderPath(path), std::nullopt, std::nullopt, std::current_exception());
}

void CheckDepth(const SerializerOptions& options, const Path& path) {
    int32_t limit = options.MaxDepth > 0 ? options.MaxDepth : ReaderOptions::DefaultMaxDepth;
    // With a limit of 64, depth 63 passes and depth 64 throws.
    if (path.Depth >= limit) {
        throw JsonException(fmt::format("The maximum configured depth of {} has been exceeded.", limit),
                            RenderPath(path), std::nullopt, std::nullopt);
    }
}

// Tries the caller's guess first, which spares the search when it is right. Exact matches go
// before those differing in case: with names "id" and "ID", the text "ID" gives 1 even when case
// is ignored.
int FindMember(std::span<const std::string> names, std::string_view name, bool ignoreCase, int expected) {
    if (expected >= 0 && static_cast<size_t>(expected) < names.size() && names[static_cast<size_t>(expected)] == name)
        return expected;
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i] == name) return static_cast<int>(i);
    }
    if (ignoreCase) {
        for (size_t i = 0; i < names.size(); ++i) {
            if (EqualsIgnoreCase(names[i], name)) return static_cast<int>(i);
        }
    }
    return -1;
}

std::optional<std::string_view> NumberTextOf(const Value& json, const SerializerOptions& options) {
    if (json.ValueKind() == JsonValueKind::Number) return std::string_view(json.GetNumberText());
    if (json.ValueKind() == JsonValueKind::String && options.NumbersFromStrings) {
        const auto& text = json.GetString();
        if (IsNumberText(text)) return std::string_view(text);
    }
    return std::nullopt;
}

std::optional<int64_t> ParseInt64(std::string_view text) {
    int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be used up: "12.0" and "1e3" stop early and give nothing, as does a
    // number beyond 64 bits.
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<uint64_t> ParseUInt64(std::string_view text) {
    // "-0" is an integral JSON number too.
    if (text == "-0") return 0;
    uint64_t value = 0;
    // For an unsigned type from_chars takes no minus sign, so "-1" is refused here.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<double> ParseDouble(std::string_view text) {
    double value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The finite check turns away "inf" and "nan", which from_chars accepts.
    if (error != std::errc{} || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Each name of a combined value is converted by itself: "ReadOnly, Hidden" becomes "readOnly,
// hidden".
std::string CamelCaseEnumText(std::string_view text) {
    std::string result;
    while (true) {
        auto comma = text.find(", ");
        result += ToCamelCase(text.substr(0, comma));
        if (comma == std::string_view::npos) break;
        result += ", ";
        text.remove_prefix(comma + 2);
    }
    return result;
}

} // namespace vt::json::detail
