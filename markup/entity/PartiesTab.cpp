/*
 * Builds one card per party role from the contract, each with an organization lookup, a contact
 * lookup that depends on it, and a grid of facts about the pair. The constructor makes the
 * controls and wires their events; Show then fills the rows through the Organizations, Contacts
 * and CardField callbacks and applies the given picks. A later change in a lookup refreshes that
 * card's facts and raises Changed. The handlers and Show share m_busy, which silences the events
 * caused by the code's own selections, and m_roles, which finds a card's controls by role key.
 */
#include "Markup/Entity/PartiesTab.h"

#include "EntityCards.h"

#include "Toolkit/Core/LabelOf.h"

#include "Markup/Entity/RecordForm.h"

#include "Toolkit/Controls/Card.h"
#include "Toolkit/Core/Grid.h"
#include "Toolkit/Core/TextBlock.h"

#include "vt/exception.h"
#include "vt/text.h"

#include <limits>

namespace Vantrel::Markup {

namespace {

constexpr float Largest = std::numeric_limits<float>::max();

// A card as tall as its one child plus its padding.
class SizedCard : public Card {
public:
    // The base layout runs first, because the child's height is read from the bounds it leaves.
    // The 26 is twice the 13 that PartiesTab::Card passes to FlatCard, so the two numbers change
    // together.
    void Layout() override {
        Card::Layout();
        if (Children().Items().empty()) return;
        const auto& b = Bounds();
        const float height = Children().Items().front()->Bounds().Height() + 26;
        // Differences under half a unit are ignored, so rounding does not trigger another resize:
        // 100 against 100.3 stays, 100 against 101 is resized. Left, top and right are kept.
        if (std::abs(b.Height() - height) >= 0.5f) SelfSize(Gfx::Rect::FromLTRB(b.Left, b.Top, b.Right, b.Top + height));
    }
};

// A label as wide as its text; a muted one is disabled, as the card's secondary texts are.
std::shared_ptr<Label> Text(TextRole role, std::string text, bool muted = false) {
    auto label = LabelOf(role, std::move(text));
    label->SetAutoSize(true);
    if (muted) label->SetIsEnabled(false);
    return label;
}

// Without options the id field is still set, from an empty kind. The display template is replaced
// only by a non-empty label, so otherwise the box keeps its own.
std::shared_ptr<LookupBox> Lookup(const std::optional<RecordFormOptions>& options) {
    auto box = std::make_shared<LookupBox>();
    box->SetIdField(RecordForm::IdFieldFor(options ? options->Holds : std::nullopt));
    if (options && options->ComposedLabel && !options->ComposedLabel->empty())
        box->SetDisplayTemplate(*options->ComposedLabel);
    return box;
}

} // namespace

PartiesTab::PartiesTab(RecordFormParties contract) : m_contract(std::move(contract)) {
    SetOrientation(Orientation::Vertical);
    SetSpacing(12);
    SetStretchCross(true);
    SetAutoSize(true);
    for (const auto& role : m_contract.Roles)
        Children().Add(Card(role));
    if (m_contract.ReadOnlyNote && !m_contract.ReadOnlyNote->empty()) {
        auto note = std::make_shared<TextBlock>();
        note->SetText(*m_contract.ReadOnlyNote);
        note->SetFontSize(11);
        note->SetIsEnabled(false);
        Children().Add(note);
    }
}

std::shared_ptr<UiElement> PartiesTab::Card(const RecordFormPartyRole& role) {
    RoleParts parts{Lookup(m_contract.Organization), Lookup(m_contract.Contact), {}};
    // Contacts depend on an organization, so the box starts disabled; FillContacts enables it once
    // one is picked.
    parts.Contact->SetIsEnabled(false);

    auto content = std::make_shared<StackPanel>();
    content->SetOrientation(Orientation::Vertical);
    content->SetSpacing(8);
    content->SetStretchCross(true);
    content->SetAutoSize(true);

    auto heading = std::make_shared<Grid>();
    heading->SetAutoSize(true);
    heading->SetColumnSpacing(10);
    heading->SetRows({GridLength::Auto()});
    heading->SetColumns({GridLength::Auto(), GridLength::Auto()});
    auto title = Text(TextRole::Overline, vt::text::ToUpperInvariant(role.Label));
    title->SetTracking(1.2f);
    // Required wins over WhenEmpty. An optional role whose WhenEmpty is "none" reads "optional —
    // empty, none"; with no such text it is just "optional".
    std::string need = role.Required ? "required"
                       : role.WhenEmpty && !role.WhenEmpty->empty() ? "optional — empty, " + *role.WhenEmpty
                                                                    : "optional";
    heading->Add(title, 0, 0);
    heading->Add(Text(TextRole::Small, std::move(need), true), 0, 1);
    content->Children().Add(heading);

    auto pickers = std::make_shared<Grid>();
    pickers->SetAutoSize(true);
    pickers->SetColumnSpacing(12);
    pickers->SetRowSpacing(4);
    pickers->SetColumns({GridLength{1, GridUnitType::Star, 0, Largest}, GridLength{1, GridUnitType::Star, 0, Largest}});
    pickers->SetRows({GridLength::Auto(), GridLength{30, GridUnitType::Pixel, 0, Largest}});
    pickers->Add(Text(TextRole::Detail, "Organization"), 0, 0);
    pickers->Add(Text(TextRole::Detail, "Contact"), 0, 1);
    pickers->Add(parts.Organization, 1, 0);
    pickers->Add(parts.Contact, 1, 1);
    content->Children().Add(pickers);

    auto facts = std::make_shared<Grid>();
    facts->SetAutoSize(true);
    facts->SetColumnSpacing(12);
    facts->SetRowSpacing(2);
    facts->SetColumns({GridLength{96, GridUnitType::Pixel, 0, Largest}, GridLength{1, GridUnitType::Star, 0, Largest}});
    int32_t row = 0;
    // Each field gets its own row, and its position in CardFields is also its position in
    // parts.Fields, which CardText relies on for its index.
    for (const auto& field : m_contract.CardFields) {
        facts->Rows().push_back(GridLength::Auto());
        auto value = Text(TextRole::Detail, "—");
        value->SetMono(field.Mono);
        facts->Add(Text(TextRole::Detail, field.Label, true), row, 0);
        facts->Add(value, row, 1);
        // The label is shared between the grid and this list, so Refresh can later replace the
        // dash without searching the controls.
        parts.Fields.emplace_back(field, value);
        ++row;
    }
    content->Children().Add(facts);

    // The handlers hold a copy of the key and look the role and its controls up at each event,
    // since the local parts are moved away below. They also capture this, so they need the tab to
    // be alive.
    const std::string key = role.Key;
    parts.Organization->SelectionChanged.Add([this, key](int32_t) {
        if (m_busy) return;
        auto found = std::find_if(m_contract.Roles.begin(), m_contract.Roles.end(),
                                  [&](const auto& r) { return r.Key == key; });
        auto& parts = m_roles.at(key);
        if (found != m_contract.Roles.end()) {
            // The new organization's contacts replace the old rows before the old contact is
            // cleared. Refresh comes last because it reads both selected ids, and would otherwise
            // show facts for the former contact.
            FillContacts(*found, parts.Organization->SelectedId());
            // Clearing the contact is part of this one change, not a second one.
            m_busy = true;
            parts.Contact->SetSelectedId(std::nullopt);
            parts.Contact->Sync();
            parts.Contact->SetSelectedIndex(-1);
            m_busy = false;
            Refresh(*found);
        }
        Changed.Raise();
    });
    parts.Contact->SelectionChanged.Add([this, key](int32_t) {
        if (m_busy) return;
        auto found = std::find_if(m_contract.Roles.begin(), m_contract.Roles.end(),
                                  [&](const auto& r) { return r.Key == key; });
        if (found != m_contract.Roles.end()) Refresh(*found);
        Changed.Raise();
    });
    // The handlers reach the controls through m_roles.at(key), so this entry must exist before a
    // selection event is let through.
    m_roles[key] = std::move(parts);

    auto card = std::make_shared<SizedCard>();
    FlatCard(*card, 13, 8);
    card->Children().Add(content);
    return card;
}

// Puts id and index in step: the index is resolved after Sync, and -1 stands for no selection when
// there is no id.
void PartiesTab::Select(LookupBox& box, const std::optional<std::string>& id) {
    box.SetSelectedId(id);
    box.Sync();
    box.SetSelectedIndex(id ? box.Resolve(*id) : -1);
}

// An empty id counts as no organization: the rows are cleared and the box is disabled. The contact
// selection itself is left alone, so both callers set or clear it afterwards.
void PartiesTab::FillContacts(const RecordFormPartyRole& role, const std::optional<std::string>& organization) {
    auto& contact = *m_roles.at(role.Key).Contact;
    contact.Rows().clear();
    const bool picked = organization && !organization->empty();
    contact.SetIsEnabled(picked);
    if (picked && Contacts) {
        auto rows = Contacts(role, *organization);
        contact.Rows().insert(contact.Rows().end(), rows.begin(), rows.end());
    }
}

// Asks CardField again for every fact of the card. A missing callback, no answer or an empty text
// all show as a dash, so an old value never lingers.
void PartiesTab::Refresh(const RecordFormPartyRole& role) {
    auto& parts = m_roles.at(role.Key);
    const auto organization = parts.Organization->SelectedId();
    const auto contact = parts.Contact->SelectedId();
    for (auto& [field, label] : parts.Fields) {
        std::optional<std::string> text = CardField ? CardField(role, organization, contact, field) : std::nullopt;
        label->SetText(text && !text->empty() ? *text : std::string("—"));
    }
}

// Roles absent from picks are shown with nothing selected, and keys in picks that match no role
// are ignored. Listeners get a single Shown at the end instead of a Changed per selection.
void PartiesTab::Show(const std::map<std::string, Pick>& picks) {
    m_busy = true;
    try {
        for (const auto& role : m_contract.Roles) {
            auto& parts = m_roles.at(role.Key);
            parts.Organization->Rows().clear();
            if (Organizations) {
                auto rows = Organizations(role);
                parts.Organization->Rows().insert(parts.Organization->Rows().end(), rows.begin(), rows.end());
            }
            auto pick = picks.find(role.Key);
            const Pick chosen = pick != picks.end() ? pick->second : Pick{};
            // The order matters: organization rows are in place before the id is resolved,
            // contacts are filled for that organization before one is selected, and the facts are
            // read last.
            Select(*parts.Organization, chosen.first);
            FillContacts(role, chosen.first);
            Select(*parts.Contact, chosen.second);
            Refresh(role);
        }
    } catch (...) {
        // Without this reset a throwing callback would leave the handlers ignoring every later
        // selection.
        m_busy = false;
        throw;
    }
    // Released before Shown is raised, so a selection made by a Shown listener is handled like any
    // other change.
    m_busy = false;
    Shown.Raise();
}

// Holds an entry for every role, picked or not, ordered by key rather than by the contract.
std::map<std::string, PartiesTab::Pick> PartiesTab::Values() {
    std::map<std::string, Pick> values;
    for (auto& [key, parts] : m_roles)
        values[key] = {parts.Organization->SelectedId(), parts.Contact->SelectedId()};
    return values;
}

// Only the organization decides whether a required role is filled; a missing contact is not
// reported. The result holds role keys, in contract order.
std::vector<std::string> PartiesTab::RequiredMissing() {
    std::vector<std::string> missing;
    for (const auto& role : m_contract.Roles) {
        if (!role.Required) continue;
        auto id = m_roles.at(role.Key).Organization->SelectedId();
        if (!id || id->empty()) missing.push_back(role.Key);
    }
    return missing;
}

std::shared_ptr<LookupBox> PartiesTab::Organization(const std::string& roleKey) const {
    auto found = m_roles.find(roleKey);
    return found == m_roles.end() ? nullptr : found->second.Organization;
}

std::shared_ptr<LookupBox> PartiesTab::Contact(const std::string& roleKey) const {
    auto found = m_roles.find(roleKey);
    return found == m_roles.end() ? nullptr : found->second.Contact;
}

// A fact without a value comes back as the dash on display; nullopt means an unknown role or an
// index past the last field.
std::optional<std::string> PartiesTab::CardText(const std::string& roleKey, size_t index) const {
    auto found = m_roles.find(roleKey);
    if (found == m_roles.end() || index >= found->second.Fields.size()) return std::nullopt;
    return found->second.Fields[index].second->Text();
}

} // namespace Vantrel::Markup
