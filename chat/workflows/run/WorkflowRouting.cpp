/*
 * Puts a `/workflow <name> <input>` command in front of an ordinary chat streamer. Wrap returns a
 * streamer that looks at the request's last user text: a command goes to Route, anything else to
 * the inner streamer with the request intact. Route fetches the workflow list anew for each
 * command, picks one by name and relays its run's deltas, or answers with a single closing
 * sentence when there is nothing to run.
 */
#include "Chat/Runtime/Agents/WorkflowRouting.h"

#include "Chat/Runtime/Agents/RunSupport.h"

#include "vt/encoding.h"
#include "vt/text.h"

namespace Vantrel::Chat::Agents {
namespace {

constexpr std::string_view Command = "/workflow ";

// The command's whole answer: one sentence that closes the stream. Made as a local before it is
// yielded, since g++ 12 mishandles aggregate temporaries inside co_yield.
ChatDelta Answer(std::string text) {
    ChatDelta delta;
    delta.TextDelta = std::move(text);
    delta.FinishReason = "stop";
    return delta;
}

// The length test comes first because it guards the indexing. The slash and the space must match
// exactly, the word between them in any case: "/Workflow x" is a command, while "/workflow"
// without a trailing space goes to the inner streamer.
bool IsCommand(std::string_view text) {
    return text.size() >= Command.size() && text[0] == '/' && text[Command.size() - 1] == ' ' &&
           vt::text::EqualsIgnoreCase(text.substr(1, Command.size() - 2),
                                      Command.substr(1, Command.size() - 2));
}

vt::AsyncGenerator<ChatDelta> Routed(ChatRequest request, vt::CancellationToken cancellation,
                                     WorkflowRouting::Lister list, WorkflowRouting::Runner run,
                                     ChatStreamer inner) {
    // Copied out before the request is moved into the inner streamer.
    const std::string text = RunSupport::LastUserText(request);
    auto stream = IsCommand(text)
                      ? WorkflowRouting::Route(vt::text::Trim(std::string_view(text).substr(Command.size())),
                                               list, run, cancellation)
                      : inner(std::move(request), cancellation);
    auto it = stream.GetAsyncEnumerator();
    while (co_await it.MoveNextAsync())
        co_yield std::move(it.Current());
}

} // namespace

ChatStreamer WorkflowRouting::Wrap(Lister list, Runner run, ChatStreamer inner) {
    // Routed takes its arguments by value, so the stream holds its own copies and does not depend
    // on this closure while it is read.
    return [list = std::move(list), run = std::move(run),
            inner = std::move(inner)](ChatRequest request, vt::CancellationToken cancellation) {
        return Routed(std::move(request), cancellation, list, run, inner);
    };
}

// The name must end at the end of the text or at white space: "report" matches "Report sales" but
// not "reports". Decoding UTF-8 lets a multi-byte space count too.
bool WorkflowRouting::Matches(std::string_view text, std::string_view name) {
    if (text.size() < name.size() || !vt::text::StartsWithIgnoreCase(text, name)) return false;
    if (text.size() == name.size()) return true;
    size_t pos = name.size();
    return vt::text::IsWhiteSpace(vt::encoding::DecodeUtf8(text, pos));
}

vt::AsyncGenerator<ChatDelta> WorkflowRouting::Route(std::string rest, Lister list, Runner run,
                                                     vt::CancellationToken cancellation) {
    std::vector<WorkflowChoice> choices = co_await list(cancellation);
    if (choices.empty()) {
        ChatDelta only =
            Answer("There are no saved workflows yet. Draw one on the Workflows page and save it, then "
                   "run it with `/workflow <name> <input>`.");
        co_yield std::move(only);
        co_return;
    }
    const WorkflowChoice* picked = nullptr;
    // The longest match wins: with "Report" and "Report Weekly" saved, "report weekly sales" runs
    // the second with input "sales". On equal lengths the earlier one stays. Nameless choices are
    // skipped, since an empty name would match an empty command. The pointer stays valid because
    // choices is not changed afterwards.
    for (const auto& choice : choices)
        if (!choice.Name.empty() && Matches(rest, choice.Name) &&
            (!picked || choice.Name.size() > picked->Name.size()))
            picked = &choice;
    if (!picked) {
        // Every choice, a nameless one too (as an empty entry between its separators).
        std::string names;
        for (size_t i = 0; i < choices.size(); ++i)
            names += (i > 0 ? ", " : "") + choices[i].Name;
        ChatDelta only =
            Answer("No workflow matches that. Try one of: " + names + ". Usage: `/workflow <name> <input>`.");
        co_yield std::move(only);
        co_return;
    }
    const std::string input = vt::text::Trim(std::string_view(rest).substr(picked->Name.size()));
    auto it = run(picked->Id, input, cancellation).GetAsyncEnumerator();
    while (co_await it.MoveNextAsync())
        co_yield std::move(it.Current());
}

} // namespace Vantrel::Chat::Agents
