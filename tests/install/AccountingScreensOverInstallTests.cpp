// The accounting module's pages over the local install program and its demo book, composed as the
// desktop composes them (the relay clients, the module's registration) and shown on a screen: what the
// bills page says is left to pay, what an approval and a pay run leave on every page shown afterwards.

#include "TempDirectory.h"
#include "TestSupport/InstallSession.h"
#include "TestSupport/TestControls.h"

#include "Accounting/Application/AccountingClientRegistration.h"
#include "Accounting/Application/BillQueriesRelayClient.h"
#include "Accounting/Application/DashboardQueriesRelayClient.h"
#include "Accounting/Presentation/AccountingContracts.h"
#include "Accounting/Presentation/AccountingHostedModule.h"
#include "Toolkit/Controls/SearchBox.h"
#include "Toolkit/Controls/SegmentedControl.h"
#include "Toolkit/Core/FrameDispatcher.h"
#include "Toolkit/Core/UiScene.h"

#include "Gfx/Surface.h"

#include "vt/culture.h"
#include "vt/format.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace vt::testing::install;
using namespace Vantrel;
using namespace Vantrel::Accounting::Presentation;
using Vantrel::Accounting::Application::Documents::BillKind;
using Vantrel::Accounting::Application::Documents::BillStatus;
using Vantrel::Accounting::Application::Documents::BillSummary;

std::string Money(const vt::Decimal& amount) {
    return vt::ToString(amount, "N2", vt::CultureInfo::InvariantCulture());
}

// The host as the desktop's would answer: what it was told, and the questions with their answer.
struct Host final : IAccountingHostServices {
    std::vector<std::pair<std::string, int32_t>> Notices;
    std::vector<std::vector<std::string>> Asked;
    bool Confirms = true;
    void Notify(std::string message, int32_t level) override { Notices.emplace_back(std::move(message), level); }
    vt::Task<bool> ConfirmAsync(std::string title, std::string message, std::string confirm,
                                vt::CancellationToken) override {
        Asked.push_back({std::move(title), std::move(message), std::move(confirm)});
        return vt::FromResult(Confirms);
    }
};

class AccountingScreensOverInstall : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_temp = new vt::testing::TempDirectory();
        s_install = new InstallProcess(s_temp->Path() / "install");
        s_relay = new std::shared_ptr<Vantrel::Application::Relay::RelayClient>(
            Relay(*s_install, SignIn(*s_install).Access));
    }
    static void TearDownTestSuite() {
        delete s_relay;
        delete s_install;
        delete s_temp;
    }

    void SetUp() override {
        vt::ServiceCollection services;
        Accounting::Application::AccountingClientRegistration::AddAccountingClient(services, *s_relay);
        services.AddSingleton<IAccountingHostServices>(host);
        services.AddSingleton<AccountingNavigatorFactory>(std::make_shared<AccountingNavigatorFactory>());
        services.AddKeyedSingleton<Markup::CarriedContracts>(
            std::string(AccountingContracts::ServiceKey),
            std::const_pointer_cast<Markup::CarriedContracts>(
                AccountingContracts::Over(Vantrel::Testing::TestControls(), ACCOUNTING_CARRIED_DIR)));
        // The answers come back to the pages through the frame thread's queue, drained by the frames
        // the scene draws, as in the program.
        services.AddSingleton<FrameDispatcher>(dispatcher);
        AccountingModuleRegistration::AddAccountingModule(services);
        provider = services.BuildServiceProvider();
        module = provider->GetRequiredService<AccountingHostedModule>();
        shell = module->AccountingRoot();
        shell->SetBounds(Gfx::Rect::FromXYWH(0, 0, 1024, 700));
        scene->SetDispatcher(dispatcher);
        scene->SetRoot(shell);
        Frames(2);
        auto load = module->LoadAsync();
        Until([&] { return load.IsCompleted(); }, "the module's load");
        load.GetResult();
        Settle();
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i)
            scene->Render(surface->GetCanvas(), 0.1f);
    }
    // Frames, a few milliseconds apart, until the condition holds (a failure after 20 seconds).
    void Until(const std::function<bool()>& done, const std::string& what) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done()) {
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << what << " did not finish";
            Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    // Frames until the module's work is done: what a page started as it was shown has been read and
    // shown.
    void Settle() {
        for (int i = 0; i < 3; ++i) {
            Frames(1);
            Until([&] { return module->Work().WhenIdleAsync().IsCompleted() && dispatcher->PendingCount() == 0; },
                  "the module's work");
        }
    }
    // The page of a rail row, chosen as the user chooses it.
    void Show(const std::string& destination) {
        shell->SelectDestination(destination);
        Settle();
    }
    BillsPage& Bills() const { return *module->Bills(); }
    // The install's roster, read past the page.
    static std::vector<BillSummary> Roster(std::optional<BillStatus> status = std::nullopt,
                                           const std::string& query = "") {
        const auto rows = Accounting::Application::BillQueriesRelayClient(*s_relay).RosterAsync(status, query).GetResult();
        return {rows.begin(), rows.end()};
    }
    // The bill's status as the install holds it now.
    static std::optional<BillStatus> StatusOf(const std::string& number) {
        const auto rows = Roster();
        const auto found = std::ranges::find(rows, number, &BillSummary::Number);
        return found == rows.end() ? std::nullopt : std::optional<BillStatus>(found->Status);
    }
    // The figure before " to pay" in the bills page's foot.
    std::string ToPay() const {
        const auto& text = Bills().Foot()->Text();
        const auto dot = text.find("\u00b7 ");
        const auto end = text.find(" to pay");
        if (dot == std::string::npos || end == std::string::npos) return text;
        return text.substr(dot + 3, end - dot - 3);
    }
    std::optional<vt::Decimal> Balance(const std::string& code) {
        auto& chart = *module->Chart();
        if (!chart.Select(code)) return std::nullopt;
        return chart.Selected()->Balance;
    }

    static vt::testing::TempDirectory* s_temp;
    static InstallProcess* s_install;
    static std::shared_ptr<Vantrel::Application::Relay::RelayClient>* s_relay;
    std::shared_ptr<Host> host = std::make_shared<Host>();
    std::shared_ptr<FrameDispatcher> dispatcher = std::make_shared<FrameDispatcher>();
    std::shared_ptr<vt::IServiceProvider> provider;
    std::shared_ptr<AccountingHostedModule> module;
    std::shared_ptr<AccountingShell> shell;
    std::shared_ptr<UiScene> scene = std::make_shared<UiScene>();
    std::shared_ptr<Gfx::Surface> surface = Gfx::Surface::MakeRaster(1024, 700, 1);
};

