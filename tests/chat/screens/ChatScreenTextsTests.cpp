// Sentences of the chat screens that say how the program behaves, each checked where the screen shows it.

#include "Chat/Workspace/Presentation/ChatScheduleEditor.h"
#include "Chat/Workspace/Presentation/ChatSettingsPage.h"

#include "Toolkit/Core/Label.h"
#include "Toolkit/Core/TextBlock.h"

#include <gtest/gtest.h>

#include <string>

namespace Vantrel::Chat::Presentation {
namespace {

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

    // The page shows them where they belong.
    ChatSettingsPage page;
    EXPECT_EQ(page.ApiKeyFieldLabel()->Text(), ChatSettingsPage::ApiKeyLabel);
    EXPECT_EQ(page.DataFolderCaptionBlock()->Text(), ChatSettingsPage::DataFolderCaption);
}

} // namespace
} // namespace Vantrel::Chat::Presentation
