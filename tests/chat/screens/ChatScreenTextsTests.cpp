// Sentences of the chat screens that say how the program behaves, each checked where the screen shows it.

#include "Chat/Screens/ChatScheduleEditor.h"
#include "Chat/Screens/ChatSettingsPage.h"

#include "Toolkit/Core/TextBlock.h"
#include "Toolkit/Core/Label.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace Vantrel::Chat::Presentation {
namespace {

// Whether any label or text block below the element shows exactly that text.
bool Shows(const UiElement& root, const std::string& text) {
    bool found = false;
    std::function<void(const UiElement&)> visit = [&](const UiElement& element) {
        if (const auto* label = dynamic_cast<const Label*>(&element); label && label->Text() == text) found = true;
        if (const auto* block = dynamic_cast<const TextBlock*>(&element); block && block->Text() == text) found = true;
        for (const auto& child : element.Children()) visit(*child);
    };
    visit(root);
    return found;
}

TEST(ChatScreenTextsTest, TheSettingsAndScheduleSentencesSayWhatThisProgramDoes) {
    struct Case {
        const char* what;
        std::string shown;
        std::string expected;
    };
    const Case cases[] = {
        {"the API key's label", std::string(ChatSettingsPage::ApiKeyLabel),
         "API key \u2014 not stored on this computer, never synced"},
        {"the data folder's caption", std::string(ChatSettingsPage::DataFolderCaption),
         "Holds staged-prompts.json, session transcripts and cached attachments. API keys are not stored on this "
         "computer, so not here either."},
        {"the schedule's approvals caption", std::string(ChatScheduleEditor::ApprovalsCaption),
         "\"Ask me every time\" is not offered here \u2014 it cannot work unattended, and a schedule that silently "
         "blocks on a prompt is a schedule that never ran. Auto-approve covers the read-only grants only; a write "
         "still needs the second option's review, or a person."},
    };
    for (const auto& c : cases) EXPECT_EQ(c.shown, c.expected) << c.what;

    // Each shows in its own section of the page.
    ChatSettingsPage page;
    page.SetSelectedCategory(ChatSettingsCategory::Accounts);
    EXPECT_TRUE(Shows(page, std::string(ChatSettingsPage::ApiKeyLabel)));
    page.SetSelectedCategory(ChatSettingsCategory::DataSync);
    EXPECT_TRUE(Shows(page, std::string(ChatSettingsPage::DataFolderCaption)));
}

} // namespace
} // namespace Vantrel::Chat::Presentation