vt::testing::TempDirectory* AccountingScreensOverInstall::s_temp = nullptr;
InstallProcess* AccountingScreensOverInstall::s_install = nullptr;
std::shared_ptr<Vantrel::Application::Relay::RelayClient>* AccountingScreensOverInstall::s_relay = nullptr;

// What the page says is left to pay is what the book says is owed: the approved and scheduled bills
// together come to the ledger's accounts payable, a partly paid bill counts what is left of it, and a
// credit note counts off.
TEST_F(AccountingScreensOverInstall, ToPayIsWhatTheBookStillOwes) {
    Show("Bills");
    const auto rows = Roster();
    ASSERT_FALSE(rows.empty());
    vt::Decimal open;
    for (const auto& row : rows)
        if (row.Status != BillStatus::Paid)
            open += row.Kind == BillKind::Credit ? -(row.Amount - *row.Paid) : row.Amount - *row.Paid;
    EXPECT_EQ(ToPay(), Money(open));

    // The approved and the scheduled bills are what the ledger holds as payable.
    auto owed = vt::Decimal();
    for (const int segment : {2, 3}) {
        Bills().Filters()->Segments()->SetSelectedIndex(segment);
        Settle();
        owed += vt::Decimal::ParseInvariant([&] {
            auto figure = ToPay();
            std::erase(figure, ',');
            return figure;
        }());
    }
    Show("Dashboard");
    const auto today = module->Today();
    const auto snapshot = Accounting::Application::DashboardQueriesRelayClient(*s_relay)
                              .LoadAsync(today, Accounting::Application::Dashboard::AccountingPeriod::For(today))
                              .GetResult();
    EXPECT_EQ(owed, snapshot.Balances.Payable);

    // A bill part paid already: the blade says what is paid and what is left, and searched for alone
    // it leaves only that to pay.
    const auto part = std::ranges::find_if(rows, [](const BillSummary& row) {
        return row.Status != BillStatus::Paid && row.Kind != BillKind::Credit && *row.Paid > vt::Decimal() &&
               *row.Paid < row.Amount;
    });
    ASSERT_NE(part, rows.end()) << "the demo book has a bill part paid";
    Show("Bills");
    Bills().Filters()->Segments()->SetSelectedIndex(0);
    Bills().Filters()->Search()->SetText(part->Number);
    Bills().Filters()->Search()->SearchRequested.Raise(part->Number);
    Settle();
    EXPECT_EQ(Bills().Foot()->Text(), "1 bill \u00b7 " + Money(part->Amount - *part->Paid) + " to pay");
    ASSERT_TRUE(Bills().Select(part->Number));
    std::map<std::string, std::string> facts;
    for (const auto& pair : BillsPage::Facts(*Bills().Selected(), today))
        facts[pair.Label] = pair.Value;
    EXPECT_EQ(facts["Paid"], Money(*part->Paid));
    EXPECT_EQ(facts["Outstanding"], Money(part->Amount - *part->Paid));
}

