/*
 * Draws the header and the empty state of a list page into m_frame. Both come in two forms: one
 * takes its words from the view contract, the other from the caller. The count line is taken from
 * m_countText, which must be up to date before either ShowNoSelection or RecountEmptyBlade runs.
 */
#include "Markup/Entity/BladeListPage.h"

#include <algorithm>

namespace Vantrel::Markup {

namespace {

void ClearBlade(MainViewFrame& frame) {
    frame.ShowSections(std::vector<BladeSection>{});
    frame.ShowActions(std::vector<BladeAction>{}, std::nullopt);
    frame.ShowNotice(std::nullopt, std::nullopt, std::nullopt);
}

} // namespace

// Primary actions are shown regardless; any other needs its label in kept. A read-only contract
// offers no creation even if CanCreate is set.
void BladeListPage::DrawHeader(const std::vector<std::string>& kept) {
    const auto& contract = ViewContract();
    m_frame->ShowHeader(contract->Plural, "");
    m_frame->ShowSubhead(contract->Subhead);
    std::vector<MainViewHeaderAction> actions;
    for (const auto& action : contract->HeaderActions)
        if (action.Variant == "Primary" || std::find(kept.begin(), kept.end(), action.Label) != kept.end())
            actions.push_back(action);
    m_frame->ShowHeaderActions(actions, contract->CanCreate && !contract->ReadOnly, contract->NewLabel);
}

void BladeListPage::DrawHeader(const std::string& title, const std::optional<std::string>& subhead,
                               const std::string& label, const std::string& glyph) {
    m_frame->ShowHeader(title, "");
    m_frame->ShowSubhead(subhead);
    // No label means no action at all, so the header is cleared of earlier ones.
    if (label.empty()) {
        m_frame->ShowHeaderActions({}, false, std::nullopt);
        return;
    }
    m_frame->ShowHeaderActions({MainViewHeaderAction{label, glyph, "Primary"}}, true, label);
}

// With clear set, the sections, actions and notice of the previous selection go too; otherwise
// they stay in the frame.
void BladeListPage::ShowNoSelection(bool clear) {
    const auto& contract = ViewContract();
    m_frame->ShowEmpty(contract->EmptyTitle(), m_countText, contract->EmptyBody());
    if (clear) ClearBlade(*m_frame);
}

void BladeListPage::ShowNoSelection(const std::string& title, const std::string& singular, bool clear) {
    m_frame->ShowEmpty(title, m_countText, MainViewContract::DefaultEmptyBody(singular));
    if (clear) ClearBlade(*m_frame);
}

void BladeListPage::RecountEmptyBlade() {
    const auto& empty = m_frame->EmptyState();
    // A hidden empty state needs no update: the next ShowNoSelection passes the count anew.
    if (!empty || !empty->IsVisible()) return;
    empty->Count()->SetText(m_countText);
}

} // namespace Vantrel::Markup
