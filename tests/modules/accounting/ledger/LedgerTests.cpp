/*
 * Checks the members that the ledger records compute and the JSON they read and write. Entry
 * builds a journal entry from a list of amounts for the sum cases, while the wire cases send JSON
 * through the shared helpers and compare the text that comes back, so member order, number scale
 * and explicit nulls count.
 */
#include "AccountingWire.h"

#include "Accounting/Application/Ledger/Ledger.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace accounting_tests;
using namespace Vantrel::Accounting::Application::Ledger;

// Amounts are passed as text, so a value such as 0.005 reaches Money without going through a
// binary floating-point literal.
JournalEntry Entry(std::vector<const char*> amounts) {
    std::vector<Posting> postings;
    for (auto amount : amounts)
        postings.push_back({"1000", "Cash", Money(amount), std::nullopt});
    return JournalEntry{.Id = "J1",
                        .Date = vt::DateOnly(2025, 3, 4),
                        .Description = "",
                        .Postings = vt::ReadOnlyList<Posting>(postings)};
}

TEST(Ledger, AccountDeleteRule) {
    Account account{.Code = "4000", .Name = "Revenue", .Kind = AccountKind::Income};
    EXPECT_TRUE(account.CanDelete());
    EXPECT_EQ(account.DeleteRule(), std::nullopt);
    account.EntryCount = 3;
    EXPECT_FALSE(account.CanDelete());
    EXPECT_EQ(account.DeleteRule(), "3 entries post to this account. Archive it instead.");
    account.EntryCount = 1;
    EXPECT_EQ(account.DeleteRule(), "1 entry posts to this account. Archive it instead.");
}

TEST(Ledger, EntrySums) {
    struct Case {
        std::vector<const char*> postings;
        const char* amount;
        const char* outBy;
    };
    // In these cases Amount equals the positive side and OutBy is what the sum leaves over: 100 -
    // 90 gives 10. No postings at all give zero for both, which counts as balanced.
    const Case cases[] = {{{"100", "-60", "-40"}, "100", "0"},
                          {{"100", "-90"}, "100", "10"},
                          {{}, "0", "0"},
                          {{"0.005", "-0.005"}, "0.005", "0"}};
    for (const auto& c : cases) {
        auto entry = Entry(c.postings);
        EXPECT_EQ(entry.Amount(), Money(c.amount));
        EXPECT_EQ(entry.OutBy(), Money(c.outBy));
        EXPECT_EQ(entry.IsBalanced(), Money(c.outBy).IsZero());
    }
    auto entry = Entry({});
    // A source key alone leaves the entry manual; setting SourceModule is what changes the answer.
    entry.SourceKey = "INV-7";
    EXPECT_TRUE(entry.IsManual());
    entry.SourceModule = "ziverur";
    EXPECT_FALSE(entry.IsManual());
}

TEST(LedgerWire, EntriesAndAccountsRoundTrip) {
    // The record derives canDelete and deleteRule from entryCount, so the text has to agree with
    // it: 2 entries give false and the plural sentence. The balance keeps its trailing zero,
    // -12.50.
    const std::string account =
        R"({"code":"4000","name":"Revenue","kind":3,"parentCode":null,"balance":-12.50,)"
        R"("entryCount":2,"isArchived":false,"canDelete":false,)"
        R"("deleteRule":"2 entries post to this account. Archive it instead."})";
    EXPECT_EQ(RoundTrip<Account>(account), account);
    // The computed members have to fit the postings: 100 - 90 leaves outBy at 10 and isBalanced
    // false. The null sourceModule keeps isManual true despite the key.
    const std::string entry =
        R"({"id":"J1","date":"2025-03-04","description":"Fuel","postings":[)"
        R"({"accountCode":"5000","accountName":"Fuel","amount":100,"memo":null},)"
        R"({"accountCode":"1000","accountName":"Cash","amount":-90,"memo":"short"}],)"
        R"("sourceModule":null,"sourceKey":"X","reversalOf":null,"amount":100,"outBy":10,)"
        R"("isBalanced":false,"isManual":true})";
    EXPECT_EQ(RoundTrip<JournalEntry>(entry), entry);
}

TEST(LedgerWire, TreeNodesHaveTheirOwnBinder) {
    AccountTreeNode bare(Account{.Code = "1000"});
    EXPECT_TRUE(bare.Children().empty());
    // Children gives access to the node's own list, so the push changes bare itself.
    bare.Children().push_back(AccountTreeNode(Account{.Code = "1100"}));
    EXPECT_EQ(bare.Children().size(), 1u);

    const std::string leaf = R"({"code":"1100","name":"Bank","kind":0,"parentCode":"1000","balance":5,)"
                             R"("entryCount":0,"isArchived":false,"canDelete":true,"deleteRule":null})";
    const std::string root = R"({"code":"1000","name":"Assets","kind":0,"parentCode":null,"balance":5,)"
                             R"("entryCount":0,"isArchived":false,"canDelete":true,"deleteRule":null})";
    const std::string tree = R"([{"account":)" + root + R"(,"children":[{"account":)" + leaf +
                             R"(,"children":[],"isContextOnly":false}],"isContextOnly":true}])";
    auto nodes = FromWire<vt::ReadOnlyList<AccountTreeNode>>(tree);
    ASSERT_EQ(nodes.size(), 1u);
    EXPECT_TRUE(nodes[0].IsContextOnly());
    ASSERT_EQ(nodes[0].Children().size(), 1u);
    EXPECT_EQ(nodes[0].Children()[0].Account().ParentCode, "1000");
    EXPECT_EQ(ToWire(nodes), tree);

    // Missing or null children give a new empty list; unknown and differently cased members are skipped.
    auto sparse = FromWire<AccountTreeNode>(R"({"account":)" + root +
                                            R"(,"children":null,"IsContextOnly":true,"x":1})");
    EXPECT_TRUE(sparse.Children().empty());
    EXPECT_FALSE(sparse.IsContextOnly());
    EXPECT_TRUE(FromWire<AccountTreeNode>(R"({"account":)" + root + "}").Children().empty());
    // A wrong shape throws instead of falling back to a default: here an array stands where the
    // node object belongs, and below an object stands where the children array belongs.
    EXPECT_THROW(FromWire<AccountTreeNode>("[]"), vt::JsonException);
    EXPECT_THROW(FromWire<AccountTreeNode>(R"({"children":{}})"), vt::JsonException);
}

} // namespace
