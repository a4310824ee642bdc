#pragma once

// What the modules' tool sources share: a descriptor from a text-returning body, the body of a
// tool of one text argument, the parameter forms, the universal time form the tools print, and the lenient reading of an enumeration that a
// model may name in any letter case or by its number.

#include "Chat/Runtime/Agents/IAgentToolSource.h"
#include "Chat/Runtime/Agents/ToolArguments.h"

#include "vt/datetime.h"
#include "vt/enum.h"
#include "vt/services.h"
#include "vt/task.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel::Chat::ModuleTools {

using TextBody =
    std::function<vt::Task<std::string>(const vt::json::Value& arguments, vt::CancellationToken)>;

struct ToolSpec {
    std::string Name;
    std::string Description;
    std::string Risk;
    bool DefaultEnabled = false;
    std::optional<std::string> ApprovalQuestion;
    std::vector<ToolParameter> Parameters;
    // A call cannot be undone or reaches outside.
    bool Destructive = false;
};

AgentToolDescriptor Descriptor(ToolSpec spec, TextBody body);

// The body of a tool whose one argument is a text: the call gets the argument's text, empty when the
// model sent none, and answers what run answers.
template <class Ports>
TextBody WithText(Ports ports, std::string argument,
                  vt::Task<std::string> (*run)(Ports, std::string, vt::CancellationToken)) {
    return [ports = std::move(ports), argument = std::move(argument), run](const vt::json::Value& arguments,
                                                                           vt::CancellationToken cancellation) {
        return run(ports, ToolArguments::TextOrEmpty(arguments, argument), cancellation);
    };
}

// The system clock as the container's time provider, unless one is registered.
void AddSystemClock(vt::ServiceCollection& services);

ToolParameter Required(std::string name, std::string type = "string");
ToolParameter Optional(std::string name, std::string type = "string");

// "yyyy-MM-dd HH:mm:ss" then "Z", in UTC.
std::string Universal(const vt::DateTimeOffset& at);
std::string JoinLines(const std::vector<std::string>& lines);
// The member names in declaration order, lower case, joined with ", ".
std::string Options(const std::vector<std::string>& names);

// A member by name (any case) or by number; only a defined member counts.
template <vt::DescribedEnum E> std::optional<E> ParseMember(std::string_view text) {
    auto value = vt::EnumTryParse<E>(text, true);
    if (!value || !vt::IsDefined(*value)) return std::nullopt;
    return value;
}

template <vt::DescribedEnum E> std::string OptionsOf() {
    std::vector<std::string> names;
    for (E value : vt::EnumValues<E>())
        names.push_back(vt::EnumName(value));
    return Options(names);
}

} // namespace Vantrel::Chat::ModuleTools
