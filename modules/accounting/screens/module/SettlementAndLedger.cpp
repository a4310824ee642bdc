// The module's settlement and ledger pages: how they are composed and wired, and the posts and
// reversals it carries out for them.

#include "Accounting/Presentation/AccountingHostedModule.h"
#include "Accounting/Presentation/AccountingText.h"
#include "Accounting/Presentation/ApplicationNames.h"
#include "Toolkit/Core/FrameSwitchAwaitable.h"

#include <exception>

namespace Vantrel::Accounting::Presentation {

namespace {

// Rethrowing is how the exception's type is found again, as an exception_ptr gives no access to
// what it holds. The pointer must not be null, since rethrowing a null one is undefined:
// PostOffsetAsync comes here only out of its catch, and both reversals test the pointer first.
std::string MessageOf(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "an unknown failure.";
    }
}

} // namespace

// The handlers added here capture only the module and look pages up through m_app when they run,
// so the local references may end with this function, and the shell need only be there by the time
// a page raises an event. The module itself must outlive the pages' events.
void AccountingHostedModule::ComposeSettlement() {
    const auto& queries = m_useCases->SettlementQueries;
    const auto& commands = m_useCases->Settlements;
    m_app.Offsets = std::make_shared<OffsetsPage>(m_contracts->Controls(), queries);
    m_app.OffsetComposer = std::make_shared<OffsetComposer>(m_host);
    m_app.ReceivePayments = std::make_shared<ReceivePaymentsPage>(m_contracts->Controls(), queries);
    m_app.SendPayments = std::make_shared<SendPaymentsPage>(m_contracts->Controls(), queries);
    m_app.Offsets->SetFrame(m_dispatcher);
    m_app.OffsetComposer->SetFrame(m_dispatcher);
    m_app.OffsetComposer->SetSource(m_useCases->SettlementDocuments, m_useCases->BillQueries);
    m_app.ReceivePayments->SetFrame(m_dispatcher);
    m_app.SendPayments->SetFrame(m_dispatcher);

    // The composer's choices are gathered anew at each request, from the rows the Offsets page
    // holds then. With three rows of which two can be offset, two organizations are offered; the
    // selected row's is passed beside them, or nullopt when no row is selected.
    m_app.Offsets->ComposeRequested.Add([this] {
        std::vector<OffsetComposer::Choice> organizations;
        for (const auto& pair : m_app.Offsets->Rows())
            if (pair.CanOffset()) organizations.push_back({pair.OrganizationId, pair.Name});
        const auto chosen = m_app.Offsets->Selected();
        m_app.OffsetComposer->SetOrganizationChoices(
            organizations, chosen ? std::optional<std::string>(chosen->OrganizationId) : std::nullopt);
        m_app.Shell->ShowPage(m_app.OffsetComposer);
    });
    m_app.OffsetComposer->Working.Add([this](vt::Task<> task) { Track(std::move(task)); });
    m_app.OffsetComposer->Cancelled.Add([this] { m_app.Shell->ShowPage(m_app.Offsets); });
    m_app.OffsetComposer->PostRequested.Add([this](const Offset& offset) {
        if (m_useCases->Settlements) {
            Track(PostOffsetAsync(offset));
            return;
        }
        // Without the settlement commands nothing is sent: the composer is told its post ended as
        // refused, and the list comes forward again.
        m_app.OffsetComposer->Finished(OffsetPostEnd::Refused);
        m_app.Shell->ShowPage(m_app.Offsets);
    });
    m_app.ReceivePayments->NewRequested.Add([this] {
        m_app.Shell->SelectDestination("Invoices");
        m_app.Shell->ShowPage(m_app.Invoices);
        m_host->Notify(
            "A payment is received against its invoice: select the invoice and choose Record payment.", 0);
    });
    // The bills page may be missing, so it is tested before it is shown; the rail selection and
    // the notice do not depend on it.
    m_app.SendPayments->NewRequested.Add([this] {
        m_app.Shell->SelectDestination("Bills");
        if (m_app.Bills) m_app.Shell->ShowPage(m_app.Bills);
        m_host->Notify("Bills are paid by a pay run: tick the approved bills and commit the run.", 0);
    });
    // NoteFilters tests the same commands before it marks these three lists as refiltered, and
    // Takes reads a marked page again instead of showing the load's rows. The two conditions have
    // to change together.
    if (commands) {
        m_app.Offsets->FilterChanged.Add([this] { Track(m_app.Offsets->RequeryAsync()); });
        m_app.ReceivePayments->FilterChanged.Add([this] { Track(m_app.ReceivePayments->RequeryAsync()); });
        m_app.SendPayments->FilterChanged.Add([this] { Track(m_app.SendPayments->RequeryAsync()); });
        m_app.ReceivePayments->ReverseRequested.Add([this](const Application::Settlement::Receipt& receipt) {
            // The reload is handed over as a function, not a started task, so that its reads begin
            // only once the reversal has gone through. The offsets are read too, because lines
            // opened again can change what may be offset.
            Track(ReverseAsync(SettlementKind::Receipt, receipt.Id, [this]() -> vt::Task<> {
                co_await m_app.ReceivePayments->RequeryAsync();
                co_await m_app.Offsets->RequeryAsync();
            }));
        });
        m_app.SendPayments->ReverseRequested.Add([this](const Application::Settlement::Payment& payment) {
            Track(ReverseAsync(SettlementKind::Payment, payment.Id, [this]() -> vt::Task<> {
                co_await m_app.SendPayments->RequeryAsync();
                co_await m_app.Offsets->RequeryAsync();
            }));
        });
    }
    m_pages["Offsets"] = m_app.Offsets;
    m_pages["Receive payments"] = m_app.ReceivePayments;
    m_pages["Send payments"] = m_app.SendPayments;
}

