#include "Chat/Workspace/Presentation/ChatAppShell.h"

#include "Markup/ControlRegistry.h"
#include "Markup/ShellDocument.h"

#include "Toolkit/Core/UiScene.h"

#include "vt/environment.h"
#include "vt/exception.h"
#include "vt/io.h"
#include "vt/json.h"

#include <iostream>
#include <vector>

namespace Vantrel::Chat::Presentation {

namespace {

struct RailRow {
    IconGlyph Glyph;
    const char* Text;
};

std::shared_ptr<NavigationView> RailOf(const std::optional<ShellDescription>& description) {
    if (description) return ModuleShell::RailFromDocument(&*description, NavigationDisplayMode::Compact, true);
    return ChatAppShell::Rail();
}

std::shared_ptr<PageHost> HostOf(std::shared_ptr<UiElement> content) {
    auto host = std::make_shared<PageHost>();
    host->SetContent(std::move(content));
    return host;
}

} // namespace

std::shared_ptr<NavigationView> ChatAppShell::Rail() {
    static const std::vector<RailRow> rows = {
        {IconGlyph::Plus, "New Chat"},      {IconGlyph::Cottage, "Home"},   {IconGlyph::Chat, "Chats"},
        {IconGlyph::FolderOpen, "Projects"}, {IconGlyph::Agent, "Agents"},   {IconGlyph::Branch, "Workflows"},
        {IconGlyph::History, "Runs"},        {IconGlyph::Settings, "Settings"}};
    auto nav = std::make_shared<NavigationView>();
    nav->SetShowModeToggle(true);
    nav->SetDisplayMode(NavigationDisplayMode::Compact);
    for (const auto& row : rows)
        nav->AddItem({row.Text, "", row.Glyph, std::nullopt});
    nav->SetBottomItemCount(1);
    return nav;
}

ChatAppShell::ChatAppShell(std::optional<ShellDescription> description, ChatShellPages pages)
    : ModuleShell(RailOf(description)), m_description(std::move(description)), m_pages(std::move(pages)) {
    vt::ArgumentException::ThrowIfNull(m_pages.Workbench, "pages.Workbench");
    vt::ArgumentException::ThrowIfNull(m_pages.Home, "pages.Home");
    vt::ArgumentException::ThrowIfNull(m_pages.Agents, "pages.Agents");
    vt::ArgumentException::ThrowIfNull(m_pages.Workflows, "pages.Workflows");
    vt::ArgumentException::ThrowIfNull(m_pages.Runs, "pages.Runs");
    vt::ArgumentException::ThrowIfNull(m_pages.Settings, "pages.Settings");
    m_projectsList = std::make_shared<StackPanel>();
    m_projectsList->SetOrientation(Orientation::Vertical);
    m_projectsList->SetSpacing(8);
    m_projectsList->SetPadding(24);
    m_projectsList->SetStretchCross(true);
    m_projectsList->SetAutoSize(true);
    if (m_description) {
        std::vector<std::string> names;
        for (const auto& action : m_description->Lead)
            names.push_back(action.Name.value_or(""));
        SetLeadActionCount(static_cast<int32_t>(names.size()));
        SetLeadActionNames(std::move(names));
    } else {
        SetLeadActionCount(0);
        SetLeadActionNames({});
    }
    m_projectsScroll = std::make_shared<ScrollView>();
    m_projectsScroll->SetContent(m_projectsList);
    m_projectsHost = HostOf(m_projectsScroll);
    m_homeHost = HostOf(m_pages.Home);
    m_agentsHost = HostOf(m_pages.Agents);
    m_workflowsHost = HostOf(m_pages.Workflows);
    m_runsHost = HostOf(m_pages.Runs);
    m_settingsHost = HostOf(m_pages.Settings);
    SelectDestination("Chats");
    Rows().push_back(GridLength::Star(1));
    Add(Nav(), 0, 0);
    ShowPage(m_pages.Workbench);
}

void ChatAppShell::MountPage(const std::shared_ptr<UiElement>& page) {
    for (const auto& child : Children())
        if (child == page) return;
    Add(page, 0, 1, 1, 1);
}

void ChatAppShell::UnmountPage(const std::shared_ptr<UiElement>& page) { Children().Remove(page); }

void ChatAppShell::OnPageShown(const std::shared_ptr<UiElement>& page) {
    ++m_shownCount;
    if (page != m_homeHost || !m_pages.HomeComposer) return;
    // The home page has just been mounted in this shell: it is in a scene when the shell is, even before
    // the next frame attaches it.
    auto scene = m_pages.Home->Scene();
    if (!scene) scene = Scene();
    if (!scene) return;
    if (auto composer = m_pages.HomeComposer()) scene->SetFocus(std::move(composer));
}

// --- the shell document --------------------------------------------------------------------------------

std::string ChatShellDocument::DefaultPath() {
    return vt::Path::Combine(vt::Path::Combine(vt::Environment::BaseDirectory(), "chat"), FileName);
}

std::optional<ShellDescription> ChatShellDocument::TryDescribe(const std::string& path) {
    return TryDescribe(path, [](const std::string& line) { std::cout << line << std::endl; });
}

std::optional<ShellDescription> ChatShellDocument::TryDescribe(const std::string& path,
                                                               const std::function<void(const std::string&)>& write) {
    if (!vt::File::Exists(path)) return std::nullopt;
    auto failed = [&](const std::string& message) {
        std::string line = "[chat] " + std::string(FileName) + " did not load (" + message +
                           ") \u2014 the code shell stands.";
        for (char& c : line)
            if (c == '\n' || c == '\r') c = ' ';
        write(line);
    };
    try {
        auto document = Markup::ShellJson::Deserialize(vt::File::ReadAllText(path));
        return Markup::ShellDescribe::From(&document);
    } catch (const vt::IOException& e) {
        failed(e.what());
    } catch (const Markup::MarkupException& e) {
        failed(e.what());
    } catch (const vt::JsonException& e) {
        failed(e.what());
    } catch (const vt::ArgumentException& e) {
        failed(e.what());
    }
    return std::nullopt;
}

} // namespace Vantrel::Chat::Presentation
