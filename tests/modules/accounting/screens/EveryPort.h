/*
 * Builds a complete AccountingUseCases over an empty book and puts an AccountingShell on a raster
 * surface, so a module test can run real frames with no store behind it. EveryPort() joins the
 * empty answers defined here with the recording fakes of the two included headers. Where one fake
 * serves several ports, a single shared object goes into each of those slots. A test changes the
 * returned value first, builds its shell from it, then hands the shell to ShellOnScreen and calls
 * Frames. The unnamed namespace gives each test source that includes the header its own copy of
 * these types.
 */
#pragma once

// The module needs every one of the book's ports. A module test starts from EveryPort(), a book that
// answers each read with nothing and accepts each command, and sets only the ports it looks at.

#include "Accounting/Application/IBookAdministration.h"
#include "Accounting/Application/IBookReads.h"
#include "Accounting/Application/IDashboardQueries.h"
#include "Accounting/Application/IReconcileCommands.h"
#include "Accounting/Application/IReconcileQueries.h"
#include "Accounting/Application/IReportQueries.h"
#include "Accounting/Application/ISampleLedgerQueries.h"
#include "Accounting/Application/ISettingsQueries.h"
#include "Accounting/Presentation/AccountingHostedModule.h"

#include "Gfx/Surface.h"
#include "Toolkit/Core/UiScene.h"

#include "LedgerScreenFakes.h"
#include "PricingPartyFakes.h"

