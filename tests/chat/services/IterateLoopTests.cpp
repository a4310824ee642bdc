#include "Chat/Runtime/Application/IterateRouting.h"
#include "Chat/Data/ChatApproval.h"

#include "vt/exception.h"

#include <gtest/gtest.h>

namespace Vantrel::Chat::Application {
namespace {

struct Script {
    std::vector<std::string> prompts;
    std::vector<std::string> rendered;
    std::vector<IterateCritique> critiques;
    bool noImage = false;
    bool draftFails = false;
    int32_t critiqued = 0;
};

std::shared_ptr<IterateLoop> LoopOver(std::shared_ptr<Script> script, int32_t limit = 3) {
    return std::make_shared<IterateLoop>(
        [script](std::string prompt, vt::CancellationToken) -> vt::Task<std::string> {
            script->prompts.push_back(prompt);
            if (script->draftFails) throw vt::InvalidOperationException("model unreachable");
            co_return "  Spaced the buttons.  ";
        },
        [script](std::string form, vt::CancellationToken) -> vt::Task<std::optional<std::vector<uint8_t>>> {
            script->rendered.push_back(form);
            if (script->noImage) co_return std::nullopt;
            co_return std::vector<uint8_t>{0x89, 0x50, 1};
        },
        [script](std::string, std::vector<uint8_t>, vt::CancellationToken) -> vt::Task<IterateCritique> {
            co_return script->critiques.at(static_cast<size_t>(script->critiqued++));
        },
        limit);
}

std::vector<ChatDelta> ReadAll(vt::AsyncGenerator<ChatDelta> stream) {
    return [](vt::AsyncGenerator<ChatDelta> s) -> vt::Task<std::vector<ChatDelta>> {
        std::vector<ChatDelta> all;
        auto it = s.GetAsyncEnumerator();
        while (co_await it.MoveNextAsync())
            all.push_back(it.Current());
        co_return all;
    }(std::move(stream))
                                                      .GetResult();
}

// One line per delta: "name|detail|phase" for activity, "text:" + the text for the final one.
std::vector<std::string> Shape(const std::vector<ChatDelta>& deltas) {
    std::vector<std::string> lines;
    for (const auto& d : deltas) {
        if (d.Tool)
            lines.push_back(d.Tool->Name + "|" + d.Tool->Detail + "|" +
                            std::to_string(static_cast<int>(d.Tool->Phase)) +
                            (d.Tool->ImagePng.empty() ? "" : "|image"));
        else
            lines.push_back("text:" + d.TextDelta.value_or("") + "|" + d.FinishReason.value_or(""));
    }
    return lines;
}

ChatRequest Asking(std::vector<std::string> userTexts) {
    ChatRequest request{.Model = "m"};
    std::vector<ChatMessage> messages;
    for (auto& text : userTexts) {
        messages.push_back({.Role = ChatRole::User, .Text = text});
        messages.push_back({.Role = ChatRole::Assistant, .Text = "ok"});
    }
    messages.pop_back();
    request.Messages = vt::ReadOnlyList<ChatMessage>(std::move(messages));
    return request;
}

ChatStreamer Agent(std::shared_ptr<int> calls) {
    return [calls](ChatRequest, vt::CancellationToken) -> vt::AsyncGenerator<ChatDelta> {
        ++*calls;
        ChatDelta delta;
        delta.TextDelta = "agent";
        delta.FinishReason = "stop";
        co_yield delta;
    };
}

TEST(IterateLoopTest, RoundsRunUntilTheCritiqueIsDoneOrTheLimit) {
    auto script = std::make_shared<Script>();
    script->critiques = {{"  Buttons still uneven. ", false}, {"Looks right.", true}};
    auto deltas = ReadAll(LoopOver(script)->RunAsync("login", "even spacing"));
    EXPECT_EQ(Shape(deltas), (std::vector<std::string>{
                                 "iterate 1/3|drafting — even spacing|0", "iterate 1/3|Spaced the buttons.|1",
                                 "render 1|login after round 1|1|image", "critique 1|Buttons still uneven.|1",
                                 "iterate 2/3|drafting — even spacing|0", "iterate 2/3|Spaced the buttons.|1",
                                 "render 2|login after round 2|1|image", "critique 2|Looks right.|1",
                                 "text:Goal reached in 2 rounds: Looks right.|stop"}));
    ASSERT_EQ(script->prompts.size(), 2u);
    EXPECT_EQ(script->prompts[0],
              "Goal for the form at 'Forms/login.form.json' (edit ONLY this file): even spacing. "
              "Make the edits with your tools now, then reply with one sentence describing what "
              "you changed.");
    EXPECT_NE(script->prompts[1].find(
                  " The previous round's critique said:   Buttons still uneven. . Fix exactly that."),
              std::string::npos);
    EXPECT_EQ(script->rendered, (std::vector<std::string>{"login", "login"}));

    auto stubborn = std::make_shared<Script>();
    stubborn->critiques = {{"a", false}, {"b", false}, {" c ", false}};
    auto stopped = Shape(ReadAll(LoopOver(stubborn)->RunAsync("x.FORM.JSON", "tidy")));
    EXPECT_EQ(stopped.size(), 13u);
    EXPECT_EQ(stopped.back(),
              "text:Stopped after 3 rounds without full convergence. Last critique: c — review the "
              "final render and iterate again or take over manually.|stop");
    EXPECT_NE(stubborn->prompts[0].find("'x.FORM.JSON'"), std::string::npos);
}

TEST(IterateLoopTest, AFailedDraftOrAMissingRenderEndsTheLoop) {
    auto failing = std::make_shared<Script>();
    failing->draftFails = true;
    EXPECT_EQ(Shape(ReadAll(LoopOver(failing)->RunAsync("login", "tidy"))),
              (std::vector<std::string>{"iterate 1/3|drafting — tidy|0",
                                        "iterate 1/3|draft failed: model unreachable|2"}));
    auto blind = std::make_shared<Script>();
    blind->noImage = true;
    auto deltas = Shape(ReadAll(LoopOver(blind)->RunAsync("login", "tidy")));
    ASSERT_EQ(deltas.size(), 3u);
    EXPECT_EQ(deltas.back(), "render 1|render unavailable — stopping the loop|2");
    EXPECT_EQ(blind->critiqued, 0);
}

TEST(IterateLoopTest, ADraftsQuestionReachesTheStreamAndTheDraftGoesOnWithItsAnswer) {
    for (const bool approved : {true, false}) {
        auto question = std::make_shared<ChatApproval>("Write Forms/login.form.json?");
        IterateLoop loop(
            [question](std::string, vt::CancellationToken) -> vt::AsyncGenerator<ChatDelta> {
                ChatDelta asking;
                asking.Approval = question;
                co_yield asking;
                ChatDelta text;
                text.TextDelta = co_await question->Decision() ? "Wrote it." : "Was not let.";
                co_yield text;
            },
            [](std::string, vt::CancellationToken) -> vt::Task<std::optional<std::vector<uint8_t>>> {
                co_return std::nullopt;
            },
            [](std::string, std::vector<uint8_t>, vt::CancellationToken) -> vt::Task<IterateCritique> {
                co_return IterateCritique{};
            },
            3);
        // The pane answers the question when it reads it; the draft waits for that answer.
        auto lines = [](vt::AsyncGenerator<ChatDelta> s, bool approve) -> vt::Task<std::vector<std::string>> {
            std::vector<std::string> seen;
            auto it = s.GetAsyncEnumerator();
            while (co_await it.MoveNextAsync()) {
                const auto& d = it.Current();
                if (d.Approval) {
                    seen.push_back("asked:" + d.Approval->Question());
                    approve ? d.Approval->Approve() : d.Approval->Deny();
                } else if (d.Tool) {
                    seen.push_back(d.Tool->Name + "|" + d.Tool->Detail);
                }
            }
            co_return seen;
        }(loop.RunAsync("login", "tidy"), approved)
                         .GetResult();
        EXPECT_EQ(lines, (std::vector<std::string>{"iterate 1/3|drafting — tidy",
                                                   "asked:Write Forms/login.form.json?",
                                                   std::string("iterate 1/3|") + (approved ? "Wrote it." : "Was not let."),
                                                   "render 1|render unavailable — stopping the loop"}));
    }
}

TEST(IterateLoopTest, TheCommandIsRecognisedOnlyInTheLastUserMessage) {
    auto script = std::make_shared<Script>();
    script->critiques = {{"done", true}};
    auto calls = std::make_shared<int>(0);
    auto chain = IterateRouting::Wrap(LoopOver(script), Agent(calls));
    const std::string usage = "text:Usage: `/iterate <form> <goal>` — e.g. `/iterate login give the buttons "
                              "consistent spacing`|stop";
    struct Case {
        std::vector<std::string> users;
        std::string first;
    };
    const std::vector<Case> cases = {
        {{"/iterate login"}, usage},
        {{"/iterate login "}, usage},
        {{"/iterate"}, "text:agent|stop"},
        {{"/iterating now"}, "text:agent|stop"},
        {{"/iterate login tidy", "thanks"}, "text:agent|stop"},
        {{"/ITERATE login   tidy up  "}, "iterate 1/3|drafting — tidy up|0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Shape(ReadAll(chain(Asking(c.users), {}))).front(), c.first) << c.users.back();
    EXPECT_EQ(*calls, 3);
    EXPECT_NE(script->prompts.back().find("'Forms/login.form.json'"), std::string::npos);
}

} // namespace
} // namespace Vantrel::Chat::Application
