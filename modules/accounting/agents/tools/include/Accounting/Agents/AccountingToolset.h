#pragma once

// The accounting module's tools for chat agents: readings of invoices and the books, a statement
// runner, and the three commands that change the books. Voiding is irreversible and an approved bill
// sends money out, so both are declared destructive and no automatic approval lets them through.

#include "Accounting/Application/IBillCommands.h"
#include "Accounting/Application/IBillQueries.h"
#include "Accounting/Application/IDashboardQueries.h"
#include "Accounting/Application/IInvoiceCommands.h"
#include "Accounting/Application/IInvoiceQueries.h"
#include "Accounting/Application/IReportQueries.h"
#include "Chat/Runtime/Agents/IAgentToolSource.h"

#include "vt/clock.h"
#include "vt/services.h"

#include <memory>
#include <mutex>

namespace Vantrel::Accounting::Agents {

struct AccountingPorts {
    std::shared_ptr<Application::IInvoiceQueries> Invoices;
    std::shared_ptr<Application::IInvoiceCommands> InvoiceCommands;
    std::shared_ptr<Application::IBillQueries> Bills;
    std::shared_ptr<Application::IBillCommands> BillCommands;
    std::shared_ptr<Application::IDashboardQueries> Dashboard;
    std::shared_ptr<Application::IReportQueries> Reports;
    std::shared_ptr<const vt::TimeProvider> Clock;
};

class AccountingToolset final : public Chat::IAgentToolSource {
public:
    static constexpr std::string_view FullName = "Vantrel.Accounting.Agents.AccountingToolset";

    explicit AccountingToolset(AccountingPorts ports);

    std::string ModuleId() const override { return "accounting"; }
    std::string Scope() const override { return "invoices, bills, payments, reports and the ledger"; }
    bool Available() const override { return true; }
    const std::vector<Chat::AgentToolDescriptor>& Tools() const override;

    // 1234.5 → "1234.50", whatever the culture.
    static std::string Money(const vt::Decimal& amount);

private:
    std::shared_ptr<const AccountingPorts> m_ports;
    mutable std::once_flag m_built;
    mutable std::vector<Chat::AgentToolDescriptor> m_tools;
};

// Registers the system clock unless a clock is registered, and the toolset once.
vt::ServiceCollection& AddAccountingAgentTools(vt::ServiceCollection& services);

} // namespace Vantrel::Accounting::Agents
