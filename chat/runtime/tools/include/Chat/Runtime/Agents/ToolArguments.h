#pragma once

// Reading a tool call's arguments. The model sends one JSON object; a parameter it left out, sent as
// null or sent with the wrong type reads as absent, so each tool decides what absent means.

#include "vt/json.h"

#include <optional>
#include <string>
#include <string_view>

namespace Vantrel::Chat::ToolArguments {

// The member as text when it is a JSON string; a number or a boolean as its JSON text.
std::optional<std::string> Text(const vt::json::Value& arguments, std::string_view name);
// Text, or the empty text when absent.
std::string TextOrEmpty(const vt::json::Value& arguments, std::string_view name);
std::optional<bool> Boolean(const vt::json::Value& arguments, std::string_view name);
std::optional<int32_t> Integer(const vt::json::Value& arguments, std::string_view name);

// The arguments as every tool reads them and as a remembered approval is keyed: of a repeated name, at
// any depth, only the last value, in the place the name first took. A call is made, shown and approved
// with this one object, so a server that would read a repeated name's first value never sees one.
vt::json::Value OnePerName(const vt::json::Value& arguments);

// Blank: absent, empty or white space only.
bool IsBlank(const std::optional<std::string>& text);

} // namespace Vantrel::Chat::ToolArguments