namespace Vantrel::Accounting::Presentation {
namespace {

// A book with no periods and no reconciliation under way.
struct EmptyBook final : Application::IBookReads {
    vt::Task<vt::ReadOnlyList<Application::Dashboard::AccountingPeriod>>
    PeriodsAsync(vt::CancellationToken) override {
        return vt::FromResult(vt::ReadOnlyList<Application::Dashboard::AccountingPeriod>::Empty());
    }
    vt::Task<vt::ReadOnlyList<std::string>> ReconciliationIdsAsync(vt::CancellationToken) override {
        return vt::FromResult(vt::ReadOnlyList<std::string>::Empty());
    }
};

struct EmptyReconcile final : Application::IReconcileQueries, Application::IReconcileCommands {
    // There is no co_return here, so this is a plain function and the exception leaves the call
    // itself, before any task exists. A caller that stores the task and awaits it later must guard
    // the call, not just the await.
    vt::Task<Application::Books::Reconciliation> OpenAsync(std::string id, vt::CancellationToken) override {
        throw vt::KeyNotFoundException("No reconciliation " + id);
    }
    vt::Task<vt::ReadOnlyList<Application::Books::MatchProposal>> ProposalsAsync(std::string,
                                                                                vt::CancellationToken) override {
        return vt::FromResult(vt::ReadOnlyList<Application::Books::MatchProposal>::Empty());
    }
    // Completes at once with an empty optional, whatever matches are sent, and keeps no record of
    // them. A test that looks at the matches needs a fake of its own.
    vt::Task<std::optional<std::string>> FinishAsync(std::string,
                                                     vt::ReadOnlyList<Application::Books::BankLineMatch>,
                                                     vt::CancellationToken) override {
        return vt::FromResult(std::optional<std::string>());
    }
};

// The dashboard and the reports of a book with nothing posted.
struct EmptyStatements final : Application::IDashboardQueries, Application::IReportQueries {
    vt::Task<Application::Dashboard::DashboardSnapshot> LoadAsync(vt::DateOnly,
                                                                  Application::Dashboard::AccountingPeriod period,
                                                                  vt::CancellationToken) override {
        // Everything but the period keeps its default value. The period is copied back from the
        // request, so the snapshot agrees with the period the caller asked for.
        Application::Dashboard::DashboardSnapshot snapshot;
        snapshot.ProfitAndLoss.Period = std::move(period);
        return vt::FromResult(std::move(snapshot));
    }
    vt::Task<Application::Dashboard::ProfitAndLoss>
    RebindPeriodAsync(Application::Dashboard::AccountingPeriod period, vt::CancellationToken) override {
        // The amount is built from the text "0", so a rebind to any period yields a zero figure
        // under that period's own name.
        return vt::FromResult(Application::Dashboard::ProfitAndLoss{std::move(period), Money("0")});
    }
    vt::Task<Application::Books::Report> RunAsync(Application::Books::ReportStatement statement, std::string period,
                                                  Application::Books::ReportBasis basis, bool,
                                                  vt::CancellationToken) override {
        // The report echoes the statement, period and basis it was asked for and has no other
        // content set. The bool argument has no effect on the answer.
        Application::Books::Report report;
        report.Statement = statement;
        report.Period = std::move(period);
        report.Basis = basis;
        return vt::FromResult(std::move(report));
    }
};

// The book's settings, its sample ledgers and its administration: nothing set, nothing offered.
struct EmptyAdministration final : Application::ISettingsQueries,
                                   Application::ISampleLedgerQueries,
                                   Application::IBookAdministration {
    vt::Task<Application::Books::BookSettings> SettingsAsync(vt::CancellationToken) override {
        return vt::FromResult(Application::Books::BookSettings{});
    }
    vt::Task<vt::ReadOnlyList<Application::Books::PermissionRow>> PermissionsAsync(vt::CancellationToken) override {
        return vt::FromResult(vt::ReadOnlyList<Application::Books::PermissionRow>::Empty());
    }
    vt::Task<vt::ReadOnlyList<Application::Books::SampleLedger>> TemplatesAsync(vt::CancellationToken) override {
        return vt::FromResult(vt::ReadOnlyList<Application::Books::SampleLedger>::Empty());
    }
    // Accepted but not remembered: a later PermissionsAsync still answers with an empty list.
    vt::Task<> SetPermissionAsync(std::string, bool, vt::CancellationToken) override { return vt::CompletedTask(); }
    vt::Task<> CreateBooksAsync(std::string, vt::CancellationToken) override { return vt::CompletedTask(); }
};

// Every required port over an empty book, the carried contracts, and no settlement services.
inline AccountingUseCases EveryPort() {
    // These fakes implement more than one port each, so they are made once and kept in locals.
    // Making a second object for the other slot would split their state: a Refusal or HoldRosters
    // set through one port would not be seen through the other.
    const auto codes = std::make_shared<CodeBook>();
    const auto people = std::make_shared<PeopleBook>();
    const auto rates = std::make_shared<RateBook>();
    const auto organizations = std::make_shared<OrganizationBook>();
    const auto reconcile = std::make_shared<EmptyReconcile>();
    const auto statements = std::make_shared<EmptyStatements>();
    const auto administration = std::make_shared<EmptyAdministration>();
    // These seven go in by position, so their order has to follow AccountingUseCases. The
    // remaining ports are assigned by name below.
    AccountingUseCases useCases{std::make_shared<Queries>(),
                                std::make_shared<Commands>(),
                                codes,
                                people,
                                std::make_shared<BillQueries>(),
                                std::make_shared<BillCommands>(),
                                Carried()};
    useCases.Book = std::make_shared<EmptyBook>();
    useCases.AccountQueries = std::make_shared<AccountQueries>();
    useCases.Accounts = std::make_shared<AccountCommands>();
    useCases.JournalQueries = std::make_shared<JournalQueries>();
    useCases.Journal = std::make_shared<JournalCommands>();
    // The same object as the third value in the braces. A test that swaps in its own CodeBook has
    // to set both slots, or queries and commands will reach different books. The same holds for
    // people and Contacts.
    useCases.ChargeCodes = codes;
    useCases.RateQueries = rates;
    useCases.Rates = rates;
    useCases.OrganizationQueries = organizations;
    useCases.Organizations = organizations;
    useCases.Contacts = people;
    useCases.ReconcileQueries = reconcile;
    useCases.Reconcile = reconcile;
    useCases.Dashboard = statements;
    useCases.Reports = statements;
    useCases.Settings = administration;
    useCases.SampleLedgers = administration;
    useCases.Administration = administration;
    // Apart from what Carried() supplies, the fakes are new on each call, so rows and recorded
    // calls do not leak from one test to the next.
    return useCases;
}

// The module's shell as the root of a scene of its own, 1280 × 820, and frames drawn of it.
struct ShellOnScreen {
    std::shared_ptr<UiScene> Scene = std::make_shared<UiScene>();
    std::shared_ptr<Gfx::Surface> Surface = Gfx::Surface::MakeRaster(1280, 820, 1);
    // Scene and Surface have their initialisers above and so exist before this body runs.
    explicit ShellOnScreen(const std::shared_ptr<AccountingShell>& shell) {
        // The bounds equal the surface's size, so the shell fills the canvas exactly. Change the
        // two together, or part of the shell falls outside the pixels or leaves some bare.
        shell->SetBounds(Gfx::Rect::FromXYWH(0, 0, 1280, 820));
        Scene->SetRoot(shell);
    }
    // Passes 0.1f to each Render, so Frames(5) makes five renders that add up to about 0.5. A
    // count of zero or less draws nothing. Repeated frames go onto the same canvas.
    void Frames(int count) {
        for (int i = 0; i < count; ++i)
            Scene->Render(Surface->GetCanvas(), 0.1f);
    }
};

} // namespace
} // namespace Vantrel::Accounting::Presentation
