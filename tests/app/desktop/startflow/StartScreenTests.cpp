/*
 * Checks the start screen from the outside: fakes bring an InstallStart to a step, then a test
 * reads the column's children as text lines, raises clicks or keys, or samples drawn pixels. Tests
 * of content, drawing and keys build a ScreenScene from ScreenSteps; those of layout and of single
 * operations use a bare StartScreen over a FlowWorld. A raised event starts an operation on the
 * flow, and the flow's new step changes the column, so a test waits on LastOperation before it
 * reads the column again.
 */
#include "StartScreenScenes.h"

#include "ManualSynchronizationContext.h"

#include "Toolkit/Controls/Button.h"
#include "Toolkit/Core/Label.h"
#include "Toolkit/Core/TextBlock.h"

#include "vt/enum.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

namespace startflow_tests {
namespace {

using Vantrel::Button;
using Vantrel::ButtonVariant;
using Vantrel::IconGlyph;
using Vantrel::Label;
using Vantrel::TextBlock;

// The column as lines: "title: …", "text: …" (with "[fail]" or "[muted]" for a coloured one), "box",
// "action: label (variant, glyph)".
std::vector<std::string> Describe(const StartScreen& screen) {
    const auto& colors = screen.Theme().Colors;
    std::vector<std::string> lines;
    for (const auto& child : screen.Column()->Children()) {
        if (auto label = std::dynamic_pointer_cast<Label>(child)) {
            lines.push_back("title: " + label->Text());
        } else if (auto text = std::dynamic_pointer_cast<TextBlock>(child)) {
            // Stays empty for a text in neither colour, so a line without a suffix also asserts
            // that the text is not marked as failed or muted.
            std::string colour;
            if (text->Color() == colors.StatusFail) colour = " [fail]";
            if (text->Color() == colors.TextMuted) colour = " [muted]";
            lines.push_back("text: " + text->Text() + colour);
        } else if (child == screen.AddressBox()) {
            lines.push_back("box");
        } else if (auto button = std::dynamic_pointer_cast<Button>(child)) {
            lines.push_back("action: " + button->Text() + " (" +
                            std::string(vt::EnumName(button->Variant())) + ", " +
                            std::string(Vantrel::IconGlyphMemberName(button->Glyph())) + ")");
        } else {
            // An unexpected kind of child still yields a line, so it breaks the comparison instead
            // of going unnoticed.
            lines.push_back("?");
        }
    }
    return lines;
}

// Finds the first button with exactly this text in the column as it stands now, or null if there
// is none. Look a button up after the step that shows it has been reached.
std::shared_ptr<Button> ActionLabelled(const StartScreen& screen, const std::string& text) {
    for (const auto& child : screen.Column()->Children())
        if (auto button = std::dynamic_pointer_cast<Button>(child); button && button->Text() == text)
            return button;
    return nullptr;
}

TEST(StartScreen, ShowsEveryStepOfTheFlow) {
    // Lines are compared in order, so moving an action or a text fails the test too. The refusal's
    // wording is taken from InstallRoles for an empty role list, which is what the "refused"
    // step's token carries.
    const std::map<std::string, std::vector<std::string>> expected = {
        {"busy", {"title: Carrowen"}},
        {"find-companies",
         {"title: Sign in to Carrowen", "text: Sign in with your work account to see your companies.",
          "action: Sign in with Microsoft (Primary, SignIn)",
          "action: Enter an address instead (Subtle, Link)"}},
        {"connect",
         {"title: Connect to Carrowen", "text: Enter your company's Carrowen address. Your IT admin has it.",
          "box", "action: Connect (Primary, Link)"}},
        {"choose-company",
         {"title: Choose your company", "action: Alpha · a.example.com (Primary, None)",
          "action: Beta · b.example.com (Primary, None)",
          "text: Or add another company by its Carrowen address.", "box",
          "action: Add a company (Subtle, Link)",
          "action: Find companies with another account (Subtle, Person)"}},
        {"sign-in",
         {"title: Sign in to Alpha", "text: Carrowen uses your work account at a.example.com.",
          "action: Sign in with Microsoft (Primary, SignIn)", "action: Use another company (Subtle, None)"}},
        {"refused",
         {"title: You can't open this app yet", "action: Sign in with another account (Primary, Person)",
          "action: Use another company (Subtle, None)",
          "text: " + InstallRoles::Refusal({}, false).value_or("") + " [fail]"}},
        {"choose-environment",
         {"title: Choose an environment",
          "text: Alpha has more than one environment. Pick the one to work in.",
          "action: prod (Primary, None)", "action: test (Primary, None)"}},
        {"opening", {"title: Opening Carrowen…"}},
        {"failed",
         {"title: Carrowen couldn't open", "action: Try again (Primary, None)",
          "action: Use another company (Subtle, None)", "text: The relay refused. [fail]"}},
    };
    for (const auto& step : ScreenSteps()) {
        auto found = expected.find(step.name);
        // A step without an entry is passed over, not failed: "connect-failed" has none, and the
        // typed-address test below checks that layout instead.
        if (found == expected.end()) continue;
        SCOPED_TRACE(step.name);
        ScreenScene s(step);
        EXPECT_EQ(Describe(*s.screen), found->second);
    }
}

TEST(StartScreen, RefusesAMissingFlow) {
    try {
        StartScreen("Carrowen", nullptr);
        // Reached only if the constructor accepted the null flow.
        FAIL();
    } catch (const vt::ArgumentNullException& e) {
        EXPECT_EQ(e.ParamName(), "start");
    }
}

TEST(StartScreen, TheColumnIsCentredBelowTheTop) {
    FlowWorld world;
    StartScreen screen("Carrowen", world.Flow());
    struct Case {
        float width, height;
        float left, right, top;
    };
    // The column is at most 440 wide here: at 1000 it starts at (1000 - 440) / 2 = 280 and ends at
    // 720. Its top is 18% of the height, so 1000 gives 180, while 200 would give 36 and is raised
    // to 40.
    const Case cases[] = {
        {40, 300, 20, 20, 54},   // narrower than the margin: no width; 18% of 300 is 54
        {488, 200, 24, 464, 40}, // exactly the full width; never nearer the top than 40
        {1000, 1000, 280, 720, 180},
    };
    for (const auto& c : cases) {
        screen.SetBounds(Vantrel::Gfx::Rect::FromXYWH(0, 0, c.width, c.height));
        // No scene draws this screen, so the test lays it out itself, after the bounds are set.
        screen.Layout();
        const auto column = screen.Column()->Bounds();
        EXPECT_FLOAT_EQ(column.Left, c.left);
        EXPECT_FLOAT_EQ(column.Right, c.right);
        EXPECT_FLOAT_EQ(column.Top, c.top);
        EXPECT_FLOAT_EQ(column.Bottom, c.height);
    }
    // Offset screens keep their own origin.
    screen.SetBounds(Vantrel::Gfx::Rect::FromXYWH(10, 20, 488, 500));
    screen.Layout();
    // 10 + (488 - 440) / 2 = 34 across, and 20 + 18% of 500 = 110 down.
    EXPECT_FLOAT_EQ(screen.Column()->Bounds().Left, 34);
    EXPECT_FLOAT_EQ(screen.Column()->Bounds().Top, 110);
}

TEST(StartScreen, TypedAddressSurvivesAFailedConnection) {
    FlowWorld world;
    auto flow = world.Flow();
    StartScreen screen("Carrowen", flow);
    flow->BeginAsync().Wait();
    // Kept to check below that the screen goes on using this same box, not a new one with the text
    // copied over.
    auto box = screen.AddressBox();
    EXPECT_EQ(box->Placeholder(), "yourcompany.carrowen.app");
    box->SetText("nowhere.example.com");

    auto connect = ActionLabelled(screen, "Connect");
    ASSERT_TRUE(connect);
    connect->Clicked.Raise();
    // The click only starts the operation; this wait must come after the raise, or the checks
    // below could run before the answer is in.
    screen.LastOperation().Wait();

    // Nothing is mapped for this host, so FakeWeb answers 404; one click must ask exactly once.
    EXPECT_EQ(world.web->CountAsked("https://nowhere.example.com/install.json"), 1);
    EXPECT_EQ(screen.AddressBox(), box);
    EXPECT_EQ(box->Text(), "nowhere.example.com");
    auto lines = Describe(screen);
    // Fatal, because the lines are indexed below.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[2], "box");
    // The failure stands right under the box it is about, above the button.
    EXPECT_TRUE(lines[3].ends_with(" [fail]")) << lines[3];
    EXPECT_EQ(lines[4], "action: Connect (Primary, Link)");

    // Enter in the box connects too.
    world.web->Install("c.example.com", "Contoso");
    box->SetText("c.example.com");
    box->Submitted.Raise(box->Text());
    screen.LastOperation().Wait();
    // The session made for a new host has no cached account, so the flow stops at sign-in.
    EXPECT_EQ(flow->Step(), InstallStep::SignInRequired);
    EXPECT_EQ(Describe(screen)[0], "title: Sign in to Contoso");
}

TEST(StartScreen, ActionsStartTheirOperations) {
    FlowWorld world;
    world.Save("a.example.com", "Alpha");
    world.web->Environments("a.example.com", R"([{"name":"prod"},{"name":"test"}])");
    auto flow = world.Flow();
    StartScreen screen("Carrowen", flow);
    flow->BeginAsync().Wait();

    // The fake browser sign-in succeeds by default and yields a token with the User role, so the
    // two mapped environments lead to a choice.
    ActionLabelled(screen, "Sign in with Microsoft")->Clicked.Raise();
    screen.LastOperation().Wait();
    // Sessions are kept by host, so this is the very session the flow used.
    EXPECT_EQ(world.SessionOf("a.example.com")->SignIns, 1);
    EXPECT_EQ(flow->Step(), InstallStep::ChooseEnvironment);

    ActionLabelled(screen, "test")->Clicked.Raise();
    screen.LastOperation().Wait();
    EXPECT_EQ(flow->Step(), InstallStep::Opening);
    EXPECT_EQ(Describe(screen), (std::vector<std::string>{"title: Opening Carrowen…"}));
}

TEST(StartScreen, ABusyStepShowsItsMessageMutedUnderTheInstallsName) {
    FlowWorld world;
    world.Save("a.example.com", "Alpha");
    auto context = std::make_shared<vt::testing::ManualSynchronizationContext>();
    auto flow = world.Flow(false, false, context);
    StartScreen screen("Carrowen", flow);
    // With a context given, the flow's changes are queued there, and the wait ends with them still
    // pending.
    flow->BeginAsync().Wait();
    // Applies just the first change, which holds the screen at the busy message; running all of
    // them would move past it.
    ASSERT_TRUE(context->RunOne());
    EXPECT_EQ(Describe(screen),
              (std::vector<std::string>{"title: Alpha", "text: Signing in to Alpha… [muted]"}));
    // The queued changes hold the flow, and the flow holds the context: let them run.
    context->RunAll();
}

// ---- Drawing --------------------------------------------------------------------------------------------

bool Near(Vantrel::Gfx::Color a, Vantrel::Gfx::Color b, int tolerance) {
    return std::abs(a.Red() - b.Red()) <= tolerance && std::abs(a.Green() - b.Green()) <= tolerance &&
           std::abs(a.Blue() - b.Blue()) <= tolerance;
}

// How many pixels inside the element's bounds are near the colour.
int CountNear(ScreenScene& s, const Vantrel::UiElement& element, Vantrel::Gfx::Color color,
              int tolerance = 24) {
    // The bounds serve directly as pixel positions because the screen sits at 0,0 of the surface.
    // The loops clamp them to the surface, so a partly visible element is counted only where it
    // was drawn.
    const auto b = element.Bounds();
    int count = 0;
    for (int y = std::max(0, int(b.Top)); y < std::min(ScreenScene::Height, int(b.Bottom)); ++y)
        for (int x = std::max(0, int(b.Left)); x < std::min(ScreenScene::Width, int(b.Right)); ++x)
            count += Near(s.surface->PixelAt(x, y), color, tolerance) ? 1 : 0;
    return count;
}

TEST(StartScreen, DrawsEachStep) {
    const auto theme = Vantrel::ThemeData::Dark();
    const auto& colors = theme->Colors;
    for (const auto& step : ScreenSteps()) {
        SCOPED_TRACE(step.name);
        ScreenScene s(step);
        // Outside the column nothing but the window's background.
        EXPECT_TRUE(Near(s.surface->PixelAt(5, 5), colors.AppBackground, 2));
        EXPECT_TRUE(Near(s.surface->PixelAt(ScreenScene::Width - 5, ScreenScene::Height - 5),
                         colors.AppBackground, 2));
        const auto& children = s.screen->Column()->Children();
        // Guards children[0] and the size - 1 below.
        ASSERT_FALSE(children.empty());
        // The title is drawn in the theme's text colour.
        EXPECT_GT(CountNear(s, *children[0], colors.Text), 10);
        const auto& last = children[children.size() - 1];
        // Only a column ending in a coloured text is checked here, as in "refused" and "failed".
        // "busy" and "opening" end in their title, a Label, and other steps end in a button, so
        // the cast gives null.
        if (auto message = std::dynamic_pointer_cast<TextBlock>(last); message && message->Color()) {
            EXPECT_GT(CountNear(s, *message, *message->Color(), 40), 5) << message->Text();
        }
    }
}

} // namespace
} // namespace startflow_tests

