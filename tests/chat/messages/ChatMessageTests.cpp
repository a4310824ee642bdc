#include "Chat/Data/AdvancedSettings.h"
#include "Chat/Data/ChatApproval.h"
#include "Chat/Data/ChatDensity.h"

#include "vt/exception.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

namespace {

using namespace Vantrel::Chat;

struct ParseCase {
    const char* Name;
    std::function<int32_t(std::optional<std::string_view>, int32_t)> Parse;
    const char* Text;
    int32_t Fallback;
    int32_t Expected;
};

TEST(ChatSettingsText, ParsersReadWhatUsersTypeAndFallBackOtherwise) {
    auto seconds = [](int32_t min, int32_t max) {
        return [=](std::optional<std::string_view> t, int32_t f) {
            return AdvancedSettings::ParseSeconds(t, f, min, max);
        };
    };
    const ParseCase cases[] = {
        {"two weeks", RetentionSettings::ParseKeepDays, "2 weeks", 30, 14},
        {"never", RetentionSettings::ParseKeepDays, "Never delete", 30, 0},
        {"empty", RetentionSettings::ParseKeepDays, "", 30, 30},
        {"years clamp", RetentionSettings::ParseKeepDays, "999 years", 30, 36500},
        {"negative", RetentionSettings::ParseKeepDays, "-5", 30, 30},
        {"months", RetentionSettings::ParseKeepDays, "2 months", 30, 60},
        {"gigabytes", RetentionSettings::ParseCacheMb, "1.5 GB", 512, 1536},
        {"gigabytes clamp", RetentionSettings::ParseCacheMb, "600 gb", 512, 524288},
        {"comma decimal", RetentionSettings::ParseCacheMb, "2,5 GB", 512, 2560},
        {"lines low", ComposerSettings::ParseLines, "1", 6, 2},
        {"lines high", ComposerSettings::ParseLines, "100", 6, 24},
        {"lines none", ComposerSettings::ParseLines, "many", 6, 6},
        {"seconds ties to even", seconds(1, 600), "2.5 s", 30, 2},
        {"seconds fallback clamped", seconds(1, 20), "", 30, 20},
        {"seconds huge", seconds(1, 600), "99999999999999999999", 30, 600},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.Parse(std::string_view(c.Text), c.Fallback), c.Expected) << c.Name;
    EXPECT_EQ(RetentionSettings::ParseKeepDays(std::nullopt, 30), 30);
    EXPECT_THROW(AdvancedSettings::ParseSeconds("5", 1, 10, 3), vt::ArgumentException);
}

TEST(ChatSettingsText, FirstNumberStopsAtALoneSign) {
    EXPECT_EQ(Numeric::FirstNumber("about 2,5 GB"), 2.5);
    EXPECT_EQ(Numeric::FirstNumber("-3 days"), -3);
    EXPECT_EQ(Numeric::FirstNumber("-.5"), -0.5);
    EXPECT_EQ(Numeric::FirstNumber(".5"), 5);
    EXPECT_EQ(Numeric::FirstNumber("1,234"), 1.234);
    EXPECT_EQ(Numeric::FirstNumber("+7"), 7);
    EXPECT_EQ(Numeric::FirstNumber("a-b 5"), std::nullopt);
    EXPECT_EQ(Numeric::FirstNumber("none"), std::nullopt);
    EXPECT_EQ(Numeric::FirstNumber(std::nullopt), std::nullopt);
}

TEST(ChatSettingsText, DescriptionsLevelsAndCaption) {
    EXPECT_EQ(RetentionSettings::DescribeCache(2048), "2 GB");
    EXPECT_EQ(RetentionSettings::DescribeCache(1536), "1536 MB");
    EXPECT_EQ(RetentionSettings::DescribeCache(512), "512 MB");
    EXPECT_EQ(RetentionSettings::DescribeKeep(0), "forever");
    EXPECT_EQ(RetentionSettings::DescribeKeep(-1), "forever");
    EXPECT_EQ(RetentionSettings::DescribeKeep(1), "1 day");
    EXPECT_EQ(AdvancedSettings::NormaliseLevel("warning"), "Warning");
    EXPECT_EQ(AdvancedSettings::NormaliseLevel("verbose"), "Information");
    EXPECT_EQ(AdvancedSettings::NormaliseLevel(std::nullopt), "Information");
    EXPECT_EQ(AdvancedSettings::ResetCaption(),
              "Accounts, sessions and staged prompts are kept. Confirmation dialog first.");
    ASSERT_EQ(AdvancedSettings::Experiments().size(), 3u);
    EXPECT_EQ(AdvancedSettings::Experiments()[1].Label, "Inline form rendering (render_form)");
}

TEST(ChatDensity, PresetsAndDerivedSpacing) {
    auto comfortable = ChatDensity{1.55f, 10, 6, 18};
    EXPECT_EQ(comfortable.PresetName(), "Comfortable");
    comfortable.MessageSpacing = 19;
    EXPECT_EQ(comfortable.PresetName(), "Custom");
    EXPECT_EQ(ChatDensity::Preset("compact"), std::nullopt);
    EXPECT_EQ(ChatDensity::Preset("Relaxed"), ChatDensity::Relaxed());
    const auto compact = ChatDensity::Compact();
    EXPECT_EQ(compact.HeadingSpacingAbove(), 12);
    EXPECT_EQ(compact.HeadingSpacingBelow(), 4); // 4.2
    EXPECT_EQ(compact.CodeBlockSpacing(), 8);    // 8.04
    EXPECT_EQ((ChatDensity{1, 2.5f, 1, 1}.HeadingSpacingAbove()), 5);
    EXPECT_EQ((ChatDensity{1, 5, 1, 1}.HeadingSpacingBelow()), 4); // 3.5 rounds to even
}

TEST(ChatApproval, FirstAnswerSettlesTheDecision) {
    ChatApproval denied("Delete the file? — allow write_file?");
    denied.Deny();
    EXPECT_TRUE(denied.IsAnswered());
    EXPECT_FALSE(denied.IsApproved());
    EXPECT_FALSE(denied.Decision().GetResult());
    EXPECT_THROW(denied.Approve(), vt::InvalidOperationException);
    EXPECT_FALSE(denied.IsApproved());
    EXPECT_FALSE(denied.Decision().GetResult());

    ChatApproval approved("Send?");
    EXPECT_FALSE(approved.IsAnswered());
    approved.Approve();
    EXPECT_TRUE(approved.Decision().GetResult());
    EXPECT_THROW(approved.Deny(), vt::InvalidOperationException);
}

} // namespace
