#pragma once

// How the accounting module meets the window it lives in: a navigator that shows a destination, host
// services for notices and confirmations, and an optional source of the user's permissions inside the
// books. The host implements them; without a permission source every guarded action is open.

#include "vt/cancellation.h"
#include "vt/enum.h"
#include "vt/record.h"
#include "vt/task.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace Vantrel::Accounting::Application::Hosting {

// The module's sixteen rail destinations.
VT_DEFINE_ENUM(AccountingModuleId, int32_t, "Vantrel.Accounting.Application.Hosting.AccountingModuleId",
               (Dashboard, ChartOfAccounts, Invoices, Bills, Reconcile, Journal, Reports, Organizations,
                Contacts, ChargeCodes, Rates, Settings, SampleLedgers, ReceivePayments, SendPayments,
                Offsets))

// A rail destination, optionally with the key of one record to open there. Prints as "Invoices" or
// "Invoices(INV-1001)". Never travels over the relay.
struct AccountingDestination {
    static constexpr std::string_view FullName =
        "Vantrel.Accounting.Application.Hosting.AccountingDestination";

    AccountingModuleId Module = AccountingModuleId::Dashboard;
    std::optional<std::string> RecordKey;

    friend bool operator==(const AccountingDestination&, const AccountingDestination&) = default;
    size_t GetHashCode() const;
};
std::string ToString(const AccountingDestination& destination);
std::ostream& operator<<(std::ostream& stream, const AccountingDestination& destination);

// Whether the host showed a destination, and why not when it did not.
struct NavigationOutcome {
    bool Navigated = false;
    std::optional<std::string> Refusal;
};
VT_RECORD(NavigationOutcome, "Vantrel.Accounting.Application.Hosting.NavigationOutcome", (Navigated, Refusal),
          ())

class IAccountingNavigator {
public:
    static constexpr std::string_view FullName =
        "Vantrel.Accounting.Application.Hosting.IAccountingNavigator";
    virtual ~IAccountingNavigator() = default;
    virtual vt::Task<NavigationOutcome> RequestAsync(AccountingDestination destination,
                                                     vt::CancellationToken cancellation = {}) = 0;
};

class IAccountingHostServices {
public:
    static constexpr std::string_view FullName =
        "Vantrel.Accounting.Application.Hosting.IAccountingHostServices";
    virtual ~IAccountingHostServices() = default;
    // A transient notice; level 0 information, 1 success, 2 warning, 3 error. Any thread may call it.
    virtual void Notify(std::string message, int32_t level) = 0;
    // A modal question with the confirm label and "Cancel"; true when the user confirms, false when
    // the user cancels or the wait is cancelled.
    virtual vt::Task<bool> ConfirmAsync(std::string title, std::string message, std::string confirmLabel,
                                        vt::CancellationToken cancellation = {}) = 0;
};

class IAccountingPermissions {
public:
    static constexpr std::string_view FullName =
        "Vantrel.Accounting.Application.Hosting.IAccountingPermissions";
    virtual ~IAccountingPermissions() = default;
    // Brings the user's permissions up to date; the module awaits it once while it loads.
    virtual vt::Task<> RefreshAsync(vt::CancellationToken cancellation = {}) = 0;
    // Whether the user may perform the action with that key.
    virtual bool Allows(std::string_view action) const = 0;
};

class AccountingActions final {
public:
    AccountingActions() = delete;

    static constexpr std::string_view ApproveBills = "bills.approve";
    static constexpr std::string_view CommitPayRuns = "payRuns.commit";
    static constexpr std::string_view PostJournal = "journal.post";
    static constexpr std::string_view FinishReconciliation = "reconcile.finish";

    // The verb phrase of a guarded action's key, compared exactly; any other text is returned as it is.
    static std::string Verb(std::string_view action);
};

class AccountingPermissions final {
public:
    AccountingPermissions() = delete;

    // "Your role can't <verb> — an Admin grants it in Settings › Permissions."
    static std::string Refusal(std::string_view action);
    // Whether the action is open: always without a permission source, else as the source says.
    static bool Allows(const std::shared_ptr<IAccountingPermissions>& permissions, std::string_view action);
};

} // namespace Vantrel::Accounting::Application::Hosting
