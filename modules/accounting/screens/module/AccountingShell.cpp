#include "Accounting/Presentation/AccountingShell.h"

namespace Vantrel::Accounting::Presentation {

namespace {

struct RailRow {
    IconGlyph Glyph;
    const char* Text;
};

std::shared_ptr<NavigationView> RailOf(const std::optional<ShellDescription>& description) {
    if (description)
        return ModuleShell::RailFromDocument(&*description, NavigationDisplayMode::Compact, true);
    return AccountingShell::Rail();
}

} // namespace

std::shared_ptr<NavigationView> AccountingShell::Rail() {
    static const std::vector<RailRow> rows = {{IconGlyph::Plus, "New invoice"},
                                              {IconGlyph::Dashboard, "Dashboard"},
                                              {IconGlyph::Branch, "Chart of accounts"},
                                              {IconGlyph::Document, "Invoices"},
                                              {IconGlyph::ListDetail, "Bills"},
                                              {IconGlyph::ArrowDown, "Receive payments"},
                                              {IconGlyph::ArrowUp, "Send payments"},
                                              {IconGlyph::Commit, "Offsets"},
                                              {IconGlyph::CallMerge, "Reconcile"},
                                              {IconGlyph::History, "Journal"},
                                              {IconGlyph::Columns, "Reports"},
                                              {IconGlyph::FolderSpecial, "Organizations"},
                                              {IconGlyph::Person, "Contacts"},
                                              {IconGlyph::Token, "Charge codes"},
                                              {IconGlyph::Sliders, "Rates"},
                                              {IconGlyph::Settings, "Settings"}};
    auto nav = std::make_shared<NavigationView>();
    nav->SetShowModeToggle(true);
    nav->SetDisplayMode(NavigationDisplayMode::Compact);
    for (const auto& row : rows)
        nav->AddItem({row.Text, "", row.Glyph, std::nullopt});
    nav->SetBottomItemCount(1);
    return nav;
}

AccountingShell::AccountingShell(std::optional<ShellDescription> description)
    : ModuleShell(RailOf(description)), m_description(std::move(description)) {
    m_pageHost = std::make_shared<Panel>();
    SetActionRowIndex(m_description ? -1 : 0);
    if (m_description) {
        SetLeadActionCount(static_cast<int32_t>(m_description->Lead.size()));
        std::vector<std::string> keys;
        for (const auto& lead : m_description->Lead)
            keys.push_back(lead.Name.value_or(""));
        SetLeadActionNames(std::move(keys));
    }
    m_actionToken = ActionRowInvoked.Add([this] { NewInvoiceInvoked.Raise(); });
    m_railActionToken = RailAction.Add([this](const std::string& key) {
        if (key == "newInvoice") NewInvoiceInvoked.Raise();
    });
    SetRows({GridLength::Star()});
    Add(Nav(), 0, 0);
    Add(m_pageHost, 0, 1);
}

AccountingShell::~AccountingShell() {
    ActionRowInvoked.Remove(m_actionToken);
    RailAction.Remove(m_railActionToken);
}

bool AccountingShell::ShowExtraPage(const std::string& name) {
    const auto found = m_extraPages.find(name);
    if (found == m_extraPages.end() || !found->second) return false;
    ShowPage(found->second);
    return true;
}

void AccountingShell::MountPage(const std::shared_ptr<UiElement>& element) {
    m_pageHost->Children().Add(element);
}

void AccountingShell::UnmountPage(const std::shared_ptr<UiElement>& element) {
    m_pageHost->Children().Remove(element.get());
}

void AccountingShell::Layout() {
    ModuleShell::Layout();
    const auto bounds = m_pageHost->Bounds();
    for (const auto& child : m_pageHost->Children()) {
        child->Place(bounds);
        child->Layout();
    }
}

} // namespace Vantrel::Accounting::Presentation
