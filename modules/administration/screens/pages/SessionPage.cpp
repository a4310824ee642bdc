/*
 * Draws the centred page shown in place of administration when the session cannot use it: a title,
 * a body, a card of three facts, a row of actions and a note. The base builds the shared parts and
 * keeps a sign-in button that can be put into the row or taken out. Each derived page adds its row
 * and note with AddActions and then calls its own Show, which turns the session state, or the lack
 * of one, into texts. Buttons only raise events, and colours and the width of the fact names are
 * settled in Layout.
 */
#include "Administration/Presentation/SessionPage.h"

#include "Toolkit/Controls/IconGlyphNames.h"
#include "Toolkit/Core/ColorTokens.h"
#include "Toolkit/Core/TextOf.h"
#include "Toolkit/Core/Theme.h"

#include "vt/text.h"

#include <algorithm>
#include <cmath>

namespace Vantrel::Administration {

using Application::PlatformReach;
using Application::SessionState;

namespace {

constexpr float CardWidth = 560;

IconGlyph GlyphNamed(std::string_view name) {
    // The name is trimmed before the lookup, and an unknown one gives no glyph.
    return IconGlyphNames::TryParse(vt::text::Trim(name)).value_or(IconGlyph::None);
}

std::shared_ptr<Button> MakeButton(const std::string& text, const std::string& glyph, float width,
                                   ButtonVariant variant) {
    auto button = std::make_shared<Button>(text);
    button->SetGlyph(GlyphNamed(glyph));
    button->SetVariant(variant);
    button->SetBounds(Gfx::Rect::FromXYWH(0, 0, width, 28));
    return button;
}

std::shared_ptr<StackPanel> ActionRowPanel() {
    auto row = std::make_shared<StackPanel>();
    row->SetOrientation(Orientation::Horizontal);
    row->SetSpacing(8);
    row->SetBounds(Gfx::Rect::FromXYWH(0, 0, CardWidth, 28));
    return row;
}

std::shared_ptr<TextBlock> NoteBlock(std::string text) {
    auto note = TextOf(TextRole::Detail, std::move(text));
    note->SetBounds(Gfx::Rect::FromXYWH(0, 0, CardWidth, 32));
    return note;
}

// A missing state and a state without an address both give an empty string, so callers need a
// single test.
std::string AddressOf(const std::optional<SessionState>& state) {
    return state && state->Address ? *state->Address : std::string();
}

} // namespace

SessionPage::SessionPage(const std::string& glyph, const std::string& title,
                         const std::array<std::string, 3>& facts, const std::array<ValueStyle, 3>& styles,
                         Gfx::Color ColorTokens::*tint)
    : m_tint(tint) {
    // The star tracks around the fixed 560 by 420 cell share the spare room equally, which keeps
    // the content in the middle.
    SetColumns({GridLength::Star(), GridLength::Pixel(CardWidth), GridLength::Star()});
    SetRows({GridLength::Star(), GridLength::Pixel(420), GridLength::Star()});

    m_stack = std::make_shared<StackPanel>();
    m_stack->SetSpacing(16);
    Add(m_stack, 1, 1);

    auto header = std::make_shared<StackPanel>();
    header->SetOrientation(Orientation::Horizontal);
    header->SetSpacing(10);
    header->SetBounds(Gfx::Rect::FromXYWH(0, 0, CardWidth, 26));
    m_glyph = std::make_shared<Icon>();
    m_glyph->SetGlyph(GlyphNamed(glyph));
    m_glyph->SetBounds(Gfx::Rect::FromXYWH(0, 0, 24, 24));
    m_title = std::make_shared<Label>(title);
    m_title->SetFontSize(17);
    m_title->SetBold(true);
    m_title->SetBounds(Gfx::Rect::FromXYWH(0, 0, 520, 24));
    header->Children().Add(m_glyph);
    header->Children().Add(m_title);
    m_stack->Children().Add(header);

    m_body = std::make_shared<TextBlock>();
    m_body->SetFontSize(13);
    m_body->SetBounds(Gfx::Rect::FromXYWH(0, 0, CardWidth, 60));
    m_stack->Children().Add(m_body);

    auto card = std::make_shared<Card>();
    card->SetBounds(Gfx::Rect::FromXYWH(0, 0, CardWidth, 130));
    auto grid = std::make_shared<Grid>();
    // Kept as a field because Layout sets the first column, which starts at 0 until the names have
    // been measured.
    m_facts = grid;
    grid->SetColumns({GridLength::Pixel(0), GridLength::Star()});
    grid->SetRows({GridLength::Pixel(30), GridLength::Pixel(30), GridLength::Pixel(30)});
    grid->SetColumnSpacing(12);
    for (size_t i = 0; i < 3; ++i) {
        m_factLabels[i] = std::make_shared<Label>(facts[i]);
        m_factLabels[i]->SetFontSize(12.5f);
        // Drawn in their rows as the values beside them are, so that the two read on one line.
        m_factLabels[i]->SetAutoSize(false);
        m_values[i] = std::make_shared<Label>();
        m_values[i]->SetFontSize(styles[i].FontSize);
        m_values[i]->SetMono(styles[i].Mono);
        // A value keeps to its card: one longer than the room ends in an ellipsis, and the whole of it
        // is the value's tooltip.
        m_values[i]->SetAutoSize(false);
        grid->Add(m_factLabels[i], static_cast<int32_t>(i), 0);
        grid->Add(m_values[i], static_cast<int32_t>(i), 1);
    }
    card->Children().Add(grid);
    m_stack->Children().Add(card);

    // Made and wired here but not yet placed: the button enters the action row only through
    // OfferSignIn(true).
    m_signIn = MakeButton("Sign in", "login", 90, ButtonVariant::Primary);
    m_signIn->Clicked.Add([this] { SignInRequested.Raise(); });
}

// Must run before a button is offered, since Offer inserts into this row. The derived constructors
// call it ahead of their first Show.
void SessionPage::AddActions(std::shared_ptr<StackPanel> row, std::shared_ptr<TextBlock> note) {
    m_actions = std::move(row);
    m_note = std::move(note);
    m_stack->Children().Add(m_actions);
    m_stack->Children().Add(m_note);
}

bool SessionPage::Offers(const std::shared_ptr<Button>& button) const {
    // The row itself is the record of what is offered, so no separate flag can drift from it.
    // Before AddActions the answer is false.
    return m_actions && m_actions->Children().Contains(button.get());
}

void SessionPage::Offer(const std::shared_ptr<Button>& button, bool on) {
    // Asking for the state already in force changes nothing, so repeated calls do not add the
    // button twice. A newly offered button goes first: on the unreachable page the row becomes
    // Sign in, Retry, Change platform URL.
    if (Offers(button) == on) return;
    if (on)
        m_actions->Children().Insert(0, button);
    else
        m_actions->Children().Remove(button.get());
}

bool SessionPage::OffersSignIn() const {
    return Offers(m_signIn);
}

void SessionPage::OfferSignIn(bool on) {
    Offer(m_signIn, on);
}

void SessionPage::ShowFacts(const std::string& a, const std::string& b, const std::string& c) {
    const std::array<const std::string*, 3> texts{&a, &b, &c};
    for (size_t i = 0; i < texts.size(); ++i) {
        m_values[i]->SetText(*texts[i]);
        // The label cuts a long value short, so the tooltip must be updated with it or it would
        // show the former value.
        m_values[i]->SetTooltip(*texts[i]);
    }
}

void SessionPage::Layout() {
    const auto& theme = Theme();
    // Colours are set again only when the theme is a different object from the one last seen,
    // compared by address. The note can still be null here, as it comes with AddActions.
    if (m_themeSeen != &theme) {
        m_themeSeen = &theme;
        const auto& colors = theme.Colors;
        m_body->SetColor(colors.TextMuted);
        for (const auto& label : m_factLabels)
            label->SetColor(colors.TextMuted);
        if (m_note) m_note->SetColor(colors.TextDisabled);
        m_glyph->SetColor(m_tint ? std::optional<Gfx::Color>(colors.*m_tint) : std::nullopt);
    }
    // The name column is as wide as the widest label, rounded up so that no text is clipped:
    // widths of 61.2, 74.4 and 40 give 75. It is set before Grid::Layout, which places the values
    // beside it, and only when it differs.
    float names = 0;
    for (const auto& label : m_factLabels)
        names = std::max(names, std::ceil(label->Measure().Width));
    if (auto& columns = m_facts->Columns(); !(columns[0] == GridLength::Pixel(names))) columns[0] = GridLength::Pixel(names);
    Grid::Layout();
}

UnreachablePage::UnreachablePage()
    : SessionPage("cloud", "Can't reach the platform", {"Platform URL", "Last attempt", "Edition"},
                  {ValueStyle{12, true}, ValueStyle{12, true}, ValueStyle{12.5f, false}},
                  &ColorTokens::StatusWarnText) {
    auto row = ActionRowPanel();
    m_retry = MakeButton("Retry", "replay", 77, ButtonVariant::Primary);
    m_changeUrl = MakeButton("Change platform URL", "settings", 176, ButtonVariant::Secondary);
    m_retry->Clicked.Add([this] { RetryRequested.Raise(); });
    m_changeUrl->Clicked.Add([this] { ChangeUrlRequested.Raise(); });
    row->Children().Add(m_retry);
    row->Children().Add(m_changeUrl);
    AddActions(row, NoteBlock("Settings stays reachable: it is this app's own, not the platform's."));
    // Gives the page its full text before any session state is known.
    Show(std::nullopt);
}

// Picks the title and body by why there is no edition. Every call sets title, body and facts
// together, so nothing from an earlier state remains.
void UnreachablePage::Show(const std::optional<SessionState>& state) {
    const std::string address = AddressOf(state);
    std::string title = "Can't reach the platform";
    std::string body;
    // Tested ahead of the reach because the other texts name the address: a Refused state without
    // one still gets this body and the default title.
    if (!state || address.empty()) {
        body =
            "No platform address is bound to this install, so there is no edition and nothing to administer. "
            "Nothing is guessed.";
    } else if (state->Reach == PlatformReach::Refused) {
        title = "The platform refused this account";
        body = address +
               " knows the signed-in account and will not answer it. Signing in again asks the same "
               "question: ask the platform's administrator for access, then Retry.";
    } else if (state->Reach == PlatformReach::SignedOut) {
        title = "Sign in to reach the platform";
        body = address +
               " answers only a signed-in account, and this session has none it accepts. Sign in, and "
               "Administration asks it again which edition this install is. Until then nothing is guessed.";
    } else if (state->Reach == PlatformReach::Failed) {
        title = "The platform names no edition";
        body = address +
               " answered, but not with an edition this module knows. Until it does there is nothing to "
               "administer, and nothing is guessed.";
    } else {
        body = "Administration calls " + address +
               " for everything it shows, and the platform has not answered with an edition. Until it does "
               "there "
               "is no edition, so there is nothing to administer and nothing is guessed.";
    }
    TitleLabel()->SetText(std::move(title));
    Body()->SetText(std::move(body));
    // Without a state nothing was tried, hence "not yet". With one, the time comes first and then
    // the detail, as in "14:03:09 · No answer." when there is none.
    std::string attempt = "not yet";
    if (state)
        attempt =
            vt::ToString(state->AttemptedAt, "HH:mm:ss") + " \u00b7 " + state->Detail.value_or("No answer.");
    ShowFacts(address.empty() ? "no platform bound" : address, attempt, "none");
}

LockedPage::LockedPage()
    : SessionPage("lock", "Administration needs Tenant Admin", {"Signed in as", "Your teams", "Needed"},
                  {ValueStyle{}, ValueStyle{}, ValueStyle{}}) {
    // The row starts empty, and the blank note is filled by the Show that follows.
    AddActions(ActionRowPanel(), NoteBlock(""));
    Show(std::nullopt);
}

void LockedPage::Show(const std::optional<SessionState>& state) {
    // Being signed out is told apart from lacking the role, because the advice differs: sign in,
    // or ask a Tenant Admin. All other states, and none at all, take the text about the missing
    // role.
    if (state && state->Reach == PlatformReach::SignedOut) {
        TitleLabel()->SetText("Sign in to administer");
        Body()->SetText(
            "The platform answered, but accepts no account from this session: nobody has signed in, or "
            "the sign-in has lapsed. Sign in, and Administration asks the platform again what the "
            "account may do.");
        Note()->SetText(
            "What the account may do is the platform's answer after sign-in, not assumed from signing in.");
        ShowFacts("nobody the platform accepts", "not read until you sign in", "Tenant Admin (a team role)");
        return;
    }
    // The fallback wording is chosen to fit both places it is used, the sentence in the body and
    // the "Signed in as" fact.
    const std::string account =
        state && state->Account ? *state->Account : std::string("an account the platform did not name");
    TitleLabel()->SetText("Administration needs Tenant Admin");
    Body()->SetText("You are signed in as " + account +
                    ". No team you are in holds a role with ManageSecurity, so every administration call is "
                    "refused. Nothing here is broken \u2014 this is deny by default doing its job.");
    Note()->SetText(
        "Ask a Tenant Admin to add an Entra group you belong to to a team that holds Tenant Admin.");
    ShowFacts(account, "none that hold ManageSecurity", "Tenant Admin (a team role)");
}

} // namespace Vantrel::Administration
