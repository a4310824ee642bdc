/*
 * Turns a tool spec and a body that yields text into a descriptor whose function awaits that text
 * on each call and wraps it as tool output. The other functions register a clock, build parameters
 * and format text; none of them keeps state between calls.
 */
#include "Chat/Runtime/Agents/ModuleTools.h"

#include "vt/clock.h"

#include <algorithm>
#include <cctype>

namespace Vantrel::Chat::ModuleTools {

AgentToolDescriptor Descriptor(ToolSpec spec, TextBody body) {
    // Name and Description are copied because the descriptor below still moves them out of spec;
    // only Parameters, not needed again, is moved here.
    auto function = std::make_shared<ToolFunction>(
        spec.Name, spec.Description, std::move(spec.Parameters),
        [body = std::move(body)](const vt::json::Value& arguments, vt::CancellationToken cancellation) {
            // The task comes in as a parameter, not a capture, so the coroutine frame owns it. A
            // capture would die with this temporary lambda while the coroutine may still be
            // suspended.
            return [](vt::Task<std::string> text) -> vt::Task<ToolOutput> {
                co_return ToolOutput::FromText(co_await text);
            }(body(arguments, cancellation));
        });
    return AgentToolDescriptor{.Name = std::move(spec.Name),
                               .Description = std::move(spec.Description),
                               .Risk = std::move(spec.Risk),
                               .Implementation = std::move(function),
                               .ApprovalQuestion = std::move(spec.ApprovalQuestion),
                               .DefaultEnabled = spec.DefaultEnabled,
                               .Destructive = spec.Destructive};
}

void AddSystemClock(vt::ServiceCollection& services) {
    // The process-wide clock is not the container's to dispose: an owner-less handle on it.
    services.TryAddSingleton<vt::TimeProvider>(std::shared_ptr<vt::TimeProvider>(
        std::shared_ptr<void>(), const_cast<vt::TimeProvider*>(&vt::TimeProvider::System())));
}

ToolParameter Required(std::string name, std::string type) {
    return ToolParameter{.Name = std::move(name), .Type = std::move(type), .Required = true};
}

ToolParameter Optional(std::string name, std::string type) {
    return ToolParameter{.Name = std::move(name), .Type = std::move(type), .Required = false};
}

std::string Universal(const vt::DateTimeOffset& at) {
    // The literal Z holds because the time is converted to UTC first: 14:30:00 at +02:00 prints as
    // 12:30:00Z.
    return vt::ToString(at.UtcDateTime(), "yyyy-MM-dd HH:mm:ss", vt::CultureInfo::InvariantCulture()) + "Z";
}

std::string JoinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) {
        if (!text.empty()) text += "\n";
        text += line;
    }
    return text;
}

std::string Options(const std::vector<std::string>& names) {
    std::string text;
    // Taken by value, so lowering the case leaves the caller's list unchanged.
    for (auto name : names) {
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        if (!text.empty()) text += ", ";
        text += name;
    }
    return text;
}

} // namespace Vantrel::Chat::ModuleTools
