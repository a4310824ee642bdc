#pragma once

// The chat workspace's window content: a module shell whose rail lists the workspace's destinations and
// whose page area shows one page at a time. The shell keeps every top-level page for its whole life,
// each wrapped in a page host (the workbench of chats is shown as it is), and starts on the workbench.
// It decides nothing about navigation: the composition listens to the rail, refreshes the page of the
// chosen entry and asks the shell to show it. Frame thread only.

#include "Toolkit/Controls/ModuleShell.h"
#include "Toolkit/Controls/PageHost.h"
#include "Toolkit/Controls/ScrollView.h"
#include "Toolkit/Controls/ShellDescription.h"
#include "Toolkit/Core/StackPanel.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Vantrel::Chat::Presentation {

// The pages the shell holds, made by the composition; every one of the six is required.
struct ChatShellPages {
    std::shared_ptr<UiElement> Workbench;
    std::shared_ptr<UiElement> Home;
    std::shared_ptr<UiElement> Agents;
    std::shared_ptr<UiElement> Workflows;
    std::shared_ptr<UiElement> Runs;
    std::shared_ptr<UiElement> Settings;
    // The home page's composer box, which gets the keyboard whenever the home page is shown.
    std::function<std::shared_ptr<UiElement>()> HomeComposer;
};

class ChatAppShell : public ModuleShell {
public:
    // A page left out throws ArgumentNullException naming it.
    ChatAppShell(std::optional<ShellDescription> description, ChatShellPages pages);

    // The rail built in code: eight entries, "Settings" pinned at the bottom.
    static std::shared_ptr<NavigationView> Rail();

    const std::shared_ptr<UiElement>& Workbench() const { return m_pages.Workbench; }
    const std::shared_ptr<PageHost>& HomeHost() const { return m_homeHost; }
    const std::shared_ptr<PageHost>& ProjectsHost() const { return m_projectsHost; }
    const std::shared_ptr<PageHost>& AgentsHost() const { return m_agentsHost; }
    const std::shared_ptr<PageHost>& WorkflowsHost() const { return m_workflowsHost; }
    const std::shared_ptr<PageHost>& RunsHost() const { return m_runsHost; }
    const std::shared_ptr<PageHost>& SettingsHost() const { return m_settingsHost; }
    const std::shared_ptr<StackPanel>& ProjectsList() const { return m_projectsList; }
    const std::shared_ptr<ScrollView>& ProjectsScroll() const { return m_projectsScroll; }
    const std::shared_ptr<UiElement>& HomePage() const { return m_pages.Home; }
    const std::shared_ptr<UiElement>& AgentsPage() const { return m_pages.Agents; }
    const std::shared_ptr<UiElement>& WorkflowsPage() const { return m_pages.Workflows; }
    const std::shared_ptr<UiElement>& RunsPage() const { return m_pages.Runs; }
    const std::shared_ptr<UiElement>& SettingsPage() const { return m_pages.Settings; }
    const std::optional<ShellDescription>& Description() const { return m_description; }
    int32_t ShownCount() const { return m_shownCount; }

protected:
    void MountPage(const std::shared_ptr<UiElement>& page) override;
    void UnmountPage(const std::shared_ptr<UiElement>& page) override;
    void OnPageShown(const std::shared_ptr<UiElement>& page) override;

private:
    std::optional<ShellDescription> m_description;
    ChatShellPages m_pages;
    std::shared_ptr<PageHost> m_homeHost;
    std::shared_ptr<PageHost> m_projectsHost;
    std::shared_ptr<PageHost> m_agentsHost;
    std::shared_ptr<PageHost> m_workflowsHost;
    std::shared_ptr<PageHost> m_runsHost;
    std::shared_ptr<PageHost> m_settingsHost;
    std::shared_ptr<StackPanel> m_projectsList;
    std::shared_ptr<ScrollView> m_projectsScroll;
    int32_t m_shownCount = 0;
};

// The optional shell document "chat.shell.json" in the folder "chat" beside the executable. A missing
// document gives nothing quietly; one that does not read gives nothing and writes one "[chat] " line to
// the standard output, and the shell built in code stands.
class ChatShellDocument final {
public:
    ChatShellDocument() = delete;
    static constexpr const char* FileName = "chat.shell.json";
    static std::string DefaultPath();
    static std::optional<ShellDescription> TryDescribe(const std::string& path);
    // The same, handing the diagnostic line to the writer instead of the standard output.
    static std::optional<ShellDescription> TryDescribe(const std::string& path,
                                                       const std::function<void(const std::string&)>& write);
};

} // namespace Vantrel::Chat::Presentation
