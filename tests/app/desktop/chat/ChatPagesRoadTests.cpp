// The chat pages end to end, in-process, over the local install program: through the events the pages
// raise, a user creates a project with a linked folder, an agent assigned to it with a grant, a schedule
// for the agent and a skill, edits the settings and exports the sessions. A restart over the same profile
// finds all of it; a second profile of the same user, after its start's synchronisation with the
// install, finds what the synchronisation carries (projects, agents, settings and chats) and not what
// each computer keeps for itself (schedules and skills).

#include "ChatRoad.h"

#include "TempDirectory.h"
#include "TestSupport/AppStateFixture.h"
#include "TestSupport/InstallSession.h"

#include "Chat/Runtime/Agents/SkillService.h"
#include "Chat/Workspace/Composition/SettingsPageWiring.h"
#include "Chat/Workspace/Presentation/ChatAgentEditor.h"
#include "Chat/Workspace/Presentation/ChatAgentsPage.h"
#include "Chat/Workspace/Presentation/ChatRunsPage.h"
#include "Chat/Workspace/Presentation/ChatScheduleEditor.h"
#include "Chat/Workspace/Presentation/ChatSettingsPage.h"
#include "Chat/Workspace/Presentation/ChatSkillsSection.h"
#include "Chat/Workspace/Presentation/SkillNewDialogBody.h"
#include "Chat/Data/Storage/ChatStoreRelayClient.h"
#include "Chat/Data/Storage/IChatStore.h"

#include "Toolkit/Controls/Button.h"
#include "Toolkit/Controls/CheckBox.h"
#include "Toolkit/Controls/TextArea.h"
#include "Toolkit/Controls/TextBox.h"
#include "Toolkit/Core/StackPanel.h"

#include "vt/io.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>

