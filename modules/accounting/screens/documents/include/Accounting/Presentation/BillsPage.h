#pragma once

// The accounting list of vendor bills and expenses: status segments and a search box, a grid whose
// payable bills tick into the pay run, a foot with what is left to pay, and a blade that approves a
// bill once its document is attached. "Pay run…" asks first, naming the ticked bills and what they
// come to, then commits them; the list is read again after an approval and a committed run, so the
// rows say what the install now holds and a paid bill can never be ticked into a second run.

#include "Accounting/Application/Documents/Bills.h"
#include "Accounting/Application/Hosting/Hosting.h"
#include "Accounting/Application/IBillCommands.h"
#include "Accounting/Application/IBillQueries.h"
#include "Accounting/Presentation/ApplicationNames.h"
#include "Accounting/Presentation/RosterPage.h"

#include "vt/cancellation.h"
#include "vt/collections.h"
#include "vt/date_only.h"
#include "vt/event.h"
#include "vt/task.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel::Accounting::Presentation {

class BillsPage final : public BookRosterPage<BillSummary, IBillQueries, IBillCommands> {
public:
    static constexpr const char* Title = "Bills and expenses";
    static constexpr const char* NoDocument =
        "Attach the bill document first \u2014 an approval says someone read it.";
    static constexpr const char* NotApproved = "A bill is scheduled once it is approved.";
    static constexpr const char* NothingTicked =
        "Tick the approved bills to pay, then commit the pay run: it pays each vendor's bills in one bank line.";
    static constexpr const char* PayRunConfirm = "Commit pay run";

    BillsPage(std::shared_ptr<Markup::ControlRegistry> controls, std::shared_ptr<IBillQueries> queries, std::shared_ptr<IBillCommands> commands,
              std::shared_ptr<IAccountingHostServices> host, vt::DateOnly today);
    vt::Event<BillSummary> AttachRequested;
    vt::Event<BillSummary> ScheduleRequested;

    void SetPermissions(std::shared_ptr<IAccountingPermissions> value) { m_permissions = std::move(value); }

    // The roster status of a segment: none for "All" (and below), else the status one below its index.
    static std::optional<BillStatus> StatusOf(int32_t segment);

    vt::Task<> RequeryAsync(vt::CancellationToken cancellation = {});
    void Show(vt::ReadOnlyList<BillSummary> rows) override;
    vt::Task<> ApproveAsync(BillSummary bill);
    // Commits the ticked bills, in the order the list shows them, once the user has confirmed the run.
    vt::Task<> CommitPayRunAsync();

    // The blade's facts of a bill: what it is, when it is due, its amount, what is paid of it and
    // what is still outstanding.
    static std::vector<Markup::BladePair> Facts(const BillSummary& bill, const vt::DateOnly& today);
    // What the rows leave to pay: what is still open on each, credit notes taken off.
    static vt::Decimal ToPay(const std::vector<BillSummary>& rows);
    // What a pay run of these bills pays: what is still open on each.
    static vt::Decimal PayRunAmount(const std::vector<BillSummary>& bills);
    // The question asked before a run: how many bills for how much; and its text, naming each bill.
    static std::string PayRunQuestion(const std::vector<BillSummary>& bills);
    static std::string PayRunExplanation(const std::vector<BillSummary>& bills);

    bool Select(const std::string& number);
    // The bills of the pay run: the ticked ones, in row order.
    std::vector<std::string> PayRun() const;
    const std::optional<std::string>& ApproveRule() const { return m_approveRule; }
    bool Committing() const { return m_committing; }

private:
    void Act(const std::string& action, const BillSummary& bill) override;
    void BindDetail() override;

    std::shared_ptr<IAccountingPermissions> m_permissions;
    vt::DateOnly m_today;
    std::optional<std::string> m_approveRule;
    bool m_committing = false;
};

} // namespace Vantrel::Accounting::Presentation
