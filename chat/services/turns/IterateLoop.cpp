/*
 * Runs draft, render and critique in turn for a limited number of rounds and reports each step as
 * a delta. Both constructors end in the one that takes a streamed draft, so Run deals with a
 * single kind. Each critique's text goes through Prompt into the next round's draft. The stream
 * closes with a text marked "stop" when the goal is reached or the rounds run out, and with a
 * failed activity when a draft throws or no picture comes back.
 */
#include "Chat/Runtime/Application/IterateLoop.h"

#include "Chat/Runtime/Agents/SolutionToolset.h"

#include "vt/exception.h"

namespace Vantrel::Chat::Application {

namespace {

std::string Trimmed(const std::string& text) {
    const char* space = " \t\r\n\f\v";
    size_t first = text.find_first_not_of(space);
    if (first == std::string::npos) return "";
    // The last position exists because the first was found: "  ok " gives first 2, last 3 and a
    // length of 2.
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

// Progress goes out as a tool event with no text, so it stays apart from the answer; the image is
// empty for steps without a picture.
ChatDelta Activity(std::string name, std::string detail, ChatToolPhase phase,
                   std::vector<uint8_t> image = {}) {
    ChatDelta delta;
    delta.Tool = ChatToolEvent{.Name = std::move(name),
                               .Detail = std::move(detail),
                               .Phase = phase,
                               .ImagePng = vt::ReadOnlyList<uint8_t>(std::move(image))};
    return delta;
}

ChatDelta FinalText(std::string text) {
    ChatDelta delta;
    delta.TextDelta = std::move(text);
    delta.FinishReason = "stop";
    return delta;
}

// A draft that answers with its text alone, as a stream of that one text.
vt::AsyncGenerator<ChatDelta> TextStream(IterateLoop::Draft draft, std::string prompt,
                                         vt::CancellationToken cancellation) {
    ChatDelta text;
    text.TextDelta = co_await draft(std::move(prompt), cancellation);
    co_yield text;
}

// Copies of the loop's functions, kept in Run's coroutine frame so that the stream doesn't depend
// on the IterateLoop that started it.
struct Operations {
    IterateLoop::DraftStream draft;
    IterateLoop::Render render;
    IterateLoop::Critique critique;
    int32_t limit;
};

// One pass of the loop is one round, strictly in the order draft, render, critique. With a limit
// of zero or less no round runs and only the closing text comes.
vt::AsyncGenerator<ChatDelta> Run(Operations operations, std::string form, std::string goal,
                                  vt::CancellationToken cancellation) {
    std::string lastCritique;
    for (int32_t round = 1; round <= operations.limit; ++round) {
        // The draft's start and its outcome carry the same label, such as "iterate 2/3".
        const std::string label = "iterate " + std::to_string(round) + "/" + std::to_string(operations.limit);
        co_yield Activity(label, "drafting — " + goal, ChatToolPhase::Started);
        // Set only once the draft stream has ended, so an empty reply still counts as a reply,
        // while the partial text of a draft that throws is dropped.
        std::optional<std::string> reply;
        std::string failure;
        try {
            std::string text;
            auto draft = operations.draft(IterateLoop::Prompt(form, goal, lastCritique), cancellation);
            auto it = draft.GetAsyncEnumerator();
            while (co_await it.MoveNextAsync()) {
                const ChatDelta& delta = it.Current();
                if (delta.TextDelta) text += *delta.TextDelta;
                // The draft's text is collected and shown when complete, but a question has to go
                // out at once. It travels in a delta of its own, without the text or tool data
                // that came with it.
                if (delta.Approval) {
                    ChatDelta question;
                    question.Approval = delta.Approval;
                    co_yield question;
                }
            }
            reply = std::move(text);
        } catch (const std::exception& error) {
            // C++ allows no co_yield inside a catch handler, so the message is kept and reported
            // after it.
            failure = error.what();
        }
        if (!reply) {
            co_yield Activity(label, "draft failed: " + failure, ChatToolPhase::Failed);
            co_return;
        }
        co_yield Activity(label, Trimmed(*reply), ChatToolPhase::Completed);

        auto image = co_await operations.render(form, cancellation);
        const std::string renderLabel = "render " + std::to_string(round);
        // Without a picture the critique has nothing to judge, and the steps below dereference the
        // image.
        if (!image) {
            co_yield Activity(renderLabel, "render unavailable — stopping the loop", ChatToolPhase::Failed);
            co_return;
        }
        // The picture is copied into the delta, because the critique still needs it.
        co_yield Activity(renderLabel, form + " after round " + std::to_string(round),
                          ChatToolPhase::Completed, *image);

        auto critique = co_await operations.critique(goal, *image, cancellation);
        co_yield Activity("critique " + std::to_string(round), Trimmed(critique.Text),
                          ChatToolPhase::Completed);
        if (critique.Done) {
            co_yield FinalText("Goal reached in " + std::to_string(round) +
                               (round == 1 ? " round: " : " rounds: ") + Trimmed(critique.Text));
            co_return;
        }
        // Replaces the earlier critique rather than adding to it: round 3 hears only what round
        // 2's critique said.
        lastCritique = critique.Text;
    }
    co_yield FinalText("Stopped after " + std::to_string(operations.limit) +
                       " rounds without full convergence. Last critique: " + Trimmed(lastCritique) +
                       " — review the final render and iterate again or take over manually.");
}

} // namespace

// An empty draft is passed on as an empty DraftStream so that the null check in the other
// constructor sees it. Wrapped in the lambda it would look like a valid function and fail only
// when called.
IterateLoop::IterateLoop(Draft draft, Render render, Critique critique, int32_t roundLimit)
    : IterateLoop(draft ? DraftStream([draft](std::string prompt, vt::CancellationToken cancellation) {
                      return TextStream(draft, std::move(prompt), cancellation);
                  })
                        : DraftStream(),
                  std::move(render), std::move(critique), roundLimit) {}

IterateLoop::IterateLoop(DraftStream draft, Render render, Critique critique, int32_t roundLimit)
    : m_draft(std::move(draft)), m_render(std::move(render)), m_critique(std::move(critique)),
      m_roundLimit(roundLimit) {
    // The checks read the members, since the parameters have already been moved from.
    if (!m_draft) throw vt::ArgumentNullException("draft");
    if (!m_render) throw vt::ArgumentNullException("render");
    if (!m_critique) throw vt::ArgumentNullException("critique");
}

vt::AsyncGenerator<ChatDelta> IterateLoop::RunAsync(std::string form, std::string goal,
                                                    vt::CancellationToken cancellation) const {
    return Run(Operations{m_draft, m_render, m_critique, m_roundLimit}, std::move(form), std::move(goal),
               cancellation);
}

std::string IterateLoop::Prompt(const std::string& form, const std::string& goal,
                                const std::string& lastCritique) {
    std::string prompt = "Goal for the form at '" + SolutionToolset::NormalizeFormPath(form) +
                         "' (edit ONLY this file): " + goal + ".";
    // Empty in the first round, and also after a critique that came without text; the prompt then
    // asks for the goal alone.
    if (!lastCritique.empty())
        prompt += " The previous round's critique said: " + lastCritique + ". Fix exactly that.";
    return prompt +
           " Make the edits with your tools now, then reply with one sentence describing what you changed.";
}

} // namespace Vantrel::Chat::Application
