#pragma once

// Security: role enforcement, directory (Graph) consent and the bootstrap administrator, as the
// platform answered them. Turning enforcement on is asked for at once; turning it off passes a
// confirmation dialog, and dismissing it puts the toggle back to what was read.

#include "Administration/Application/AdministrationRecords.h"
#include "Markup/Entity/ShellWidthPage.h"

#include "Markup/SettingsFrame.h"
#include "Toolkit/Controls/Button.h"
#include "Toolkit/Controls/Dialog.h"
#include "Toolkit/Controls/InfoBar.h"
#include "Toolkit/Controls/TextBox.h"
#include "Toolkit/Controls/ToggleSwitch.h"
#include "Toolkit/Core/Grid.h"
#include "Toolkit/Core/Label.h"
#include "Toolkit/Core/StackPanel.h"
#include "Toolkit/Views/ListView.h"

#include "vt/event.h"

#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace Vantrel::Administration {

class SecurityPage final : public Markup::ShellWidthPage<Grid> {
public:
    static const std::vector<std::string>& Categories();
    // (permission, what it is used for)
    static const std::vector<std::pair<std::string, std::string>>& Permissions();

    explicit SecurityPage(std::shared_ptr<Markup::ControlRegistry> controls);

    vt::Event<bool> EnforcementRequested;

    // Null: ArgumentNullException ("overview").
    void Show(const Application::SecurityOverview* overview);
    void Show(const Application::SecurityOverview& overview) { Show(&overview); }
    // The overview read after a change that was made (done says what it did): when the read failed the
    // notice says the change was made and the settings could not be read again.
    void ShowAfter(const Application::SecurityOverview& overview, std::string done);
    void ShowCategories(const std::string& query);
    void Select(const std::string& category);
    void Confirm(bool confirmed);
    std::shared_ptr<Dialog> ConfirmDialog();

    // (not answered, detail, reach) of an answer that may be missing.
    template <class T>
    static std::tuple<bool, std::optional<std::string>, Application::PlatformReach>
    Unanswered(const Application::PlatformAnswer<T>* answer) {
        if (answer && !answer->IsAnswered()) return {true, answer->Detail, answer->Reach};
        return {false, std::nullopt, Application::PlatformReach::Answered};
    }

    const std::vector<std::string>& ShownCategories() const { return m_categories.Names(); }
    const std::optional<std::string>& SelectedCategory() const { return m_selected; }
    const std::vector<std::pair<std::string, std::string>>& Facts() const { return m_facts; }
    const std::shared_ptr<Label>& StatusLine() const { return m_status; }
    const std::shared_ptr<ToggleSwitch>& Toggle() const { return m_toggle; }
    const std::shared_ptr<InfoBar>& Notice() const { return m_notice; }
    const std::shared_ptr<TextBox>& Search() const { return m_categories.Search(); }
    const std::shared_ptr<StackPanel>& Editor() const { return m_editor; }
    const std::shared_ptr<Dialog>& OpenDialog() const { return m_dialog; }
    const std::shared_ptr<Button>& CopyUrlButton() const { return m_copyUrl; }

    void Layout() override;

private:
    void OnToggled(bool on);
    void DrawEnforcement(StackPanel& panel, const Application::SecurityState& state);
    void DrawConsent(StackPanel& panel, const Application::GraphConsent& consent);
    void DrawAdministrators(StackPanel& panel, const Application::SecurityState& state);
    void AddFacts(StackPanel& panel);
    void CopyUrl();

    Markup::SettingsCategoryList m_categories{"Search categories"};
    Markup::SettingsFrame m_frame;
    std::shared_ptr<Label> m_status;
    std::shared_ptr<ToggleSwitch> m_toggle;
    std::shared_ptr<InfoBar> m_notice;
    std::shared_ptr<Button> m_copyUrl;
    std::shared_ptr<Button> m_openConsent;
    std::shared_ptr<Button> m_transfer;
    std::shared_ptr<StackPanel> m_editor;
    std::optional<std::string> m_selected;
    std::optional<Application::SecurityOverview> m_overview;
    std::optional<std::string> m_done;
    std::vector<std::pair<std::string, std::string>> m_facts;
    std::shared_ptr<Dialog> m_dialog;
    bool m_settingToggle = false;
    std::string m_breakpoint;
};

} // namespace Vantrel::Administration
