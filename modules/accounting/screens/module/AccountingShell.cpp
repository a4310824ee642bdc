/*
 * Supplies the accounting rail and turns its "New invoice" action, whether it arrives as an
 * invoked action row or as a rail action key, into one event for the module to handle. Extra pages
 * are shown by name from a map.
 */
#include "Accounting/Presentation/AccountingShell.h"

namespace Vantrel::Accounting::Presentation {

std::shared_ptr<NavigationView> AccountingShell::Rail() {
    // AccountingHostedModule finds a page by its row's text, so a text changed here needs the same
    // change in the page keys there.
    static constexpr RailRow rows[] = {{IconGlyph::Plus, "New invoice"},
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
    return CompactRail(rows);
}

// The base is initialised before the members, so it reads the parameter while it is still whole;
// afterwards the description is in m_description alone.
AccountingShell::AccountingShell(std::optional<ShellDescription> description)
    : PageHostShell(RailOr(description, &AccountingShell::Rail)), m_description(std::move(description)) {
    TakeLeadActions(m_description);
    m_actionToken = ActionRowInvoked.Add([this] { NewInvoiceInvoked.Raise(); });
    m_railActionToken = RailAction.Add([this](const std::string& key) {
        if (key == "newInvoice") NewInvoiceInvoked.Raise();
    });
}

// Both handlers capture this, so they are removed before the object goes.
AccountingShell::~AccountingShell() {
    ActionRowInvoked.Remove(m_actionToken);
    RailAction.Remove(m_railActionToken);
}

bool AccountingShell::ShowExtraPage(const std::string& name) {
    const auto found = m_extraPages.find(name);
    // An unknown name and a null page both give false, and the current page stays.
    if (found == m_extraPages.end() || !found->second) return false;
    ShowPage(found->second);
    return true;
}

} // namespace Vantrel::Accounting::Presentation
