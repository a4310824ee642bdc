/*
 * Reads single members out of a tool call's JSON arguments and rebuilds those arguments with one
 * value per name. The readers share one pattern: anything but an object, a missing member or an
 * unsuitable kind gives nullopt instead of an exception of their own, and the caller picks the
 * fallback, as TextOrEmpty does.
 */
#include "Chat/Runtime/Agents/ToolArguments.h"

#include <map>

namespace Vantrel::Chat::ToolArguments {

using vt::json::JsonValueKind;

std::optional<std::string> Text(const vt::json::Value& arguments, std::string_view name) {
    if (arguments.ValueKind() != JsonValueKind::Object) return std::nullopt;
    const vt::json::Value* value = arguments.TryGetProperty(name);
    if (!value) return std::nullopt;
    switch (value->ValueKind()) {
    case JsonValueKind::String:
        return value->GetString();
    case JsonValueKind::Number:
    case JsonValueKind::True:
    case JsonValueKind::False:
        return value->GetRawText();
    default:
        return std::nullopt;
    }
}

std::string TextOrEmpty(const vt::json::Value& arguments, std::string_view name) {
    return Text(arguments, name).value_or(std::string());
}

std::optional<bool> Boolean(const vt::json::Value& arguments, std::string_view name) {
    if (arguments.ValueKind() != JsonValueKind::Object) return std::nullopt;
    const vt::json::Value* value = arguments.TryGetProperty(name);
    if (!value) return std::nullopt;
    if (value->ValueKind() == JsonValueKind::True) return true;
    if (value->ValueKind() == JsonValueKind::False) return false;
    // Booleans sent as strings count only in exact lower case: "true" is accepted, while "True",
    // "1" and the number 1 read as absent.
    if (value->ValueKind() == JsonValueKind::String) {
        if (value->GetString() == "true") return true;
        if (value->GetString() == "false") return false;
    }
    return std::nullopt;
}

std::optional<int32_t> Integer(const vt::json::Value& arguments, std::string_view name) {
    if (arguments.ValueKind() != JsonValueKind::Object) return std::nullopt;
    const vt::json::Value* value = arguments.TryGetProperty(name);
    // Stricter than Boolean: a number in quotes, such as "5", reads as absent.
    if (!value || value->ValueKind() != JsonValueKind::Number) return std::nullopt;
    return value->TryGetInt32();
}

vt::json::Value OnePerName(const vt::json::Value& arguments) {
    using vt::json::Value;
    switch (arguments.ValueKind()) {
    case JsonValueKind::Object: {
        const auto members = arguments.EnumerateObject();
        // Later assignments overwrite earlier ones, leaving each name with its last value. The
        // pointers lead into members, which must outlive this map.
        std::map<std::string_view, const Value*> last;
        for (const auto& member : members)
            last[member.Name] = &member.Value;
        Value kept = Value::Object();
        for (const auto& member : members) {
            // Erasing a name once it is written makes its later repeats miss here. With
            // {"a":1,"b":2,"a":3}, the first a writes 3, b writes 2 and the second a is skipped,
            // giving {"a":3,"b":2}.
            auto found = last.find(member.Name);
            if (found == last.end()) continue;
            kept.Add(member.Name, OnePerName(*found->second));
            last.erase(found);
        }
        return kept;
    }
    case JsonValueKind::Array: {
        Value items = Value::Array();
        for (const auto& item : arguments.EnumerateArray())
            items.Push(OnePerName(item));
        return items;
    }
    default:
        return arguments;
    }
}

bool IsBlank(const std::optional<std::string>& text) {
    // Absence is tested first, so the dereference only happens on a present text. An empty text
    // finds no character and so counts as blank.
    return !text || text->find_first_not_of(" \t\r\n\f\v") == std::string::npos;
}

} // namespace Vantrel::Chat::ToolArguments
