#pragma once

// "/iterate <form> <goal>": a short improvement loop over one form. Each round the agent edits the
// form (draft), the form is rendered (render) and a model judges the picture against the goal
// (critique); the critique is the next round's instruction, until it says the goal is reached or the
// rounds run out. Progress streams as tool activity, the renders with their pictures.

#include "Chat/Runtime/Application/ChatStreamer.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel::Chat::Application {

struct IterateCritique {
    std::string Text;
    bool Done = false;
};

class IterateLoop {
public:
    using Draft = std::function<vt::Task<std::string>(std::string prompt, vt::CancellationToken)>;
    // A draft read as the agent's own stream: its text is the draft's reply, and a question it puts
    // (a tool that needs the user's approval) is passed on in the loop's stream for the pane to settle
    // or ask, while the draft waits for the answer.
    using DraftStream = std::function<vt::AsyncGenerator<ChatDelta>(std::string prompt, vt::CancellationToken)>;
    using Render =
        std::function<vt::Task<std::optional<std::vector<uint8_t>>>(std::string form, vt::CancellationToken)>;
    using Critique = std::function<vt::Task<IterateCritique>(std::string goal, std::vector<uint8_t> png,
                                                             vt::CancellationToken)>;

    IterateLoop(Draft draft, Render render, Critique critique, int32_t roundLimit);
    IterateLoop(DraftStream draft, Render render, Critique critique, int32_t roundLimit);

    // Lazy: nothing runs until the stream is read; one operation at a time.
    vt::AsyncGenerator<ChatDelta> RunAsync(std::string form, std::string goal,
                                           vt::CancellationToken cancellation = {}) const;

    // The instruction of one round; the critique sentence only after a first round.
    static std::string Prompt(const std::string& form, const std::string& goal,
                              const std::string& lastCritique);

private:
    DraftStream m_draft;
    Render m_render;
    Critique m_critique;
    int32_t m_roundLimit;
};

} // namespace Vantrel::Chat::Application
