#pragma once

// Small readers over the JSON document model that the parts of the record form contract share.

#include "vt/json.h"

#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

namespace Vantrel::Markup::RecordFormJson {

using vt::json::JsonValueKind;
using vt::json::Value;

inline bool IsObject(const Value* value) {
    return value && value->ValueKind() == JsonValueKind::Object;
}
inline bool IsArray(const Value* value) {
    return value && value->ValueKind() == JsonValueKind::Array;
}

// Touching the members of a value that is not an object is the DOM's wrong-kind error, which fails
// Parse: the elements of the contract's arrays of tabs, sections and fields must be objects.
inline const Value& RequireObject(const Value& value) {
    (void)value.EnumerateObject();
    return value;
}

// A value as text: a string as is, true and false as "True" and "False", null as empty text, a
// number, array or object as its JSON text.
inline std::string AsText(const Value& value) {
    switch (value.ValueKind()) {
    case JsonValueKind::String:
        return value.GetString();
    case JsonValueKind::True:
        return "True";
    case JsonValueKind::False:
        return "False";
    case JsonValueKind::Null:
    case JsonValueKind::Undefined:
        return {};
    default:
        return value.GetRawText();
    }
}

// A string as is, any other value as its JSON text.
inline std::string Brief(const Value& value) {
    return value.ValueKind() == JsonValueKind::String ? value.GetString() : value.GetRawText();
}

inline std::string Indexed(std::string_view path, std::string_view name, size_t index) {
    std::string at(path);
    if (!at.empty()) at += '.';
    at += name;
    at += '[';
    at += std::to_string(index);
    at += ']';
    return at;
}

// A width in whole pixels for a sentence, halves away from zero. A contract's widths may be any float,
// far past what an integer type holds, so the digits are the float's own (adding 0.0 turns a rounded
// -0 into 0).
inline std::string WholeNumber(float value) {
    char digits[64];
    const double whole = std::round(static_cast<double>(value)) + 0.0;
    const auto end = std::to_chars(digits, digits + sizeof digits, whole, std::chars_format::fixed, 0);
    return std::string(digits, end.ptr);
}

} // namespace Vantrel::Markup::RecordFormJson
