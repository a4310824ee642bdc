#pragma once

// The signed-in account's menu that the app bar opens under its account button: the avatar, name,
// e-mail and role, then the company profile and sign-out rows.

#include "Toolkit/Controls/Avatar.h"
#include "Toolkit/Controls/Badge.h"
#include "Toolkit/Controls/IconGlyph.h"
#include "Toolkit/Core/Label.h"
#include "Toolkit/Core/UiElement.h"

#include "vt/event.h"

#include <array>
#include <memory>
#include <string>

namespace Vantrel {

class AppBar;

// One clickable row of a small menu: an optional glyph and a text, tinted while hovered.
class MenuRow : public UiElement {
public:
    MenuRow() = default;
    MenuRow(std::string text, IconGlyph glyph);

    vt::Event<> Clicked;

    const std::string& Text() const { return m_text; }
    void SetText(std::string value) { m_text = std::move(value); }
    IconGlyph Glyph() const { return m_glyph; }
    void SetGlyph(IconGlyph value) { m_glyph = value; }

    void OnDraw(Gfx::Canvas& canvas) override;
    void OnClick() override;

private:
    std::string m_text;
    IconGlyph m_glyph = IconGlyph::None;
};

class AccountMenu : public UiElement {
public:
    static constexpr float MenuWidth = 256;
    static constexpr float MenuHeight = 134;

    // The bar must outlive the menu; it owns it.
    explicit AccountMenu(AppBar* owner);

    AppBar* Owner() const { return m_owner; }
    const std::shared_ptr<Vantrel::Avatar>& Avatar() const { return m_avatar; }
    const std::shared_ptr<Label>& NameLabel() const { return m_nameLabel; }
    const std::shared_ptr<Label>& EmailLabel() const { return m_emailLabel; }
    const std::shared_ptr<Badge>& RoleBadge() const { return m_roleBadge; }
    const std::shared_ptr<MenuRow>& CompanyProfile() const { return m_companyProfile; }
    const std::shared_ptr<MenuRow>& SignOut() const { return m_signOut; }
    std::array<std::shared_ptr<MenuRow>, 2> Rows() const { return {m_companyProfile, m_signOut}; }

    // Copies the account's name, e-mail and role from the bar.
    void Sync();

    void Layout() override;
    void OnDraw(Gfx::Canvas& canvas) override;

private:
    AppBar* m_owner;
    std::shared_ptr<Vantrel::Avatar> m_avatar;
    std::shared_ptr<Label> m_nameLabel;
    std::shared_ptr<Label> m_emailLabel;
    std::shared_ptr<Badge> m_roleBadge;
    std::shared_ptr<MenuRow> m_companyProfile;
    std::shared_ptr<MenuRow> m_signOut;
};

} // namespace Vantrel
