/*
 * Shows the details of the selected map feature, or a hint when nothing is selected: title, kind,
 * a grid of facts and one action button. Show sets the selection and its rows, Merge then adds or
 * replaces rows, and SetAction gives the button its text and callback. Show and Merge end in
 * Layout, because the height of the facts decides where the button goes.
 */
#include "Ziverur/Presentation/SelectionPane.h"

#include "Toolkit/Controls/Button.h"
#include "Toolkit/Core/TextBlock.h"
#include "Toolkit/Views/FactsGrid.h"

#include <algorithm>

namespace Vantrel::Ziverur::Presentation {

namespace {

void Put(UiElement& element, const Gfx::Rect& rect) {
    element.Place(rect);
    element.SetIsArranged(true);
}

} // namespace

SelectionPane::SelectionPane() {
    m_title = std::make_shared<TextBlock>();
    m_title->SetFontSize(14);
    m_title->SetBold(true);
    m_kind = std::make_shared<TextBlock>();
    m_kind->SetFontSize(11.5f);
    m_hint = std::make_shared<TextBlock>(Hint);
    m_hint->SetFontSize(12);
    m_facts = std::make_shared<FactsGrid>();
    m_facts->SetLabelWidth(96);
    m_action = std::make_shared<Button>();
    m_action->SetFontSize(12);
    m_action->SetIsVisible(false);
    // The handler looks up m_onAction at the click, so SetAction can swap the callback without
    // subscribing again.
    m_action->Clicked.Add([this] {
        if (m_onAction) m_onAction();
    });
    for (const std::shared_ptr<UiElement>& child :
         std::initializer_list<std::shared_ptr<UiElement>>{m_title, m_kind, m_hint, m_facts, m_action})
        Children().Add(child);
    Show(std::nullopt, {}, {}, {});
}

void SelectionPane::Show(std::optional<Maps::MapFeatureRef> reference, std::string title,
                         std::string kindWord, std::vector<Fact> facts) {
    m_selected = std::move(reference);
    m_title->SetText(std::move(title));
    m_kind->SetText(std::move(kindWord));
    m_facts->Show(std::move(facts));
    const bool shown = m_selected.has_value();
    m_title->SetIsVisible(shown);
    m_kind->SetIsVisible(shown);
    m_facts->SetIsVisible(shown);
    m_hint->SetIsVisible(!shown);
    // Clearing the selection also drops the callback. With a selection the button stays as it was,
    // so a caller sets it after Show.
    if (!shown) SetAction(std::nullopt, nullptr, false);
    Layout();
}

// Replaced rows move to the end instead of keeping their place: City, County merged with County,
// Market gives City, the new County, Market.
void SelectionPane::Merge(const std::vector<Fact>& facts) {
    std::vector<Fact> rows;
    for (const auto& row : m_facts->Facts()) {
        const bool replaced = std::any_of(facts.begin(), facts.end(),
                                          [&](const Fact& fact) { return fact.first == row.first; });
        if (!replaced) rows.push_back(row);
    }
    rows.insert(rows.end(), facts.begin(), facts.end());
    m_facts->Show(std::move(rows));
    Layout();
}

void SelectionPane::SetAction(std::optional<std::string> label, std::function<void()> action,
                              bool secondary) {
    m_onAction = std::move(action);
    const std::string text = label.value_or(std::string());
    m_action->SetText(text);
    m_action->SetVariant(secondary ? ButtonVariant::Secondary : ButtonVariant::Primary);
    // The button needs both a text and a callback to be seen; an empty label counts as none.
    m_action->SetIsVisible(!text.empty() && m_onAction != nullptr);
}

bool SelectionPane::Shows(const Maps::MapFeatureRef& reference) const {
    return m_selected && m_selected->Id == reference.Id && m_selected->Kind == reference.Kind;
}

std::string SelectionPane::Title() const {
    return m_title->Text();
}

std::string SelectionPane::KindWord() const {
    return m_kind->Text();
}

const std::vector<SelectionPane::Fact>& SelectionPane::Facts() const {
    return m_facts->Facts();
}

void SelectionPane::Layout() {
    const auto& b = Bounds();
    const float left = b.Left + 12;
    const float width = std::max(0.0f, b.Width() - 24);
    const float top = b.Top + 12;
    // The hint and the title share a place, as Show makes just one of them visible.
    Put(*m_hint, Gfx::Rect::FromXYWH(left, top, width, 48));
    Put(*m_title, Gfx::Rect::FromXYWH(left, top, width, 22));
    Put(*m_kind, Gfx::Rect::FromXYWH(left, top + 22, width, 16));
    const float factsTop = top + 22 + 24;
    // Room for the action row (28) and a margin (16) stays free under the facts.
    const float room = std::max(0.0f, b.Bottom - 44 - factsTop);
    Put(*m_facts, Gfx::Rect::FromXYWH(left, factsTop, width, std::min(m_facts->PreferredHeight(), room)));
    m_facts->Layout();
    // The grid has now been laid out at its real width, so its preferred height is read again in
    // case it changed.
    const float factsHeight = std::max(0.0f, std::min(m_facts->PreferredHeight(), room));
    Put(*m_facts, Gfx::Rect::FromXYWH(left, factsTop, width, factsHeight));
    // With the facts filling their room the button ends 8 above the pane's bottom: 8 and 28 of the
    // 44 held back.
    Put(*m_action, Gfx::Rect::FromXYWH(left, factsTop + factsHeight + 8, 150, 28));
    Panel::Layout();
}

} // namespace Vantrel::Ziverur::Presentation