void AccountingHostedModule::ComposeLedger() {
    m_app.Journal =
        std::make_shared<JournalPage>(m_contracts->Controls(), m_useCases->JournalQueries, m_host);
    m_app.Journal->SetFrame(m_dispatcher);
    m_app.Journal->SetPermissions(m_permissions);
    m_app.Journal->FilterChanged.Add([this] { Track(m_app.Journal->RequeryAsync()); });
    m_app.Journal->ReverseRequested.Add([this](const JournalEntry& entry) {
        Track(ReverseAsync(entry));
    });
    m_app.Journal->NavigationRequested.Add(
        [this](Application::Hosting::AccountingDestination destination) {
            RequestNavigation(std::move(destination));
        });
    m_pages["Journal"] = m_app.Journal;
    m_app.ChartOfAccounts = std::make_shared<ChartOfAccountsPage>(
        m_contracts->Controls(), m_useCases->AccountQueries, m_useCases->Accounts, m_host);
    Frame(*m_app.ChartOfAccounts);
    m_app.ChartOfAccounts->FilterChanged.Add([this] { Track(m_app.ChartOfAccounts->RequeryAsync()); });
    // Nothing is created from this page: the request is answered with a notice alone.
    m_app.ChartOfAccounts->CreateRequested.Add([this] {
        m_host->Notify("New accounts come with a sample ledger on the Dashboard for now.", 0);
    });
    m_pages["Chart of accounts"] = m_app.ChartOfAccounts;
}

