#include "TestSupport/PanelsTestScene.h"

#include "Chat/Workspace/Presentation/ChatPreview.h"
#include "Chat/Workspace/Presentation/ChatToolLine.h"
#include "Chat/Workspace/Presentation/HoldButton.h"
#include "Chat/Workspace/Presentation/JsonValidation.h"
#include "Chat/Workspace/Presentation/StatusLine.h"

#include <gtest/gtest.h>

namespace Vantrel::Chat::Presentation {
namespace {

class ConversationControlsTest : public Vantrel::Testing::PanelsScene {};

TEST_F(ConversationControlsTest, AToolLineNarratesItsCallOnOneLine) {
    auto line = Add(std::make_shared<ChatToolLine>(ChatToolEvent{.Name = "read_file", .Phase = ChatToolPhase::Started}),
                    Gfx::Rect::FromXYWH(10, 10, 380, 0));
    EXPECT_EQ(line->Text(), "\u00b7 read_file \u2026");
    EXPECT_TRUE(line->IsRunning());
    EXPECT_FLOAT_EQ(line->FontSize(), 11);
    line->Update(ChatToolEvent{.Name = "read_file", .Detail = "12 lines", .Phase = ChatToolPhase::Completed});
    EXPECT_EQ(line->Text(), "\u25cf read_file \u2014 12 lines");
    EXPECT_FALSE(line->IsRunning());
    Frame();
    const Gfx::Rect area = line->Bounds();
    EXPECT_EQ(CountOf(area, Colors().StatusFail), 0);
    line->Update(ChatToolEvent{.Name = "read_file", .Detail = "gone", .Phase = ChatToolPhase::Failed});
    EXPECT_EQ(line->Text(), "\u00d7 read_file \u2014 gone");
    Frame();
    EXPECT_GT(CountOf(line->Bounds(), Colors().StatusFail), 0);
}

TEST_F(ConversationControlsTest, AStatusLineDrawsItsDotThenItsTexts) {
    auto line = Add(std::make_shared<StatusLine>(), Gfx::Rect::FromXYWH(20, 20, 300, 20));
    line->SetDetail("index stale");
    Frame();
    // The dot in the muted colour at L + 4, the detail from L + 14 on, nothing between.
    EXPECT_EQ(Pixel(24, 30), Colors().TextMuted);
    EXPECT_EQ(CountOther(Gfx::Rect::FromLTRB(29, 20, 34, 40), Colors().AppBackground), 0);
    EXPECT_GT(CountOther(Gfx::Rect::FromLTRB(34, 20, 60, 40), Colors().AppBackground), 0);
    line->SetLead("connected");
    line->SetIsOk(true);
    Frame();
    EXPECT_EQ(Pixel(24, 30), Colors().StatusPassText);
}

TEST_F(ConversationControlsTest, AHoldButtonReportsOnlyThePrimaryButton) {
    auto button = Add(std::make_shared<HoldButton>("Dictate"), Gfx::Rect::FromXYWH(10, 10, 100, 28));
    int pressed = 0;
    int released = 0;
    button->Pressed.Add([&] { ++pressed; });
    button->Released.Add([&] { ++released; });
    Frame();
    Click(40, 20, 1);
    EXPECT_EQ(pressed + released, 0);
    Click(40, 20);
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(released, 1);
    // A hold that began before the button was disabled still ends.
    button->SetIsEnabled(false);
    Frame();
    button->OnPointerDown({40, 20, 0});
    button->OnPointerUp({40, 20, 0});
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(released, 2);
}

TEST_F(ConversationControlsTest, ThePreviewFollowsTheFontScaleAndTheWidth) {
    auto preview = Add(std::make_shared<ChatPreview>(), Gfx::Rect::FromXYWH(0, 0, 400, 300));
    Frame();
    EXPECT_EQ(preview->ReplyForTest()->Markdown(), ChatPreview::SampleReply());
    const float gap = preview->ReplyForTest()->Bounds().Top - preview->BubbleForTest()->Bounds().Bottom;
    EXPECT_NEAR(gap, ChatDensity::Comfortable().MessageSpacing, 0.5f);
    EXPECT_GT(preview->ContentHeightForTest(), 100);
    preview->SetFontScale(1.5f);
    EXPECT_FLOAT_EQ(preview->UserTextForTest()->FontSize(), 19.5f);
    EXPECT_FLOAT_EQ(preview->ReplyForTest()->FontSize(), 19.5f);
    EXPECT_FLOAT_EQ(preview->ToolLineForTest()->FontSize(), 16.5f);
    preview->SetDensity(ChatDensity::Compact());
    EXPECT_FLOAT_EQ(preview->ReplyForTest()->LineHeight(), 1.4f);
    // Narrow: the bubble shrinks to the available width and its text to 28 less.
    preview->SetBounds(Gfx::Rect::FromXYWH(0, 0, 100, 300));
    Frame();
    EXPECT_FLOAT_EQ(preview->BubbleForTest()->Bounds().Width(), 100 - 32);
    EXPECT_FLOAT_EQ(preview->UserTextForTest()->Bounds().Width(), 100 - 32 - 28);
}

TEST(JsonValidationTest, ComparesByValue) {
    EXPECT_EQ((JsonValidation{true, 0}), (JsonValidation{true, 0}));
    EXPECT_NE((JsonValidation{false, 1}), (JsonValidation{false, 2}));
}

} // namespace
} // namespace Vantrel::Chat::Presentation
