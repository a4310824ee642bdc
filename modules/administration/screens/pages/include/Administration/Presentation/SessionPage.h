#pragma once

// The two pages that explain why there is nothing to administer: UnreachablePage (the platform named
// no edition) and LockedPage (the account may not administer), on their common centred card.

#include "Administration/Application/AdministrationRecords.h"

#include "Toolkit/Controls/Button.h"
#include "Toolkit/Controls/Card.h"
#include "Toolkit/Controls/Icon.h"
#include "Toolkit/Core/Grid.h"
#include "Toolkit/Core/Label.h"
#include "Toolkit/Core/StackPanel.h"
#include "Toolkit/Core/TextBlock.h"

#include "vt/event.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Vantrel {
struct ColorTokens;
}

namespace Vantrel::Administration {

class SessionPage : public Grid {
public:
    struct ValueStyle {
        float FontSize = 12.5f;
        bool Mono = false;
    };
    vt::Event<> SignInRequested;

    bool OffersSignIn() const;
    void OfferSignIn(bool on);
    void ShowFacts(const std::string& a, const std::string& b, const std::string& c);

    const std::shared_ptr<Label>& TitleLabel() const { return m_title; }
    const std::shared_ptr<TextBlock>& Body() const { return m_body; }
    const std::shared_ptr<TextBlock>& Note() const { return m_note; }
    const std::shared_ptr<StackPanel>& ActionRow() const { return m_actions; }
    const std::shared_ptr<Button>& SignInButton() const { return m_signIn; }
    const std::array<std::shared_ptr<Label>, 3>& Values() const { return m_values; }

    void Layout() override;

protected:
    SessionPage(const std::string& glyph, const std::string& title, const std::array<std::string, 3>& facts,
                const std::array<ValueStyle, 3>& styles, Gfx::Color ColorTokens::*tint = nullptr);
    // The theme's colour token the glyph is tinted with; null leaves it untinted.
    // Inserts the button first in the action row, or takes it out; nothing when already so.
    void Offer(const std::shared_ptr<Button>& button, bool on);
    bool Offers(const std::shared_ptr<Button>& button) const;
    // The subclass's action row and note follow the facts card.
    void AddActions(std::shared_ptr<StackPanel> row, std::shared_ptr<TextBlock> note);

private:
    std::shared_ptr<StackPanel> m_stack;
    std::shared_ptr<Icon> m_glyph;
    std::shared_ptr<Label> m_title;
    std::shared_ptr<TextBlock> m_body;
    // The facts' grid: the names' column as wide as the widest name, the values in what is left.
    std::shared_ptr<Grid> m_facts;
    std::array<std::shared_ptr<Label>, 3> m_factLabels;
    std::array<std::shared_ptr<Label>, 3> m_values;
    std::shared_ptr<StackPanel> m_actions;
    std::shared_ptr<TextBlock> m_note;
    std::shared_ptr<Button> m_signIn;
    Gfx::Color ColorTokens::*m_tint = nullptr;
    const void* m_themeSeen = nullptr;
};

class UnreachablePage final : public SessionPage {
public:
    UnreachablePage();

    vt::Event<> RetryRequested;
    vt::Event<> ChangeUrlRequested;

    bool OffersRetry() const { return Offers(m_retry); }
    void OfferRetry(bool on) { Offer(m_retry, on); }
    void Show(const std::optional<Application::SessionState>& state);

    const std::shared_ptr<Button>& RetryButton() const { return m_retry; }
    const std::shared_ptr<Button>& ChangeUrlButton() const { return m_changeUrl; }

private:
    std::shared_ptr<Button> m_retry;
    std::shared_ptr<Button> m_changeUrl;
};

class LockedPage final : public SessionPage {
public:
    LockedPage();
    void Show(const std::optional<Application::SessionState>& state);
};

} // namespace Vantrel::Administration