// The offset is taken by value because the event's reference need not last beyond the first
// suspension. The composer hears one of three ends: Refused when the outcome has no saved offset,
// Posted once there is one, Failed when the call throws before that. Refused and Failed leave the
// composer in front, so the user still has the entry at hand.
vt::Task<> AccountingHostedModule::PostOffsetAsync(Offset offset) {
    bool posted = false;
    std::exception_ptr failure;
    try {
        auto outcome = co_await m_useCases->Settlements->OffsetAsync(offset);
        if (!outcome.Saved) {
            co_await FrameSwitchAwaitable(m_dispatcher);
            m_host->Notify(outcome.Refusal.value_or("The install refused the offset."), 2);
            m_app.OffsetComposer->Finished(OffsetPostEnd::Refused);
            co_return;
        }
        // Set before anything else can throw: from here on the offset exists, and an exception out
        // of the notice or the reading must still end as Posted.
        posted = true;
        m_host->Notify("Offset " + outcome.Saved->Id + " posted through " + OffsetComposer::ControlAccount +
                           " \u2014 " + AccountingText::Money(outcome.Saved->Spent()) + " settled both ways.",
                       1);
        // The list is read again before the composer is told and the Offsets page comes forward,
        // so the page is not brought up ahead of that read.
        co_await ReadAgainAfter("Offset " + outcome.Saved->Id + " was posted", m_app.Offsets->RequeryAsync());
        co_await FrameSwitchAwaitable(m_dispatcher);
        m_app.OffsetComposer->Finished(OffsetPostEnd::Posted);
        m_app.Shell->ShowPage(m_app.Offsets);
        co_return;
    } catch (...) {
        // A handler cannot contain co_await, so the exception is kept and dealt with below, after
        // the switch to the dispatcher.
        failure = std::current_exception();
    }
    co_await FrameSwitchAwaitable(m_dispatcher);
    m_host->Notify("The offset could not be posted: " + MessageOf(failure), 3);
    // Posted but not read back: the lines are read again all the same, so it cannot be posted twice.
    m_app.OffsetComposer->Finished(posted ? OffsetPostEnd::Posted : OffsetPostEnd::Failed);
}

// Receipts and payments share this path; only the kind, the id and the reload differ. The function
// is held by value in the coroutine's frame, which keeps the lambda and its captured module
// pointer alive while the task it made is still running.
vt::Task<> AccountingHostedModule::ReverseAsync(SettlementKind kind, std::string id,
                                                std::function<vt::Task<>()> reload) {
    // Declining ends it here, before any command is sent or any list is read.
    if (!co_await m_host->ConfirmAsync(
            "Reverse " + id + "?",
            "Everything it settled is open again. The record stays \u2014 it is reversed, never deleted.",
            "Reverse", {}))
        co_return;
    std::exception_ptr failure;
    try {
        co_await m_useCases->Settlements->ReverseAsync(kind, id);
        m_host->Notify(id + " reversed \u2014 every line it settled is open again.", 1);
        co_await ReadAgainAfter(id + " was reversed", reload());
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) m_host->Notify(id + " could not be reversed: " + MessageOf(failure), 3);
}

// Reverses a journal entry, one request at a time for each id. The id goes into m_reversing before
// the confirmation is asked, so a second request for the same entry, made while the question is
// open or the post is running, gets a notice and no second reversing entry. Other entries can be
// reversed meanwhile.
vt::Task<> AccountingHostedModule::ReverseAsync(JournalEntry entry) {
    if (m_reversing.contains(entry.Id)) {
        m_host->Notify(entry.Id + " is already being reversed.", 2);
        co_return;
    }
    m_reversing.insert(entry.Id);
    std::exception_ptr failure;
    try {
        if (co_await m_host->ConfirmAsync("Reverse " + entry.Id + "?",
                                          "A reversing entry is posted today with every amount turned round. "
                                          "The original stays.",
                                          "Reverse", {})) {
            // The label is that of the period the original entry is dated in, while the last
            // argument is today: an entry from March reversed in May goes with March's label and a
            // date in May.
            auto reversing = co_await m_useCases->Journal->ReverseAsync(
                entry.Id, AccountingPeriod::For(entry.Date).Label, m_today);
            m_host->Notify(entry.Id + " reversed by " + reversing.Id + " \u2014 the original stays.", 1);
            co_await ReadAgainAfter(entry.Id + " was reversed by " + reversing.Id, m_app.Journal->RequeryAsync());
        }
    } catch (...) {
        failure = std::current_exception();
    }
    co_await FrameSwitchAwaitable(m_dispatcher);
    // Reached whether the user confirmed, declined or the reversal threw, because the catch above
    // swallows the exception into failure. Leaving early would keep the id in the set, and the
    // entry would be refused as already being reversed from then on.
    m_reversing.erase(entry.Id);
    if (failure) m_host->Notify("Could not reverse " + entry.Id + ": " + MessageOf(failure), 3);
}

} // namespace Vantrel::Accounting::Presentation
