#pragma once

// The strip across the top of the desktop window: the install's name, the environment picker with a
// badge for environments that hold test data, the theme button and the signed-in account with its
// menu. Choosing staging or development re-tints the theme's accent colours.

#include "Toolkit/Controls/AccountMenu.h"
#include "Toolkit/Controls/AppEnvironment.h"
#include "Toolkit/Controls/Avatar.h"
#include "Toolkit/Controls/Badge.h"
#include "Toolkit/Controls/Button.h"
#include "Toolkit/Controls/ComboBox.h"
#include "Toolkit/Controls/Flyout.h"
#include "Toolkit/Core/Label.h"
#include "Toolkit/Core/Theme.h"
#include "Toolkit/Core/UiElement.h"

#include "vt/event.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel {

// The avatar and name of the signed-in account, with a chevron; Compact shows the avatar alone.
class AccountButton : public UiElement {
public:
    AccountButton();

    vt::Event<> Clicked;

    const std::shared_ptr<Vantrel::Avatar>& Avatar() const { return m_avatar; }
    // The signed-in user's name, which the avatar shows.
    const std::string& UserName() const { return m_avatar->Name(); }
    void SetUserName(std::string value) { m_avatar->SetName(std::move(value)); }
    bool Compact() const { return m_compact; }
    void SetCompact(bool value) { m_compact = value; }
    // 56 when compact, else the name's width in the regular font at 13 (rounded up) plus 64.
    float PreferredWidth() const;

    void Layout() override;
    void OnDraw(Gfx::Canvas& canvas) override;
    void OnClick() override;

private:
    std::shared_ptr<Vantrel::Avatar> m_avatar;
    bool m_compact = false;
};

class AppBar : public UiElement {
public:
    static constexpr float LeftInset = 16;
    static constexpr float PickerMaxWidth = 96;
    static constexpr float MenuTopBelowBar = 38;

    AppBar();
    ~AppBar() override;

    vt::Event<AppEnvironment> EnvironmentChanged;
    vt::Event<bool> ThemeChanged;
    vt::Event<> CompanyProfileRequested;
    vt::Event<> SignOutRequested;

    const std::vector<AppEnvironment>& Environments() const { return m_environments; }
    const std::optional<AppEnvironment>& Environment() const { return m_environment; }
    const std::shared_ptr<Label>& InstallLabel() const { return m_installLabel; }
    const std::shared_ptr<ComboBox>& EnvironmentPicker() const { return m_picker; }
    const std::shared_ptr<Badge>& EnvironmentBadge() const { return m_badge; }
    const std::shared_ptr<Button>& ThemeButton() const { return m_themeButton; }
    const std::shared_ptr<AccountButton>& Account() const { return m_account; }
    const std::shared_ptr<AccountMenu>& Menu() const { return m_menu; }
    const std::shared_ptr<Flyout>& AccountFlyout() const { return m_flyout; }

    const std::string& InstallName() const { return m_installLabel->Text(); }
    void SetInstallName(std::string value) { m_installLabel->SetText(std::move(value)); }
    const std::string& UserName() const { return m_account->Avatar()->Name(); }
    void SetUserName(std::string value) { m_account->Avatar()->SetName(std::move(value)); }
    const std::string& UserEmail() const { return m_userEmail; }
    void SetUserEmail(std::string value) { m_userEmail = std::move(value); }
    const std::string& UserRole() const { return m_userRole; }
    void SetUserRole(std::string value) { m_userRole = std::move(value); }
    bool IsLight() const { return m_isLight; }
    void SetIsLight(bool value) { m_isLight = value; }
    bool IsMenuOpen() const { return m_flyout->IsOpen(); }

    // A null list fails with ArgumentNullException naming "environments". A null current name takes
    // the first environment.
    void ShowEnvironments(const std::vector<AppEnvironment>* environments,
                          const std::optional<std::string>& current);
    // An unknown name picks the first environment; an empty list leaves none.
    void ShowEnvironment(const std::string& name);
    void ToggleTheme();
    void OpenAccountMenu();
    void RaiseCompanyProfile();
    void RaiseSignOut();
    // Sets the theme of the bar's scene (the window it is in) from IsLight and the environment's kind.
    // Before a scene has reached the bar, the first one that does gets it on that frame's update (and
    // draws it from the next); whoever composes a window can apply it there at once instead.
    void ApplyTheme() const;
    void ApplyTheme(UiScene& scene) const;

    // The light or a fresh dark set, with the accent tokens re-tinted for a test environment.
    static std::shared_ptr<ThemeData> ThemeFor(bool isLight, EnvironmentKind kind);
    // Staging: StatusNew, Development: StatusMismatch, Production: none. A null theme fails with
    // ArgumentNullException naming "theme".
    static std::optional<Gfx::Color> EnvironmentColor(EnvironmentKind kind, const ThemeData* theme);
    static std::string BadgeText(EnvironmentKind kind);

    void Update(float dt) override;
    void Layout() override;
    void OnDraw(Gfx::Canvas& canvas) override;

private:
    void SyncIndicator();
    void OnPickerSelectionChanged(int32_t index);
    // Places the account and theme buttons; returns where the cluster starts on the left.
    float ArrangeCluster(float right, float mid);
    EnvironmentKind CurrentKind() const;

    std::vector<AppEnvironment> m_environments;
    std::shared_ptr<Flyout> m_flyout;
    std::shared_ptr<Label> m_installLabel;
    std::shared_ptr<ComboBox> m_picker;
    std::shared_ptr<Badge> m_badge;
    std::shared_ptr<Button> m_themeButton;
    std::shared_ptr<AccountButton> m_account;
    std::shared_ptr<AccountMenu> m_menu;
    std::string m_userEmail;
    std::string m_userRole;
    std::optional<AppEnvironment> m_environment;
    bool m_syncing = false;
    bool m_isLight = false;
    // ApplyTheme ran while no scene had reached the bar.
    mutable bool m_themeOwed = false;
    vt::Subscription m_pickerSubscription;
    vt::Subscription m_themeSubscription;
    vt::Subscription m_accountSubscription;
    vt::Subscription m_companySubscription;
    vt::Subscription m_signOutSubscription;
};

} // namespace Vantrel
