/*
 * Checks how a request for an accounting destination becomes a page on the shell. One navigator
 * works on one shared AccountingShell, and each request is judged by its answer and by what the
 * shell shows afterwards. The steps build on each other: the selection made by one request is what
 * the later ones must leave in place.
 */
#include "Accounting/Presentation/AccountingShell.h"
#include "Desktop/AccountingShellNavigator.h"

#include "vt/exception.h"

#include <gtest/gtest.h>

namespace Vantrel::Desktop {
namespace {

using Accounting::Application::Hosting::AccountingDestination;
using Accounting::Application::Hosting::AccountingModuleId;

TEST(AccountingShellNavigatorTests, DestinationsAreFoundByTheirNameOrTheirSpacedName) {
    EXPECT_THROW(AccountingShellNavigator(nullptr), vt::ArgumentNullException);
    // Each capital after the first starts a new word and is made small, which matches the wording
    // of the rail rows.
    EXPECT_EQ(AccountingShellNavigator::Spaced("ChartOfAccounts"), "Chart of accounts");
    EXPECT_EQ(AccountingShellNavigator::Spaced("Invoices"), "Invoices");

    auto shell = std::make_shared<Accounting::Presentation::AccountingShell>();
    AccountingShellNavigator navigator(shell);
    auto invoices =
        navigator.RequestAsync(AccountingDestination{AccountingModuleId::Invoices, std::nullopt}).GetResult();
    EXPECT_TRUE(invoices.Navigated);
    EXPECT_EQ(shell->SelectedDestination(), "Invoices");
    auto chart =
        navigator.RequestAsync(AccountingDestination{AccountingModuleId::ChartOfAccounts, std::nullopt})
            .GetResult();
    EXPECT_TRUE(chart.Navigated);
    EXPECT_EQ(shell->SelectedDestination(), "Chart of accounts");

    // The sample ledgers have no rail row, so the answer names the rows there are.
    auto samples =
        navigator.RequestAsync(AccountingDestination{AccountingModuleId::SampleLedgers, std::nullopt})
            .GetResult();
    // An unknown destination is answered with a refusal text and not with an exception, and the
    // earlier selection stays.
    EXPECT_FALSE(samples.Navigated);
    EXPECT_EQ(
        samples.Refusal,
        "Accounting has no destination 'SampleLedgers'; its rail offers New invoice, Dashboard, Chart of "
        "accounts, Invoices, Bills, Receive payments, Send payments, Offsets, Reconcile, Journal, Reports, "
        "Organizations, Contacts, Charge codes, Rates, Settings.");
    EXPECT_EQ(shell->SelectedDestination(), "Chart of accounts");

    // Once the composition enters them among the shell's extra pages they are shown by their name.
    auto ledgers = std::make_shared<Panel>();
    // The key is the spaced form of SampleLedgers, the same form the navigator looks for.
    shell->ExtraPages()["Sample ledgers"] = ledgers;
    auto shown =
        navigator.RequestAsync(AccountingDestination{AccountingModuleId::SampleLedgers, std::nullopt})
            .GetResult();
    EXPECT_TRUE(shown.Navigated);
    // The same request now succeeds and shows this very panel. The rail has no row for it, so its
    // selection stays at the last one chosen.
    EXPECT_EQ(shell->CurrentPage(), ledgers);
    EXPECT_EQ(shell->SelectedDestination(), "Chart of accounts");
}

} // namespace
} // namespace Vantrel::Desktop
