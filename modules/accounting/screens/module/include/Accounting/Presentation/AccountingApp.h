/*
 * Gathers the module's shell, pages, page map and work tracker in one record, which the module
 * holds as m_app. The Compose methods create pages and store them here; event handlers, navigation
 * and the load then reach them through the same members. A page that was not composed stays a null
 * pointer, and the load tests for that before it reads or shows a page's data. The macros at the
 * end give the record and the classes it points to their printed names.
 */
#pragma once

// The composed accounting module: its shell, every page it built (a page whose ports the host does not
// give is none, and its rail row shows a stand-in), the rail's destination → page map and the tracker
// of the module's background work. Pages compare by reference; the printed form names their types.

#include "Accounting/Presentation/AccountingShell.h"
#include "Accounting/Presentation/BillsPage.h"
#include "Accounting/Presentation/ChargeCodesPage.h"
#include "Accounting/Presentation/ChartOfAccountsPage.h"
#include "Accounting/Presentation/ContactsPage.h"
#include "Accounting/Presentation/DashboardPage.h"
#include "Accounting/Presentation/InvoicesPage.h"
#include "Accounting/Presentation/JournalPage.h"
#include "Accounting/Presentation/OffsetComposer.h"
#include "Accounting/Presentation/OffsetsPage.h"
#include "Accounting/Presentation/OrganizationEditor.h"
#include "Accounting/Presentation/OrganizationsPage.h"
#include "Accounting/Presentation/RatesPage.h"
#include "Accounting/Presentation/ReceivePaymentsPage.h"
#include "Accounting/Presentation/ReconcilePage.h"
#include "Accounting/Presentation/ReportsPage.h"
#include "Accounting/Presentation/SampleLedgersPage.h"
#include "Accounting/Presentation/SendPaymentsPage.h"
#include "Accounting/Presentation/SettingsPage.h"
#include "Application/PendingWork.h"
#include "Toolkit/Core/UiElement.h"

#include "vt/collections.h"
#include "vt/record.h"
#include "vt/type_name.h"

#include <memory>
#include <string>

namespace Vantrel::Accounting::Presentation {

// A default-made record has null pointers for the shell and the pages, an empty map and a tracker
// of its own. Copying it copies the pointers, so both records refer to the same pages, and a page
// lives as long as any holder of it.
struct AccountingApp {
    std::shared_ptr<AccountingShell> Shell;
    std::shared_ptr<DashboardPage> Dashboard;
    std::shared_ptr<InvoicesPage> Invoices;
    std::shared_ptr<BillsPage> Bills;
    std::shared_ptr<ContactsPage> Contacts;
    std::shared_ptr<ChartOfAccountsPage> ChartOfAccounts;
    std::shared_ptr<OrganizationsPage> Organizations;
    // The type is written with its namespace because the member has the same name: once declared,
    // the plain name means the member inside this struct, and compilers may reject the changed
    // meaning.
    std::shared_ptr<Presentation::OrganizationEditor> OrganizationEditor;
    std::shared_ptr<ChargeCodesPage> ChargeCodes;
    std::shared_ptr<RatesPage> Rates;
    std::shared_ptr<JournalPage> Journal;
    std::shared_ptr<ReconcilePage> Reconcile;
    std::shared_ptr<ReportsPage> Reports;
    std::shared_ptr<SettingsPage> Settings;
    // Not in the rail's map but among the shell's extra pages, where it is found by name.
    std::shared_ptr<SampleLedgersPage> SampleLedgers;
    std::shared_ptr<ReceivePaymentsPage> ReceivePayments;
    std::shared_ptr<SendPaymentsPage> SendPayments;
    std::shared_ptr<OffsetsPage> Offsets;
    // Opened from the Offsets page's request and given no destination of its own. Its type is
    // qualified for the same reason as the organization editor's.
    std::shared_ptr<Presentation::OffsetComposer> OffsetComposer;
    // Rail destination → page, ordinal keys.
    vt::ReadOnlyMap<std::string, std::shared_ptr<UiElement>> Pages =
        vt::ReadOnlyMap<std::string, std::shared_ptr<UiElement>>::Empty();
    // Without a fault callback unless the composition gives its own tracker.
    std::shared_ptr<Vantrel::Application::PendingWork> Work =
        std::make_shared<Vantrel::Application::PendingWork>();
};
// The list names the members in the order they are declared. The macro sees only what is written
// here, so a member added to the struct has to be added to the list as well to be part of the
// record.
VT_RECORD(AccountingApp, "Vantrel.Accounting.Presentation.AccountingApp",
          (Shell, Dashboard, Invoices, Bills, Contacts, ChartOfAccounts, Organizations, OrganizationEditor,
           ChargeCodes, Rates, Journal, Reconcile, Reports, Settings, SampleLedgers, ReceivePayments,
           SendPayments, Offsets, OffsetComposer, Pages, Work),
          ())

} // namespace Vantrel::Accounting::Presentation

// These stand outside the namespace and so spell each class in full. There is one line for each
// class that a member of the record points to directly; a page of a new class needs a line of its
// own beside its member.
VT_TYPE_NAME(Vantrel::Accounting::Presentation::AccountingShell)
VT_TYPE_NAME(Vantrel::Accounting::Presentation::DashboardPage)
VT_TYPE_NAME(Vantrel::Accounting::Presentation::InvoicesPage)
VT_TYPE_NAME(Vantrel::Accounting::Presentation::BillsPage)
VT_TYPE_NAME(Vantrel::Accounting::Presentation::ContactsPage)
VT_TYPE_NAME(Vantrel::Accounting::Presentation::ChartOfAccountsPage)
VT_TYPE_NAME(Vantrel::Accounting::Presentation::OrganizationsPage)
VT_TYPE_NAME(Vantrel::Accounting::Presentation::OrganizationEditor)
VT_TYPE_NAME(Vantrel::Accounting::Presentation::ChargeCodesPage)
VT_TYPE_NAME(Vantrel::Accounting::Presentation::RatesPage)
VT_TYPE_NAME(Vantrel::Accounting::Presentation::JournalPage)
VT_TYPE_NAME(Vantrel::Accounting::Presentation::ReconcilePage)
VT_TYPE_NAME(Vantrel::Accounting::Presentation::ReportsPage)
VT_TYPE_NAME(Vantrel::Accounting::Presentation::SettingsPage)
VT_TYPE_NAME(Vantrel::Accounting::Presentation::SampleLedgersPage)
VT_TYPE_NAME(Vantrel::Accounting::Presentation::ReceivePaymentsPage)
VT_TYPE_NAME(Vantrel::Accounting::Presentation::SendPaymentsPage)
VT_TYPE_NAME(Vantrel::Accounting::Presentation::OffsetsPage)
VT_TYPE_NAME(Vantrel::Accounting::Presentation::OffsetComposer)
VT_TYPE_NAME(Vantrel::Application::PendingWork)