// An approval is what the list and the blade say at once and after the page is left and come back to;
// the chart of accounts, shown afterwards, has the bill in its accounts payable.
TEST_F(AccountingScreensOverInstall, AnApprovedBillStaysApprovedOnEveryPageShownAfter) {
    Show("Chart of accounts");
    const auto payableBefore = Balance("2-2100");
    ASSERT_TRUE(payableBefore);
    Show("Bills");
    const auto rows = Roster(BillStatus::ToApprove);
    const auto waiting = std::ranges::find_if(rows, [](const BillSummary& row) {
        return row.CanApprove() && row.Kind == BillKind::Invoice;
    });
    ASSERT_NE(waiting, rows.end());
    ASSERT_TRUE(Bills().Select(waiting->Number));
    Bills().Invoke("approve");
    Settle();
    EXPECT_EQ(host->Notices.back(), std::make_pair(waiting->Number + " approved.", 1));
    EXPECT_EQ(StatusOf(waiting->Number), BillStatus::Approved);
    ASSERT_TRUE(Bills().Selected());
    EXPECT_EQ(Bills().Selected()->Status, BillStatus::Approved);
    EXPECT_EQ(Bills().ApproveRule(), std::optional<std::string>("Already approved."));

    Show("Dashboard");
    Show("Bills");
    ASSERT_TRUE(Bills().Select(waiting->Number));
    EXPECT_EQ(Bills().Selected()->Status, BillStatus::Approved);
    const auto approve = std::ranges::find(Bills().Actions(), std::string("approve"), &Markup::BladeAction::Name);
    ASSERT_NE(approve, Bills().Actions().end());
    EXPECT_FALSE(approve->Enabled) << "a second approval is never offered";

    Show("Chart of accounts");
    EXPECT_EQ(Balance("2-2100"), *payableBefore - waiting->Amount) << "the payable is a credit balance";
}

// "Pay run…" asks first, naming the bill, the count and the amount; Cancel pays nothing. Confirmed, it
// pays, its notice says how much, and the payments, the journal and the bank account shown afterwards
// all have the payment.
TEST_F(AccountingScreensOverInstall, APayRunAsksFirstAndEveryPageShownAfterHasThePayment) {
    Show("Send payments");
    const auto paymentsBefore = module->Payments()->Rows().size();
    Show("Journal");
    const auto entriesBefore = module->Journal()->Rows().size();
    Show("Chart of accounts");
    const auto bankBefore = Balance("1-1010");
    ASSERT_TRUE(bankBefore);

    Show("Bills");
    Bills().Filters()->Segments()->SetSelectedIndex(2);
    Settle();
    const auto& items = Bills().GridView()->Items();
    const auto payable = std::ranges::find_if(items, [&](const ViewItem& item) {
        const auto* bill = item ? item->TryAs<BillSummary>() : nullptr;
        return bill && Bills().GridView()->MayTick(item) && bill->Outstanding() > vt::Decimal();
    });
    ASSERT_NE(payable, items.end());
    const auto bill = *(*payable)->TryAs<BillSummary>();
    Bills().GridView()->SetTicked(*payable, true);
    const auto amount = Money(bill.Outstanding());

    host->Confirms = false;
    Bills().Frame()->PrimaryInvoked.Raise();
    Settle();
    ASSERT_EQ(host->Asked.size(), 1u);
    EXPECT_EQ(host->Asked[0][0], "Pay 1 bill \u2014 " + amount + "?");
    EXPECT_NE(host->Asked[0][1].find(bill.Number), std::string::npos) << host->Asked[0][1];
    EXPECT_EQ(StatusOf(bill.Number), BillStatus::Approved) << "Cancel pays nothing";

    host->Confirms = true;
    Bills().Frame()->PrimaryInvoked.Raise();
    Settle();
    ASSERT_EQ(host->Asked.size(), 2u);
    ASSERT_FALSE(host->Notices.empty());
    EXPECT_TRUE(host->Notices.back().first.starts_with("Pay run PR-")) << host->Notices.back().first;
    EXPECT_NE(host->Notices.back().first.find(amount + " paid for 1 bill"), std::string::npos)
        << host->Notices.back().first;
    EXPECT_EQ(StatusOf(bill.Number), BillStatus::Paid);
    EXPECT_TRUE(Bills().PayRun().empty()) << "the paid bill left the run";

    Show("Send payments");
    EXPECT_EQ(module->Payments()->Rows().size(), paymentsBefore + 1);
    Show("Journal");
    EXPECT_EQ(module->Journal()->Rows().size(), entriesBefore + 1);
    Show("Chart of accounts");
    EXPECT_EQ(Balance("1-1010"), *bankBefore - bill.Outstanding());
}

} // namespace