namespace {

using namespace Vantrel::Chat;
using Vantrel::Chat::Testing::ChatRoad;
using Vantrel::Chat::Testing::ScriptedFileDialogs;
using Vantrel::Chat::Testing::ScriptedModelServer;
namespace install = vt::testing::install;
namespace fs = std::filesystem;

// The record of the list with that name.
template <class List> auto Named(const List& records, const std::string& name) {
    std::optional<std::decay_t<decltype(*records.begin())>> found;
    for (const auto& record : records)
        if (record.Name == name) found = record;
    return found;
}

auto ProjectNamed(Storage::IChatStore& store, const std::string& name) {
    return Named(store.ListProjectsAsync().GetResult(), name);
}
auto AgentNamed(Storage::IChatStore& store, const std::string& name) {
    return Named(store.ListAgentsAsync().GetResult(), name);
}
bool HasSkill(const ChatRoad& road, const std::string& name) {
    const auto& skills = road.state->Skills->Library().Skills;
    return std::any_of(skills.begin(), skills.end(), [&](const SkillEntry& skill) { return skill.Name == name; });
}
bool Lists(const vt::ReadOnlyList<std::string>& names, const std::string& name) {
    return !names.IsNull() && std::find(names.begin(), names.end(), name) != names.end();
}

TEST(ChatPagesRoad, WhatThePagesMakeSurvivesARestartAndTheSynchronisedPartReachesASecondProfile) {
    vt::testing::TempDirectory temp;
    install::InstallProcess program(temp / "install", {"--approve-sign-in", "--no-demo"});
    const auto relay = install::Relay(program, install::SignIn(program).Access);
    ScriptedModelServer server;
    const auto folder = temp / "linked" / "gate-photos";
    fs::create_directories(folder);
    const auto exported = temp / "exports" / "vantrel-sessions.json";
    fs::create_directories(exported.parent_path());
    auto dialogs = std::make_shared<ScriptedFileDialogs>();

    {
        ChatRoad road(temp / "first", server, relay);
        auto& state = *road.state;
        state.Scene->SetFileDialogs(dialogs);
        road.Show("Chats");

        // A project with a linked folder, from the workbench's "new project".
        state.Workbench->ProjectEditRequested.Raise(std::nullopt);
        ASSERT_TRUE(road.TopDialog());
        auto body = std::dynamic_pointer_cast<Vantrel::StackPanel>(road.TopDialog()->Content());
        std::dynamic_pointer_cast<Vantrel::TextBox>(body->Children()[1])->SetText("Harbour gate");
        dialogs->Answer = folder.string();
        for (const auto& child : body->Children())
            if (auto button = std::dynamic_pointer_cast<Vantrel::Button>(child);
                button && button->Text() == "Link folder\u2026")
                button->Clicked.Raise();
        road.Press("Save");
        const auto project = ProjectNamed(*state.Store, "Harbour gate");
        ASSERT_TRUE(project);
        ASSERT_EQ(project->Folders.size(), 1u);

        // An agent assigned to the project, with a grant ticked.
        road.Show("Agents");
        state.AgentsPage->NewAgentRequested.Raise();
        auto editor = std::dynamic_pointer_cast<Presentation::ChatAgentEditor>(road.TopDialog()->Content());
        ASSERT_TRUE(editor);
        editor->NameBox()->SetText("Gate clerk");
        ASSERT_EQ(editor->ProjectBoxes().size(), 1u);
        editor->ProjectBoxes()[0]->SetIsChecked(true);
        bool ticked = false;
        for (const auto& row : editor->GrantRows())
            if (row->Grant().Name == "read_file") {
                row->SetTicked(true);
                ticked = row->IsChecked();
            }
        ASSERT_TRUE(ticked) << "the read_file grant can be ticked";
        road.Press("Save");
        const auto agent = AgentNamed(*state.Store, "Gate clerk");
        ASSERT_TRUE(agent);
        EXPECT_EQ(agent->ProjectIds.Vector(), std::vector<std::string>{project->Id});
        EXPECT_TRUE(Lists(agent->ToolGrants, "read_file"));

        // A schedule for the agent, from the runs page.
        road.Show("Runs");
        state.RunsPage->ScheduleRequested.Raise();
        auto schedule = std::dynamic_pointer_cast<Presentation::ChatScheduleEditor>(road.TopDialog()->Content());
        ASSERT_TRUE(schedule);
        ASSERT_TRUE(schedule->SelectAgent(agent->Id));
        schedule->PromptArea()->SetText("Check the gate photos of the night.");
        road.Press("Save");
        ASSERT_EQ(state.Store->ListSchedulesAsync().GetResult().size(), 1u);

        // A skill, and settings edits, on the settings page.
        road.Show("Settings");
        state.SettingsPage->Skills()->NewSkillRequested.Raise();
        auto skill = std::dynamic_pointer_cast<Presentation::SkillNewDialogBody>(road.TopDialog()->Content());
        ASSERT_TRUE(skill);
        skill->NameBox()->SetText("gate-checks");
        skill->DescriptionArea()->SetText("Checks a truck at the gate.");
        road.Press("Create skill");
        EXPECT_TRUE(HasSkill(road, "gate-checks"));

        auto& page = *state.SettingsPage;
        page.PlaceholderBox()->SetText("Ask the gate");
        page.ComposerChanged.Raise();
        page.MaxToolCallsBox()->SetText("7");
        page.AgentDefaultsChanged.Raise();
        road.Idle();

        // A chat of the project, then every chat exported to the file the save dialog names.
        auto session = Storage::ChatSessionData::Create(
            "s-gate", "qwen3:8b",
            vt::ReadOnlyList<ChatMessage>(std::vector{ChatMessage{ChatRole::User, "Which trucks came in?", {}}}),
            vt::DateTime::UtcNow());
        session.Title = "Night arrivals";
        session.ProjectId = project->Id;
        state.Store->SaveSessionAsync(session).GetResult();
        dialogs->Answer = exported.string();
        page.ExportSessionsRequested.Raise();
        road.Idle();
        ASSERT_FALSE(dialogs->Suggested.empty());
        EXPECT_EQ(dialogs->Suggested.back(), "vantrel-sessions.json");
        ASSERT_TRUE(fs::exists(exported));
        EXPECT_NE(vt::File::ReadAllText(exported.string()).find("Night arrivals"), std::string::npos);
        EXPECT_EQ(std::distance(fs::directory_iterator(exported.parent_path()), fs::directory_iterator()), 1)
            << "nothing is left beside the exported file";
        EXPECT_EQ(road.TopDialog(), nullptr) << road.TopDialog()->Title();
    }

    // A restart over the same profile finds all of it; its start's synchronisation takes it to the install.
    std::string agentId;
    {
        ChatRoad again(temp / "first", server, relay);
        auto& store = *again.state->Store;
        const auto project = ProjectNamed(store, "Harbour gate");
        ASSERT_TRUE(project);
        ASSERT_EQ(project->Folders.size(), 1u);
        EXPECT_EQ(project->Folders[0].Path, folder.string());
        const auto agent = AgentNamed(store, "Gate clerk");
        ASSERT_TRUE(agent);
        agentId = agent->Id;
        EXPECT_EQ(agent->ProjectIds.Vector(), std::vector<std::string>{project->Id});
        EXPECT_TRUE(Lists(agent->ToolGrants, "read_file"));
        const auto schedules = store.ListSchedulesAsync().GetResult();
        ASSERT_EQ(schedules.size(), 1u);
        EXPECT_EQ(schedules[0].AgentId, agent->Id);
        EXPECT_EQ(schedules[0].Prompt, "Check the gate photos of the night.");
        EXPECT_TRUE(HasSkill(again, "gate-checks"));
        EXPECT_EQ(again.state->Settings.ComposerPlaceholder, "Ask the gate");
        EXPECT_EQ(again.state->Settings.MaxToolCalls, 7);
        EXPECT_EQ(again.state->MainPane->Composer()->Placeholder(), "Ask the gate");
        EXPECT_TRUE(store.LoadSessionAsync("s-gate").GetResult());
    }

    Storage::ChatStoreRelayClient atInstall(relay);
    EXPECT_TRUE(ProjectNamed(atInstall, "Harbour gate"));
    EXPECT_TRUE(atInstall.LoadSessionAsync("s-gate").GetResult());
    // The schedule went to the install with the rest.
    ASSERT_EQ(atInstall.ListSchedulesAsync().GetResult().size(), 1u);

    // A second profile of the same user: its start's synchronisation brings down the projects, agents,
    // settings, chats and the schedule; the skill belongs to the first computer.
    ChatRoad second(temp / "second", server, relay);
    auto& store = *second.state->Store;
    const auto project = ProjectNamed(store, "Harbour gate");
    ASSERT_TRUE(project);
    ASSERT_EQ(project->Folders.size(), 1u);
    const auto agent = AgentNamed(store, "Gate clerk");
    ASSERT_TRUE(agent);
    EXPECT_EQ(agent->Id, agentId);
    EXPECT_EQ(agent->ProjectIds.Vector(), std::vector<std::string>{project->Id});
    EXPECT_TRUE(Lists(agent->ToolGrants, "read_file"));
    const auto session = store.LoadSessionAsync("s-gate").GetResult();
    ASSERT_TRUE(session);
    EXPECT_EQ(session->Title, "Night arrivals");
    EXPECT_EQ(second.state->Settings.ComposerPlaceholder, "Ask the gate");
    EXPECT_EQ(second.state->Settings.MaxToolCalls, 7);
    EXPECT_EQ(second.state->MainPane->Composer()->Placeholder(), "Ask the gate");
    const auto schedules = store.ListSchedulesAsync().GetResult();
    ASSERT_EQ(schedules.size(), 1u);
    EXPECT_EQ(schedules[0].AgentId, agentId);
    EXPECT_FALSE(HasSkill(second, "gate-checks"));
    // The pages show what came down, and an edit here starts from the settings that came down.
    second.Show("Agents");
    const auto& rows = second.state->AgentsPage->Rows();
    EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [&](const auto& row) { return row.Name == "Gate clerk"; }));
    second.Show("Settings");
    EXPECT_EQ(second.state->SettingsPage->MaxToolCallsBox()->Text(), "7");
    second.state->SettingsPage->PlaceholderBox()->SetText("Ask the yard");
    second.state->SettingsPage->ComposerChanged.Raise();
    second.Idle();
    const auto saved = store.LoadSettingsAsync().GetResult();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->ComposerPlaceholder, "Ask the yard");
    EXPECT_EQ(saved->MaxToolCalls, 7);
}

} // namespace

