/*
 * Checks the accounting action names, the permission lookup and the navigation records that the
 * hosting header supplies. Refusals are compared as whole sentences, and the lookup is tried with
 * a null source and with a stub that grants one action, so both paths are reached. The destination
 * cases fix value equality, text forms and one enum number.
 */
#include "Accounting/Application/Hosting/Hosting.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using namespace Vantrel::Accounting::Application::Hosting;

class GrantsOnly final : public IAccountingPermissions {
public:
    vt::Task<> RefreshAsync(vt::CancellationToken) override { return vt::Task<>::CompletedTask(); }
    bool Allows(std::string_view action) const override { return action == AccountingActions::PostJournal; }
};

TEST(Hosting, RefusalSentences) {
    EXPECT_EQ(
        AccountingPermissions::Refusal("journal.post"),
        "Your role can't post to the journal \u2014 an Admin grants it in Settings \u203A Permissions.");
    EXPECT_EQ(AccountingPermissions::Refusal("bills.approve"),
              "Your role can't approve bills \u2014 an Admin grants it in Settings \u203A Permissions.");
    // Verbs are looked up by exact case. "Bills.Approve" matches none, so the action's own text
    // takes the verb's place in the sentence.
    EXPECT_EQ(AccountingPermissions::Refusal("Bills.Approve"),
              "Your role can't Bills.Approve \u2014 an Admin grants it in Settings \u203A Permissions.");
    EXPECT_EQ(AccountingActions::Verb("payRuns.commit"), "commit pay runs");
    EXPECT_EQ(AccountingActions::Verb("reconcile.finish"), "finish reconciliations");
}

TEST(Hosting, WithoutAPermissionSourceEveryActionIsOpen) {
    for (auto action : {AccountingActions::ApproveBills, AccountingActions::CommitPayRuns,
                        AccountingActions::PostJournal, AccountingActions::FinishReconciliation})
        EXPECT_TRUE(AccountingPermissions::Allows(nullptr, action)) << action;
    // Once a source is present its answer decides: the stub grants posting, so approving bills is
    // denied.
    auto source = std::make_shared<GrantsOnly>();
    EXPECT_TRUE(AccountingPermissions::Allows(source, AccountingActions::PostJournal));
    EXPECT_FALSE(AccountingPermissions::Allows(source, AccountingActions::ApproveBills));
}

TEST(Hosting, DestinationsAndOutcomes) {
    AccountingDestination list{AccountingModuleId::Invoices, std::nullopt};
    AccountingDestination one{AccountingModuleId::Invoices, "INV-7"};
    EXPECT_EQ(ToString(list), "Invoices");
    EXPECT_EQ(ToString(one), "Invoices(INV-7)");
    EXPECT_NE(list, one);
    EXPECT_EQ(one, (AccountingDestination{AccountingModuleId::Invoices, "INV-7"}));
    EXPECT_NE(one, (AccountingDestination{AccountingModuleId::Invoices, "inv-7"}));
    EXPECT_EQ(static_cast<int32_t>(AccountingModuleId::Offsets), 15);
    // An absent Refusal prints as nothing, which leaves two spaces before the closing brace.
    EXPECT_EQ(vt::RecordToString(NavigationOutcome{true, std::nullopt}),
              "NavigationOutcome { Navigated = True, Refusal =  }");
}

} // namespace
