/*
 * Builds a streamer that chooses by the latest user message between the improvement loop, a usage
 * text and the inner streamer.
 */
#include "Chat/Runtime/Application/IterateRouting.h"

#include <cctype>

namespace Vantrel::Chat::Application {

namespace {

// The closing space is part of the match, so a bare "/iterate" or "/iterated x" goes to the inner
// streamer.
constexpr std::string_view Command = "/iterate ";

std::string Trimmed(std::string_view text) {
    const char* space = " \t\r\n\f\v";
    size_t first = text.find_first_not_of(space);
    if (first == std::string_view::npos) return "";
    return std::string(text.substr(first, text.find_last_not_of(space) - first + 1));
}

bool IsCommand(const std::string& text) {
    if (text.size() < Command.size()) return false;
    // Letter case is ignored. The cast matters because std::tolower is undefined for negative
    // values, which bytes outside ASCII can be.
    for (size_t i = 0; i < Command.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != Command[i]) return false;
    return true;
}

vt::AsyncGenerator<ChatDelta> Usage() {
    ChatDelta delta;
    delta.TextDelta =
        "Usage: `/iterate <form> <goal>` — e.g. `/iterate login give the buttons consistent spacing`";
    delta.FinishReason = "stop";
    co_yield delta;
}

} // namespace

ChatStreamer IterateRouting::Wrap(std::shared_ptr<const IterateLoop> loop, ChatStreamer inner) {
    return [loop, inner](ChatRequest request,
                         vt::CancellationToken cancellation) -> vt::AsyncGenerator<ChatDelta> {
        std::string text;
        // Runs to the end without a break, so the last user message wins.
        for (const auto& message : request.Messages)
            if (message.Role == ChatRole::User) text = message.Text;
        if (!IsCommand(text)) return inner(std::move(request), cancellation);
        std::string rest = Trimmed(std::string_view(text).substr(Command.size()));
        // "/iterate login  wider buttons" gives the form "login" and the goal "wider buttons". As
        // rest is already trimmed, a space in it has something after it, so the goal can't be
        // empty.
        size_t space = rest.find(' ');
        if (space == std::string::npos) return Usage();
        return loop->RunAsync(rest.substr(0, space), Trimmed(std::string_view(rest).substr(space + 1)),
                              cancellation);
    };
}

} // namespace Vantrel::Chat::Application