namespace startflow_tests {
namespace {

// The start screen is worked from the keyboard: each step puts the focus, visibly, on its answer
// (the address box, else the first primary action), Enter or Space runs it, Tab moves on.
TEST(StartScreen, EachStepPutsTheKeyboardOnItsFirstActionAndEnterRunsIt) {
    // Held in a variable because the iterators found below point into it.
    const auto steps = ScreenSteps();
    const auto signIn =
        std::ranges::find_if(steps, [](const ScreenStep& s) { return std::string(s.name) == "sign-in"; });
    ASSERT_NE(signIn, steps.end());
    ScreenScene s(*signIn);
    auto first = ActionLabelled(*s.screen, "Sign in with Microsoft");
    ASSERT_TRUE(first);
    // No key has been sent yet: the screen placed this focus itself while the scene was set up.
    EXPECT_EQ(s.scene->Focused(), first);
    EXPECT_TRUE(s.scene->IsFocusVisible());
    s.scene->KeyDown({Vantrel::Key::Tab, Vantrel::KeyModifiers::None});
    EXPECT_EQ(s.scene->Focused(), ActionLabelled(*s.screen, "Use another company"));
    s.scene->KeyDown({Vantrel::Key::Tab, Vantrel::KeyModifiers::Shift});
    // Shift+Tab has brought the focus back to the first action, so Enter must run the sign-in and
    // not "Use another company".
    s.scene->KeyDown({Vantrel::Key::Enter, Vantrel::KeyModifiers::None});
    s.screen->LastOperation().Wait();
    // Exactly one: moving the focus with Tab must not run an action.
    EXPECT_EQ(s.world.SessionOf("a.example.com")->SignIns, 1);

    const auto connect = std::ranges::find_if(
        steps, [](const ScreenStep& step) { return std::string(step.name) == "connect"; });
    ASSERT_NE(connect, steps.end());
    ScreenScene c(*connect);
    EXPECT_EQ(c.scene->Focused(), c.screen->AddressBox()) << "the address is typed first";
}

} // namespace
} // namespace startflow_tests
