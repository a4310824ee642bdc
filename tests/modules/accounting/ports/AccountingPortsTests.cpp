/*
 * Checks the accounting port clients against a recording relay: what they send, how they read the
 * answer, and which relay faults turn into exceptions of their own. Clients registers the client
 * set over the relay and resolves ports from the container. Operations is a table whose rows pair
 * a call with its expected request and a scripted answer; one test runs it with answers, another
 * with faults. A test has to script the answer or fault before it makes the call. The closing
 * tests cover the registration and a null relay.
 */
#include "TestSupport/RecordingTransport.h"
#include "AccountingWire.h"

#include "Accounting/Application/AccountCommandsRelayClient.h"
#include "Accounting/Application/AccountQueriesRelayClient.h"
#include "Accounting/Application/AccountingClientRegistration.h"
#include "Accounting/Application/AccountingRefusedException.h"
#include "Accounting/Application/AccountingRelayJson.h"
#include "Accounting/Application/AccountingRelayRegistration.h"
#include "Accounting/Application/BillCommandsRelayClient.h"
#include "Accounting/Application/BillQueriesRelayClient.h"
#include "Accounting/Application/BookAdministrationRelayClient.h"
#include "Accounting/Application/BookReadsRelayClient.h"
#include "Accounting/Application/ChargeCodeCommandsRelayClient.h"
#include "Accounting/Application/ChargeCodeQueriesRelayClient.h"
#include "Accounting/Application/ContactCommandsRelayClient.h"
#include "Accounting/Application/ContactQueriesRelayClient.h"
#include "Accounting/Application/DashboardQueriesRelayClient.h"
#include "Accounting/Application/IAccountCommands.h"
#include "Accounting/Application/IAccountQueries.h"
#include "Accounting/Application/IBillCommands.h"
#include "Accounting/Application/IBillQueries.h"
#include "Accounting/Application/IBookAdministration.h"
#include "Accounting/Application/IBookReads.h"
#include "Accounting/Application/IChargeCodeCommands.h"
#include "Accounting/Application/IChargeCodeQueries.h"
#include "Accounting/Application/IContactCommands.h"
#include "Accounting/Application/IContactQueries.h"
#include "Accounting/Application/IDashboardQueries.h"
#include "Accounting/Application/IInvoiceCommands.h"
#include "Accounting/Application/IInvoiceQueries.h"
#include "Accounting/Application/IJournalCommands.h"
#include "Accounting/Application/IJournalQueries.h"
#include "Accounting/Application/IOrganizationCommands.h"
#include "Accounting/Application/IOrganizationQueries.h"
#include "Accounting/Application/IRateCommands.h"
#include "Accounting/Application/IRateQueries.h"
#include "Accounting/Application/IReconcileCommands.h"
#include "Accounting/Application/IReconcileQueries.h"
#include "Accounting/Application/IReportQueries.h"
#include "Accounting/Application/ISampleLedgerQueries.h"
#include "Accounting/Application/ISettingsQueries.h"
#include "Accounting/Application/ISettlementCommands.h"
#include "Accounting/Application/ISettlementQueries.h"
#include "Accounting/Application/ISettlementStoreReads.h"
#include "Accounting/Application/InvoiceCommandsRelayClient.h"
#include "Accounting/Application/InvoiceQueriesRelayClient.h"
#include "Accounting/Application/JournalCommandsRelayClient.h"
#include "Accounting/Application/JournalQueriesRelayClient.h"
#include "Accounting/Application/OrganizationCommandsRelayClient.h"
#include "Accounting/Application/OrganizationQueriesRelayClient.h"
#include "Accounting/Application/RateCommandsRelayClient.h"
#include "Accounting/Application/RateQueriesRelayClient.h"
#include "Accounting/Application/ReconcileCommandsRelayClient.h"
#include "Accounting/Application/ReconcileQueriesRelayClient.h"
#include "Accounting/Application/ReportQueriesRelayClient.h"
#include "Accounting/Application/SampleLedgerQueriesRelayClient.h"
#include "Accounting/Application/SettingsQueriesRelayClient.h"
#include "Accounting/Application/SettlementCommandsRelayClient.h"
#include "Accounting/Application/SettlementQueriesRelayClient.h"
#include "Accounting/Application/SettlementStoreReadsRelayClient.h"

#include "vt/exception.h"
#include "vt/services.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace accounting_tests;
using namespace Vantrel::Accounting::Application;
using namespace Vantrel::Accounting::Application::Books;
using namespace Vantrel::Accounting::Application::Dashboard;
using namespace Vantrel::Accounting::Application::Documents;
using namespace Vantrel::Accounting::Application::Ledger;
using namespace Vantrel::Accounting::Application::Parties;
using namespace Vantrel::Accounting::Application::Pricing;
using namespace Vantrel::Accounting::Application::Settlement;
using Vantrel::Application::Relay::RelayException;
using Vantrel::Application::Relay::RelayFault;
using ziverur_tests::RecordingRelay;

// The registry also holds the records that travel only in the install's further operations.
static_assert(AccountingRelayJsonContext::Declares<vt::ReadOnlyList<SettleableDocument>>);
// These checks run at compile time, so a type that the registry lacks stops the build before any
// test runs. The two SettlementOutcome forms are listed apart because a check for one argument
// type proves nothing about the other.
static_assert(AccountingRelayJsonContext::Declares<SettlementOutcome<Receipt>>);
static_assert(AccountingRelayJsonContext::Declares<SettlementOutcome<Payment>>);
static_assert(AccountingRelayJsonContext::Declares<BillCreateOutcome>);
static_assert(AccountingRelayJsonContext::Declares<SiteOutcome>);
static_assert(AccountingRelayJsonContext::Declares<vt::ReadOnlyList<OrganizationSite>>);
static_assert(AccountingRelayJsonContext::Declares<std::optional<vt::DateOnly>>);
static_assert(AccountingRelayJsonContext::Declares<vt::DateTimeOffset>);

// The accounting ports in the order in which they are registered: alphabetical by name.
const std::vector<std::string> PortOrder = {
    "IAccountCommands",     "IAccountQueries",    "IBillCommands",         "IBillQueries",
    "IBookAdministration",  "IBookReads",         "IChargeCodeCommands",   "IChargeCodeQueries",
    "IContactCommands",     "IContactQueries",    "IDashboardQueries",     "IInvoiceCommands",
    "IInvoiceQueries",      "IJournalCommands",   "IJournalQueries",       "IOrganizationCommands",
    "IOrganizationQueries", "IRateCommands",      "IRateQueries",          "IReconcileCommands",
    "IReconcileQueries",    "IReportQueries",     "ISampleLedgerQueries",  "ISettingsQueries",
    "ISettlementCommands",  "ISettlementQueries", "ISettlementStoreReads",
};

// One accounting client set over a recording relay, resolved from the container as the screens do.
struct Clients {
    // Has to stay above provider. Members are initialised in the order of their declaration, and
    // the initialiser of provider passes relay.Client to the registration, so with the two swapped
    // it would read a relay that is not yet constructed.
    RecordingRelay relay;
    // Built once per Clients object, so the calls of a test share one provider and, through it,
    // the same singleton port clients. The lambda runs at once and is not kept, so its captured
    // this pointer is not used later.
    std::shared_ptr<vt::IServiceProvider> provider = [this] {
        vt::ServiceCollection services;
        AccountingClientRegistration::AddAccountingClient(services, relay.Client);
        return services.BuildServiceProvider();
    }();

    // The table's lambdas resolve their port on each call. That costs no new client, since the
    // ports are registered as singletons.
    template <class Port> std::shared_ptr<Port> Get() { return provider->GetRequiredService<Port>(); }
};

// One operation: where it goes, the argument object it sends, an answer, and the call; the call gives
// back its result in wire form ("" for an operation without a result).
struct Operation {
    // The interface name without its namespace. Together with the operation name it selects which
    // call the scripted answer or fault is for, so it has to match what the client sends and not
    // merely read well.
    const char* port;
    const char* name;
    // A view owns no text, so it has to point at something that outlives the table, as the
    // Contract constants of the client classes do.
    std::string_view contract;
    // Compared as exact text, so member order, number scale and explicit nulls count. An operation
    // without parameters sends an empty object, {}.
    std::string args;
    // Serves both as the scripted answer and as the expected result. Empty text means that no
    // value is sent back at all, while the text null is a value, which reads as an empty optional.
    std::string reply;
    // Takes the Clients as a parameter, so the table can be built before any relay exists and be
    // run against a different one in each test.
    std::function<std::string(Clients&)> call;
};

// Brings a typed call to the table's common signature: it waits for the task and writes the result
// as JSON. T has to be written out where this is used, because the compiler cannot deduce it from
// a lambda passed to a std::function parameter.
template <class T> std::function<std::string(Clients&)> Gives(std::function<vt::Task<T>(Clients&)> call) {
    return [call](Clients& clients) { return ToWire(call(clients).GetResult()); };
}

// The counterpart for operations without a result. It returns empty text, so the outcome equals
// the row's empty reply, and it still calls GetResult, through which a failed call's exception
// reaches the refusal test.
std::function<std::string(Clients&)> Done(std::function<vt::Task<>(Clients&)> call) {
    return [call](Clients& clients) {
        call(clients).GetResult();
        return std::string();
    };
}

// The amount is quantity times unit price, 3 x 12.345 = 37.035, and keeps its third decimal.
// SampleLine sets no amount, yet its JSON has to equal this text, so the record works the product
// out itself.
const std::string Line =
    R"({"id":"L1","description":"Haulage","quantity":3,"unitPrice":12.345,"amount":37.035,)"
    R"("chargeCodeId":null,"accountCode":null,"chargeCode":null})";
const std::string Summary =
    R"({"number":"INV-7","customer":"ORG-1","issued":"2025-03-10","due":"2025-04-09",)"
    R"("amount":37.035,"outstanding":37.035,"status":0,"customerName":"Acme",)"
    R"("customerLabel":"Acme"})";
// Summary and Line have to be defined above this. Strings at namespace scope are initialised in
// the order of their definitions, so a piece defined further down would be read before it is
// constructed. The same holds for ContactDetailJson and ContactJson below.
const std::string Detail = R"({"summary":)" + Summary + R"(,"lines":[)" + Line + R"(],"delivery":null,"sendsTo":null})";
// The wire form of SampleOrganization, which sets just the id, name and status. Unset texts appear
// as empty strings, the address as an object of empty strings and the roles as an empty array. The
// archive rule is null instead, since there is no balance to settle.
const std::string Organisation =
    R"({"id":"ORG-1","name":"Acme","status":0,"address":{"line1":"","line2":"",)"
    R"("city":"","state":"","postalCode":"","country":"","latitude":"","longitude":"",)"
    R"("notes":""},"roles":[],"tradingName":"","taxId":"","phone":"","email":"",)"
    R"("totalOutstanding":0,"archiveRule":null})";
// An account with no entries can be deleted, so entryCount 0 goes with canDelete true and a null
// deleteRule.
const std::string AccountJson = R"({"code":"4000","name":"Revenue","kind":3,"parentCode":null,"balance":0,)"
                                R"("entryCount":0,"isArchived":false,"canDelete":true,"deleteRule":null})";
// With no postings both sums are 0 and the entry counts as balanced. Being a reversal of J1 does
// not affect isManual, which stays true while sourceModule is null.
const std::string Entry = R"({"id":"J2","date":"2025-03-31","description":"Reversal","postings":[],)"
                          R"("sourceModule":null,"sourceKey":null,"reversalOf":"J1","amount":0,"outBy":0,)"
                          R"("isBalanced":true,"isManual":true})";
const std::string TariffJson = R"({"id":"T1","code":"DRAY","name":"Drayage","organizationId":null,)"
                               R"("organizationName":null,"versions":[]})";
const std::string ContactJson = R"({"id":"C1","name":"Dana","email":"","phone":"","title":"","mobile":"",)"
                                R"("actsForCount":1,"isArchived":false})";
const std::string ContactDetailJson = R"({"contact":)" + ContactJson + R"(,"links":[]})";
// Both allocation lists are empty, so the three sums are 0. The OffsetAsync row uses this text for
// the argument and again inside the answer, which means the Offset built there has to serialise to
// exactly this.
const std::string OffsetJson = R"({"id":"O-1","organizationId":"ORG-1","at":"2025-03-04","funding":[],)"
                               R"("applied":[],"available":0,"spent":0,"unapplied":0,"isReversed":false})";

// Serialises to Line above. The charge code and account members are left unset and go out as null.
DocumentLine SampleLine() {
    return DocumentLine{
        .Id = "L1", .Description = "Haulage", .Quantity = Money("3"), .UnitPrice = Money("12.345")};
}

Organization SampleOrganization() {
    return Organization{.Id = "ORG-1", .Name = "Acme", .Status = PartyStatus::Active};
}

// The refusal test walks this table as well, so a row added here is checked for its request, its
// result and both mapped exceptions. The row count in the first test has to be raised with it.
std::vector<Operation> Operations() {
    // The invoice lambdas capture this date by copy. They run after this function has returned,
    // when a reference to the local would dangle.
    const vt::DateOnly issued(2025, 3, 10);
    return {
        {"IAccountCommands", "DeleteAsync", AccountCommandsRelayClient::Contract::DeleteAsync,
         R"({"code":"4000"})", R"("3 entries post to this account.")",
         Gives<std::optional<std::string>>(
             [](Clients& c) { return c.Get<IAccountCommands>()->DeleteAsync("4000"); })},
        {"IAccountCommands", "ArchiveAsync", AccountCommandsRelayClient::Contract::ArchiveAsync,
         R"({"code":"4000"})", "",
         Done([](Clients& c) { return c.Get<IAccountCommands>()->ArchiveAsync("4000"); })},
        {"IAccountQueries", "TreeAsync", AccountQueriesRelayClient::Contract::TreeAsync,
         R"({"filter":1,"query":"rev"})",
         R"([{"account":)" + AccountJson + R"(,"children":[],"isContextOnly":false}])",
         Gives<vt::ReadOnlyList<AccountTreeNode>>(
             [](Clients& c) { return c.Get<IAccountQueries>()->TreeAsync(AccountFilter::All, "rev"); })},
        {"IBillCommands", "ApproveAsync", BillCommandsRelayClient::Contract::ApproveAsync,
         R"({"number":"B-1"})", "null", Gives<std::optional<std::string>>([](Clients& c) {
             // The answer null reads as an empty optional and is written as null again. The
             // account DeleteAsync row covers the other case, an answer that holds text.
             return c.Get<IBillCommands>()->ApproveAsync("B-1");
         })},
        {"IBillCommands", "CommitPayRunAsync", BillCommandsRelayClient::Contract::CommitPayRunAsync,
         R"({"numbers":["B-1","B-2"]})", R"({"number":"PR-1","refusal":null})",
         Gives<PayRunOutcome>([](Clients& c) {
             return c.Get<IBillCommands>()->CommitPayRunAsync(vt::ReadOnlyList<std::string>{"B-1", "B-2"});
         })},
        {"IBillQueries", "RosterAsync", BillQueriesRelayClient::Contract::RosterAsync,
         R"({"status":null,"query":""})", "[]", Gives<vt::ReadOnlyList<BillSummary>>([](Clients& c) {
             // An unset status is not dropped from the arguments: it goes out as an explicit null,
             // and the empty query as an empty string.
             return c.Get<IBillQueries>()->RosterAsync(std::nullopt, "");
         })},
        {"IBookAdministration", "SetPermissionAsync",
         BookAdministrationRelayClient::Contract::SetPermissionAsync,
         R"({"action":"journal.post","granted":false})", "", Done([](Clients& c) {
             return c.Get<IBookAdministration>()->SetPermissionAsync("journal.post", false);
         })},
        {"IBookAdministration", "CreateBooksAsync", BookAdministrationRelayClient::Contract::CreateBooksAsync,
         R"({"templateId":"haulier"})", "",
         Done([](Clients& c) { return c.Get<IBookAdministration>()->CreateBooksAsync("haulier"); })},
        {"IBookReads", "PeriodsAsync", BookReadsRelayClient::Contract::PeriodsAsync, "{}",
         R"([{"label":"Aug 2026"}])", Gives<vt::ReadOnlyList<AccountingPeriod>>([](Clients& c) {
             // A period is an object with a label on the wire, not bare text. The identifiers in
             // the next row, by contrast, are a plain array of strings.
             return c.Get<IBookReads>()->PeriodsAsync();
         })},
        {"IBookReads", "ReconciliationIdsAsync", BookReadsRelayClient::Contract::ReconciliationIdsAsync, "{}",
         R"(["R1","R2"])", Gives<vt::ReadOnlyList<std::string>>([](Clients& c) {
             return c.Get<IBookReads>()->ReconciliationIdsAsync();
         })},
        {"IChargeCodeCommands", "SaveAsync", ChargeCodeCommandsRelayClient::Contract::SaveAsync,
         R"({"code":{"id":"1","code":"FSC","name":"Fuel","incomeAccount":"4000","expenseAccount":"5000",)"
         R"("isRetired":false,"tariffCount":0}})",
         R"({"saved":null,"refusal":"The code is taken."})", Gives<ChargeCodeOutcome>([](Clients& c) {
             // The retired flag and the tariff count are not set here, but the argument object
             // carries them all the same, with their defaults false and 0.
             return c.Get<IChargeCodeCommands>()->SaveAsync(ChargeCode{.Id = "1",
                                                                       .Code = "FSC",
                                                                       .Name = "Fuel",
                                                                       .IncomeAccount = "4000",
                                                                       .ExpenseAccount = "5000"});
         })},
        {"IChargeCodeCommands", "RetireAsync", ChargeCodeCommandsRelayClient::Contract::RetireAsync,
         R"({"id":"1"})", "",
         Done([](Clients& c) { return c.Get<IChargeCodeCommands>()->RetireAsync("1"); })},
        {"IChargeCodeQueries", "RosterAsync", ChargeCodeQueriesRelayClient::Contract::RosterAsync,
         R"({"query":"fsc"})", "[]", Gives<vt::ReadOnlyList<ChargeCode>>([](Clients& c) {
             return c.Get<IChargeCodeQueries>()->RosterAsync("fsc");
         })},
        {"IChargeCodeQueries", "AccountChoicesAsync",
         ChargeCodeQueriesRelayClient::Contract::AccountChoicesAsync, R"({"kind":4})",
         "[" + AccountJson + "]", Gives<vt::ReadOnlyList<Account>>([](Clients& c) {
             // Enum values travel as numbers, and Expense is 4. The scripted account has kind 3
             // and still has to come back, so the client returns what it is given without
             // filtering by the requested kind.
             return c.Get<IChargeCodeQueries>()->AccountChoicesAsync(AccountKind::Expense);
         })},
        {"IContactCommands", "SaveAsync", ContactCommandsRelayClient::Contract::SaveAsync,
         R"({"contact":)" + ContactJson +
             R"(,"links":[{"organizationId":"ORG-1","organizationName":"Acme","role":"Ops","isPrimary":true}]})",
         R"({"saved":)" + ContactDetailJson + R"(,"refusal":null})", Gives<ContactOutcome>([](Clients& c) {
             // The links are an argument beside the contact, not part of it. The scripted detail
             // has no links although one is sent, which shows that the result is read from the
             // answer and not pieced together from the request.
             return c.Get<IContactCommands>()->SaveAsync(
                 Contact{.Id = "C1", .Name = "Dana", .Email = "", .Phone = "", .ActsForCount = 1},
                 vt::ReadOnlyList<ContactLink>{ContactLink{"ORG-1", "Acme", "Ops", true}});
         })},
        {"IContactCommands", "ArchiveAsync", ContactCommandsRelayClient::Contract::ArchiveAsync,
         R"({"id":"C1"})", "",
         Done([](Clients& c) { return c.Get<IContactCommands>()->ArchiveAsync("C1"); })},
        {"IContactQueries", "RosterAsync", ContactQueriesRelayClient::Contract::RosterAsync,
         R"({"query":"","shown":2})", "[" + ContactJson + "]",
         Gives<vt::ReadOnlyList<Contact>>(
             [](Clients& c) { return c.Get<IContactQueries>()->RosterAsync("", PartyShown::Archived); })},
        {"IContactQueries", "OpenAsync", ContactQueriesRelayClient::Contract::OpenAsync, R"({"id":"C1"})",
         ContactDetailJson,
         Gives<ContactDetail>([](Clients& c) { return c.Get<IContactQueries>()->OpenAsync("C1"); })},
        {"IContactQueries", "ForOrganizationAsync", ContactQueriesRelayClient::Contract::ForOrganizationAsync,
         R"({"organizationId":"ORG-1"})", "[" + ContactDetailJson + "]",
         Gives<vt::ReadOnlyList<ContactDetail>>(
             [](Clients& c) { return c.Get<IContactQueries>()->ForOrganizationAsync("ORG-1"); })},
        {"IDashboardQueries", "LoadAsync", DashboardQueriesRelayClient::Contract::LoadAsync,
         R"({"asAt":"2026-08-31","period":{"label":"Aug 2026"}})",
         R"({"book":{"name":"B","hasChart":false},"balances":{"cashOnHand":0,"receivable":0,"payable":0,)"
         R"("asAt":"2026-08-31"},"profitAndLoss":{"period":{"label":"Aug 2026"},"netIncome":0},"unbalanced":[],)"
         R"("attention":[],"cashflow":[],"activity":[]})",
         Gives<DashboardSnapshot>([](Clients& c) {
             // AccountingPeriod::For reduces a date to its month, so 31 August 2026 becomes the
             // label "Aug 2026", while asAt keeps the full date.
             return c.Get<IDashboardQueries>()->LoadAsync(vt::DateOnly(2026, 8, 31),
                                                          AccountingPeriod::For(vt::DateOnly(2026, 8, 31)));
         })},
        {"IDashboardQueries", "RebindPeriodAsync", DashboardQueriesRelayClient::Contract::RebindPeriodAsync,
         R"({"period":{"label":"Jul 2026"}})", R"({"period":{"label":"Jul 2026"},"netIncome":-5.25})",
         Gives<ProfitAndLoss>([](Clients& c) {
             // A period can also be built straight from its label. The net loss in the answer,
             // -5.25, has to keep its sign and both decimals.
             return c.Get<IDashboardQueries>()->RebindPeriodAsync(AccountingPeriod{"Jul 2026"});
         })},
        {"IInvoiceCommands", "CreateDraftAsync", InvoiceCommandsRelayClient::Contract::CreateDraftAsync,
         R"({"customerId":"ORG-1","issued":"2025-03-10","lines":[)" + Line + R"(],"due":null})",
         R"({"created":)" + Detail + R"(,"refusal":null})", Gives<InvoiceCreateOutcome>([issued](Clients& c) {
             // The line is sent with its computed amount of 37.035, and the missing due date as
             // null. The answer wraps the new invoice in an object that also has room for a
             // refusal.
             return c.Get<IInvoiceCommands>()->CreateDraftAsync(
                 "ORG-1", issued, vt::ReadOnlyList<DocumentLine>{SampleLine()}, std::nullopt);
         })},
        {"IInvoiceCommands", "UpdateDraftAsync", InvoiceCommandsRelayClient::Contract::UpdateDraftAsync,
         R"({"number":"INV-7","customerId":"ORG-1","issued":"2025-03-10","lines":[],"due":"2025-04-09"})",
         R"({"created":null,"refusal":"Only a draft can be edited."})",
         Gives<InvoiceCreateOutcome>([issued](Clients& c) {
             // A refusal inside the answer is an ordinary result: created is null, refusal holds
             // the sentence, and nothing is thrown. Refusals that arrive as relay faults are the
             // ones that become exceptions. The empty line list goes out as [] and not as null.
             return c.Get<IInvoiceCommands>()->UpdateDraftAsync(
                 "INV-7", "ORG-1", issued, vt::ReadOnlyList<DocumentLine>::Empty(), vt::DateOnly(2025, 4, 9));
         })},
        {"IInvoiceCommands", "CreateDraftToAsync", InvoiceCommandsRelayClient::Contract::CreateDraftToAsync,
         R"({"customerId":"ORG-1","sendsTo":"CON-4","issued":"2025-03-10","lines":[)" + Line + R"(],"due":null})",
         R"({"created":)" + Detail + R"(,"refusal":null})", Gives<InvoiceCreateOutcome>([issued](Clients& c) {
             // This differs from CreateDraftAsync by the recipient, which stands between
             // customerId and issued in the argument text. As that text is compared exactly, the
             // position counts as well as the value.
             return c.Get<IInvoiceCommands>()->CreateDraftToAsync(
                 "ORG-1", std::string("CON-4"), issued, vt::ReadOnlyList<DocumentLine>{SampleLine()}, std::nullopt);
         })},
        {"IInvoiceCommands", "UpdateDraftToAsync", InvoiceCommandsRelayClient::Contract::UpdateDraftToAsync,
         R"({"number":"INV-7","customerId":"ORG-1","sendsTo":null,"issued":"2025-03-10","lines":[],"due":"2025-04-09"})",
         R"({"created":null,"refusal":"Only a draft can be edited."})",
         Gives<InvoiceCreateOutcome>([issued](Clients& c) {
             // Without a recipient, sendsTo is still sent, as null. The arguments of
             // UpdateDraftAsync have no such member at all, so the two requests differ even when
             // no recipient is given.
             return c.Get<IInvoiceCommands>()->UpdateDraftToAsync("INV-7", "ORG-1", std::nullopt, issued,
                                                                  vt::ReadOnlyList<DocumentLine>::Empty(),
                                                                  vt::DateOnly(2025, 4, 9));
         })},
        {"IInvoiceCommands", "SendAsync", InvoiceCommandsRelayClient::Contract::SendAsync,
         R"({"number":"INV-7","toAddress":"ap@acme.test"})",
         R"({"invoice":)" + Detail + R"(,"outcome":{"accepted":true,"detail":null}})",
         Gives<InvoiceSendResult>(
             [](Clients& c) { return c.Get<IInvoiceCommands>()->SendAsync("INV-7", "ap@acme.test"); })},
        {"IInvoiceCommands", "SendEachAsync", InvoiceCommandsRelayClient::Contract::SendEachAsync,
         R"({"numbers":["INV-7"]})", R"({"sent":[],"refused":[{"number":"INV-7","why":"No address."}]})",
         Gives<InvoiceBulkSendResult>([](Clients& c) {
             // Refusals within a batch are reported per invoice: INV-7 comes back under refused
             // with its reason, sent stays empty, and the call itself completes normally.
             return c.Get<IInvoiceCommands>()->SendEachAsync(vt::ReadOnlyList<std::string>{"INV-7"});
         })},
        {"IInvoiceCommands", "RecordPaymentAsync", InvoiceCommandsRelayClient::Contract::RecordPaymentAsync,
         R"({"number":"INV-7","amount":37.03})", Detail, Gives<InvoiceDetail>([](Clients& c) {
             // The payment of 37.03 is sent with the scale it was given. The scripted invoice
             // still shows 37.035 outstanding, and the client passes that on without working out a
             // remainder of its own.
             return c.Get<IInvoiceCommands>()->RecordPaymentAsync("INV-7", Money("37.03"));
         })},
        {"IInvoiceCommands", "VoidAsync", InvoiceCommandsRelayClient::Contract::VoidAsync,
         R"({"number":"INV-7"})", R"({"invoice":null,"refusal":"A draft is deleted instead."})",
         Gives<InvoiceVoidResult>([](Clients& c) { return c.Get<IInvoiceCommands>()->VoidAsync("INV-7"); })},
        {"IInvoiceCommands", "DeleteAsync", InvoiceCommandsRelayClient::Contract::DeleteAsync,
         R"({"number":"INV-7"})", R"("Only a draft can be deleted; void it instead.")",
         Gives<std::optional<std::string>>(
             [](Clients& c) { return c.Get<IInvoiceCommands>()->DeleteAsync("INV-7"); })},
        {"IInvoiceQueries", "RosterAsync", InvoiceQueriesRelayClient::Contract::RosterAsync,
         R"({"filter":3,"query":"acme","today":"2025-04-10"})", "[" + Summary + "]",
         Gives<vt::ReadOnlyList<InvoiceSummary>>([](Clients& c) {
             // The caller supplies today's date, and the client sends it with the filter, Overdue
             // being 3. On 10 April 2025 the scripted invoice, due on 9 April, is one day late.
             return c.Get<IInvoiceQueries>()->RosterAsync(InvoiceFilter::Overdue, "acme",
                                                          vt::DateOnly(2025, 4, 10));
         })},
        {"IInvoiceQueries", "TotalsAsync", InvoiceQueriesRelayClient::Contract::TotalsAsync, "{}",
         R"({"outstanding":1250.00,"overdueCount":2,"overdueValue":300.00})",
         Gives<InvoiceTotals>([](Clients& c) { return c.Get<IInvoiceQueries>()->TotalsAsync(); })},
        {"IInvoiceQueries", "OpenAsync", InvoiceQueriesRelayClient::Contract::OpenAsync,
         R"({"number":"INV-7"})", Detail,
         Gives<InvoiceDetail>([](Clients& c) { return c.Get<IInvoiceQueries>()->OpenAsync("INV-7"); })},
        {"IInvoiceQueries", "CustomerChoicesAsync", InvoiceQueriesRelayClient::Contract::CustomerChoicesAsync,
         "{}", "[" + Organisation + "]", Gives<vt::ReadOnlyList<Organization>>([](Clients& c) {
             return c.Get<IInvoiceQueries>()->CustomerChoicesAsync();
         })},
        {"IJournalCommands", "ReverseAsync", JournalCommandsRelayClient::Contract::ReverseAsync,
         R"({"entryId":"J1","month":"2025-03","on":"2025-03-31"})", Entry,
         Gives<JournalEntry>([](Clients& c) {
             // The month goes as the text "2025-03" and the posting date as a full date. They are
             // separate arguments, and both are sent as given.
             return c.Get<IJournalCommands>()->ReverseAsync("J1", "2025-03", vt::DateOnly(2025, 3, 31));
         })},
        {"IJournalQueries", "MonthAsync", JournalQueriesRelayClient::Contract::MonthAsync,
         R"({"month":"2025-03"})", "[" + Entry + "]", Gives<vt::ReadOnlyList<JournalEntry>>([](Clients& c) {
             return c.Get<IJournalQueries>()->MonthAsync("2025-03");
         })},
        {"IOrganizationCommands", "SaveAsync", OrganizationCommandsRelayClient::Contract::SaveAsync,
         R"({"organization":)" + Organisation + "}", Organisation, Gives<Organization>([](Clients& c) {
             // Argument and answer use the same organization text, so this row covers writing the
             // record and reading it back in a single call.
             return c.Get<IOrganizationCommands>()->SaveAsync(SampleOrganization());
         })},
        {"IOrganizationCommands", "ArchiveAsync", OrganizationCommandsRelayClient::Contract::ArchiveAsync,
         R"({"organizationId":"ORG-1"})", "null", Gives<std::optional<std::string>>([](Clients& c) {
             return c.Get<IOrganizationCommands>()->ArchiveAsync("ORG-1");
         })},
        {"IOrganizationQueries", "RosterAsync", OrganizationQueriesRelayClient::Contract::RosterAsync,
         R"({"query":"ac","shown":0})", "[]", Gives<vt::ReadOnlyList<Organization>>([](Clients& c) {
             // All is 0 here, and the contact roster row sends Archived as 2. The numbers are part
             // of the wire form, so reordering the enum's members would break both rows.
             return c.Get<IOrganizationQueries>()->RosterAsync("ac", PartyShown::All);
         })},
        {"IOrganizationQueries", "ByIdsAsync", OrganizationQueriesRelayClient::Contract::ByIdsAsync,
         R"({"ids":["ORG-1"]})", "[" + Organisation + "]",
         Gives<vt::ReadOnlyList<Organization>>([](Clients& c) {
             return c.Get<IOrganizationQueries>()->ByIdsAsync(vt::ReadOnlyList<std::string>{"ORG-1"});
         })},
        {"IRateCommands", "SaveNewVersionAsync", RateCommandsRelayClient::Contract::SaveNewVersionAsync,
         R"({"tariffId":"T1","from":null,"rateText":"125","unit":"container"})",
         R"({"saved":)" + TariffJson + R"(,"refusal":null})", Gives<RateOutcome>([](Clients& c) {
             // The rate travels as quoted text, not as a JSON number, and the unset start date as
             // an explicit null.
             return c.Get<IRateCommands>()->SaveNewVersionAsync("T1", std::nullopt, "125", "container");
         })},
        {"IRateCommands", "EndDateAsync", RateCommandsRelayClient::Contract::EndDateAsync,
         R"({"tariffId":"T1","on":"2025-12-31"})", R"({"saved":null,"refusal":"No version is open."})",
         Gives<RateOutcome>([](Clients& c) {
             return c.Get<IRateCommands>()->EndDateAsync("T1", vt::DateOnly(2025, 12, 31));
         })},
        {"IRateQueries", "RosterAsync", RateQueriesRelayClient::Contract::RosterAsync, R"({"query":""})",
         "[" + TariffJson + "]",
         Gives<vt::ReadOnlyList<Tariff>>([](Clients& c) { return c.Get<IRateQueries>()->RosterAsync(""); })},
        {"IReconcileCommands", "FinishAsync", ReconcileCommandsRelayClient::Contract::FinishAsync,
         R"({"id":"R1","matches":[{"bankLineId":"a","entryId":"J1"}]})", "null",
         Gives<std::optional<std::string>>([](Clients& c) {
             // The match is filled by position, bank line first and entry second. Both are given
             // as text, so exchanging them would still compile and would show up just as swapped
             // bankLineId and entryId values in the arguments.
             return c.Get<IReconcileCommands>()->FinishAsync(
                 "R1", vt::ReadOnlyList<BankLineMatch>{BankLineMatch{"a", "J1"}});
         })},
        {"IReconcileQueries", "OpenAsync", ReconcileQueriesRelayClient::Contract::OpenAsync, R"({"id":"R1"})",
         R"({"id":"R1","accountCode":"1200","period":"Aug 2026","statementBalance":0,"lines":[],"isFinished":true,"matched":0,)"
         R"("difference":0,"canFinish":true,"finishLabel":"Finish"})",
         Gives<Reconciliation>([](Clients& c) { return c.Get<IReconcileQueries>()->OpenAsync("R1"); })},
        {"IReconcileQueries", "ProposalsAsync", ReconcileQueriesRelayClient::Contract::ProposalsAsync,
         R"({"id":"R1"})", "[]", Gives<vt::ReadOnlyList<MatchProposal>>([](Clients& c) {
             return c.Get<IReconcileQueries>()->ProposalsAsync("R1");
         })},
        {"IReportQueries", "RunAsync", ReportQueriesRelayClient::Contract::RunAsync,
         R"({"statement":1,"period":"Aug 2026","basis":0,"comparative":true})",
         R"({"statement":1,"period":"Aug 2026","basis":0,"from":"2026-08-01","to":"2026-08-31","lines":[],)"
         R"("comparative":[],"statementName":"Balance sheet",)"
         R"("basisLine":"Balance sheet \u00B7 Aug 2026 \u00B7 Accrual basis \u00B7 1 Aug 2026 to 31 Aug 2026"})",
         Gives<Report>([](Clients& c) {
             return c.Get<IReportQueries>()->RunAsync(ReportStatement::BalanceSheet, "Aug 2026",
                                                      ReportBasis::Accrual, true);
         })},
        {"ISampleLedgerQueries", "TemplatesAsync", SampleLedgerQueriesRelayClient::Contract::TemplatesAsync,
         "{}", R"([{"id":"haulier","name":"Haulier","description":"","accountCount":48}])",
         Gives<vt::ReadOnlyList<SampleLedger>>(
             [](Clients& c) { return c.Get<ISampleLedgerQueries>()->TemplatesAsync(); })},
        {"ISettingsQueries", "SettingsAsync", SettingsQueriesRelayClient::Contract::SettingsAsync, "{}",
         R"({"name":"B","currency":"USD","fiscalYearStart":"April","country":"US","createdOn":"2024-01-02"})",
         Gives<BookSettings>([](Clients& c) { return c.Get<ISettingsQueries>()->SettingsAsync(); })},
        {"ISettingsQueries", "PermissionsAsync", SettingsQueriesRelayClient::Contract::PermissionsAsync, "{}",
         R"([{"action":"bills.approve","description":"Approve bills","granted":true}])",
         Gives<vt::ReadOnlyList<PermissionRow>>(
             [](Clients& c) { return c.Get<ISettingsQueries>()->PermissionsAsync(); })},
        {"ISettlementCommands", "OffsetAsync", SettlementCommandsRelayClient::Contract::OffsetAsync,
         R"({"offset":)" + OffsetJson + "}",
         R"({"saved":)" + OffsetJson + R"(,"refusal":null,"posted":true})",
         Gives<SettlementOutcome<Offset>>([](Clients& c) {
             // The two empty lists are the funding and applied allocations, in that order. Besides
             // saved and refusal, this outcome carries a posted flag, which has to survive the
             // round trip as true.
             return c.Get<ISettlementCommands>()->OffsetAsync(Offset{"O-1", "ORG-1", vt::DateOnly(2025, 3, 4),
                                                                     vt::ReadOnlyList<Allocation>::Empty(),
                                                                     vt::ReadOnlyList<Allocation>::Empty()});
         })},
        {"ISettlementCommands", "ReverseAsync", SettlementCommandsRelayClient::Contract::ReverseAsync,
         R"({"kind":1,"id":"P-1"})", "", Done([](Clients& c) {
             // The kind goes along with the id, as the number 1 for Payment. There is no result,
             // so the row's reply is empty.
             return c.Get<ISettlementCommands>()->ReverseAsync(SettlementKind::Payment, "P-1");
         })},
        {"ISettlementQueries", "ReceiptRosterAsync",
         SettlementQueriesRelayClient::Contract::ReceiptRosterAsync, R"({"query":""})", "[]",
         Gives<vt::ReadOnlyList<Receipt>>(
             [](Clients& c) { return c.Get<ISettlementQueries>()->ReceiptRosterAsync(""); })},
        {"ISettlementQueries", "PaymentRosterAsync",
         SettlementQueriesRelayClient::Contract::PaymentRosterAsync, R"({"query":"x"})", "[]",
         Gives<vt::ReadOnlyList<Payment>>(
             [](Clients& c) { return c.Get<ISettlementQueries>()->PaymentRosterAsync("x"); })},
        {"ISettlementQueries", "OffsettableRosterAsync",
         SettlementQueriesRelayClient::Contract::OffsettableRosterAsync, R"({"query":""})",
         R"([{"organizationId":"ORG-1","name":"Acme","receivable":10,"payable":4,"offsettable":4,"canOffset":true,)"
         R"("refusal":null}])",
         Gives<vt::ReadOnlyList<OffsettablePair>>(
             [](Clients& c) { return c.Get<ISettlementQueries>()->OffsettableRosterAsync(""); })},
    };
}

TEST(AccountingPorts, EveryOperationIsOneCallWithItsArgumentsAndContract) {
    auto operations = Operations();
    // Fails when a row is added or lost without the number being changed. A shortened table would
    // otherwise pass while checking less. The count is an assertion that stops the test, so no
    // calls are made on a mismatch.
    ASSERT_EQ(operations.size(), 55u);
    Clients clients;
    for (const auto& op : operations) {
        // The rows share the same assertions, so without the port and operation name in the trace
        // a failure would not tell which row it belongs to.
        SCOPED_TRACE(std::string(op.port) + "." + op.name);
        // An empty reply needs its own kind of script, since empty text is not valid JSON. A row
        // whose reply is null goes through Value like any other answer.
        if (op.reply.empty()) {
            clients.relay.Transport->Nothing(op.port, op.name);
        } else {
            clients.relay.Transport->Value(op.port, op.name, op.reply);
        }
        // The call has to come before Last is read, because Last reports the most recent request.
        // Read the other way round, it would describe the previous row.
        const auto result = op.call(clients);
        const auto call = clients.relay.Transport->Last();
        EXPECT_EQ(call.Module, "accounting");
        EXPECT_EQ(call.Port, op.port);
        EXPECT_EQ(call.Operation, op.name);
        EXPECT_EQ(call.Contract, op.contract);
        EXPECT_EQ(call.Environment, "test");
        EXPECT_EQ(call.ArgsJson, op.args);
        // The answer is read into the result type and writes back to the same bytes.
        EXPECT_EQ(result, op.reply);
    }
    // The checks in the loop look at the last request only, so a client that sent its request
    // twice would pass them. The total rules that out: 55 rows have to leave 55 calls.
    EXPECT_EQ(clients.relay.Transport->Calls().size(), 55u);
}

// The one operation beyond the catalogue: the store reads' open documents of one organisation, which the
// offset composer loads its lines from.
TEST(AccountingPorts, TheOpenDocumentsOfAnOrganisationAreOneCallOfTheStoreReads) {
    Clients clients;
    const std::string document = R"([{"id":"INV-1","organizationId":"ORG-1","lines":[],"allocations":[],"face":0,)"
                                 R"("remaining":0,"isOpen":false,"openLines":[]}])";
    clients.relay.Transport->Value("ISettlementStoreReads", "OpenDocumentsAsync", document);
    const auto documents = clients.Get<ISettlementStoreReads>()->OpenDocumentsAsync("ORG-1").GetResult();
    const auto call = clients.relay.Transport->Last();
    EXPECT_EQ(call.Module, "accounting");
    EXPECT_EQ(call.Port, "ISettlementStoreReads");
    EXPECT_EQ(call.Operation, "OpenDocumentsAsync");
    EXPECT_EQ(call.Contract, SettlementStoreReadsRelayClient::Contract::OpenDocumentsAsync);
    EXPECT_EQ(call.ArgsJson, R"({"organizationId":"ORG-1"})");
    // The size check stops the test when it fails, so the indexing below cannot run past an empty
    // list. The document is checked by two members here, not by writing it back as the table test
    // does.
    ASSERT_EQ(documents.size(), 1u);
    EXPECT_EQ(documents[0].Id, "INV-1");
    EXPECT_EQ(documents[0].OrganizationId, "ORG-1");
}

TEST(AccountingPorts, EveryOperationMapsTheAccountingRefusalAndTheMissingKey) {
    Clients clients;
    for (const auto& op : Operations()) {
        SCOPED_TRACE(std::string(op.port) + "." + op.name);
        // The fault is scripted for the row's own port and operation. The client recognises it by
        // code and type name together, and passes the message on unchanged.
        clients.relay.Transport->Fault(
            op.port, op.name,
            RelayFault{.Code = "refused",
                       .Message = "The period is locked.",
                       .Type = "Vantrel.Accounting.Application.AccountingRefusedException"});
        try {
            // GetResult inside the wrapped call raises the exception here. Should the call
            // complete, ADD_FAILURE records that without throwing, so the remaining rows are still
            // tried.
            op.call(clients);
            ADD_FAILURE() << "the refused call completed";
        } catch (const AccountingRefusedException& e) {
            EXPECT_EQ(std::string(e.Message()), "The period is locked.");
        }
        // Scripted after the first call has taken its fault, so the same operation now fails in
        // the second way.
        clients.relay.Transport->Fault(op.port, op.name,
                                       RelayFault{.Code = "refused",
                                                  .Message = "",
                                                  .Type = "System.Collections.Generic.KeyNotFoundException"});
        try {
            op.call(clients);
            ADD_FAILURE() << "the refused call completed";
        } catch (const vt::KeyNotFoundException& e) {
            // The fault carries an empty message, so the exception falls back to its default
            // sentence instead of showing blank text.
            EXPECT_EQ(std::string(e.Message()), "The given key was not present in the dictionary.");
        }
    }
}

TEST(AccountingPorts, RefusalsOtherwiseStayRelayFailures) {
    Clients clients;
    auto invoices = clients.Get<IInvoiceCommands>();
    // Runs one operation with the given fault and expects a RelayException that carries the
    // fault's code. The first handler reports a fault that was mapped by mistake along with its
    // code and type; value_or is needed there because one of the faults has no type.
    auto expectRelay = [&](RelayFault fault) {
        clients.relay.Transport->Fault("IInvoiceCommands", "DeleteAsync", fault);
        try {
            invoices->DeleteAsync("INV-7").GetResult();
            ADD_FAILURE() << "no exception";
        } catch (const AccountingRefusedException&) {
            ADD_FAILURE() << "mapped " << fault.Code << " " << fault.Type.value_or("");
        } catch (const RelayException& e) {
            EXPECT_EQ(e.Fault().Code, fault.Code);
        }
    };
    // The type name is compared by exact case, so the lower-case spelling is not mapped.
    expectRelay({.Code = "refused",
                 .Message = "x",
                 .Type = "vantrel.accounting.application.accountingrefusedexception"});
    // The type name alone is not enough. With the code "failed" the fault stays a relay failure,
    // although the type is the one that is mapped for "refused".
    expectRelay({.Code = "failed",
                 .Message = "x",
                 .Type = "Vantrel.Accounting.Application.AccountingRefusedException"});
    expectRelay({.Code = "refused", .Message = "x", .Type = std::nullopt});
    // A plain invalid operation is not mapped either, even though the refusal exception is itself
    // a kind of InvalidOperationException, as the next part shows.
    expectRelay({.Code = "refused", .Message = "x", .Type = "System.InvalidOperationException"});

    // Without a message the refusal carries the invalid-operation sentence, and it is one.
    clients.relay.Transport->Fault("IInvoiceCommands", "DeleteAsync",
                                   {.Code = "refused",
                                    .Message = "",
                                    .Type = "Vantrel.Accounting.Application.AccountingRefusedException"});
    try {
        invoices->DeleteAsync("INV-7").GetResult();
        ADD_FAILURE() << "no exception";
    } catch (const vt::InvalidOperationException& e) {
        EXPECT_NE(dynamic_cast<const AccountingRefusedException*>(&e), nullptr);
        EXPECT_EQ(std::string(e.Message()), "Operation is not valid due to the current state of the object.");
    }

    // A command's text result is none when the install answers with no value at all.
    clients.relay.Transport->Nothing("IInvoiceCommands", "DeleteAsync");
    // No value and the answer null, as in the ApproveAsync row, are thus two wire forms of the
    // same empty optional.
    EXPECT_EQ(invoices->DeleteAsync("INV-7").GetResult(), std::nullopt);
}

// Lists the names in the order in which the collection holds its descriptors, and keeps
// duplicates, so comparing the whole list would reveal a port registered twice.
std::vector<std::string> RegisteredNames(const vt::ServiceCollection& services) {
    std::vector<std::string> names;
    for (const auto& descriptor : services.Descriptors())
        names.push_back(descriptor.ServiceTypeName);
    return names;
}

TEST(AccountingClientRegistration, RegistersOneReadyClientPerPortInAlphabeticalOrder) {
    RecordingRelay relay;
    vt::ServiceCollection services;
    auto& returned = AccountingClientRegistration::AddAccountingClient(services, relay.Client);
    // Compares addresses, not contents: the call hands back the very collection it was given, so
    // further registrations can be chained onto it.
    EXPECT_EQ(&returned, &services);
    std::vector<std::string> expected;
    for (const auto& port : PortOrder)
        expected.push_back("Vantrel.Accounting.Application." + port);
    // Comparing whole lists covers order, number and spelling at once: 27 names, with nothing
    // extra in between.
    EXPECT_EQ(RegisteredNames(services), expected);
    // Checks the expected list itself. Without this a port could be put in the wrong place both
    // here and in the registration, and the comparison above would still hold.
    EXPECT_TRUE(std::is_sorted(PortOrder.begin(), PortOrder.end()));
    for (const auto& descriptor : services.Descriptors()) {
        EXPECT_EQ(descriptor.Lifetime, vt::ServiceLifetime::Singleton) << descriptor.ServiceTypeName;
        // An instance in the descriptor means that the client was already constructed during
        // registration, not on first use, so a relay has to be at hand by then.
        EXPECT_TRUE(descriptor.Instance != nullptr) << descriptor.ServiceTypeName;
        EXPECT_FALSE(descriptor.IsKeyedService()) << descriptor.ServiceTypeName;
    }
    auto provider = services.BuildServiceProvider();
    auto invoices = provider->GetRequiredService<IInvoiceCommands>();
    // The cast shows which class stands behind the interface. The next check then asks for the
    // port again and expects the same pointer, as a singleton requires.
    EXPECT_NE(std::dynamic_pointer_cast<InvoiceCommandsRelayClient>(invoices), nullptr);
    EXPECT_EQ(provider->GetRequiredService<IInvoiceCommands>(), invoices);
    EXPECT_NE(std::dynamic_pointer_cast<SettlementStoreReadsRelayClient>(
                  provider->GetRequiredService<ISettlementStoreReads>()),
              nullptr);
}

TEST(AccountingClientRegistration, AMissingRelayIsRefusedBeforeAnythingIsAdded) {
    // Both registration functions go through the same checks. The braced list compiles because
    // their signatures are identical; if one of them changed, the loop would have to be split.
    for (auto add : {&AccountingClientRegistration::AddAccountingClient,
                     &AccountingRelayRegistration::AddRelayedAccountingPorts}) {
        vt::ServiceCollection services;
        try {
            add(services, nullptr);
            ADD_FAILURE() << "no exception";
        } catch (const vt::ArgumentNullException& e) {
            EXPECT_EQ(e.ParamName(), "relay");
        }
        // The relay is checked before the first port is added. A check made further on would leave
        // the caller with a partly filled collection after the exception.
        EXPECT_EQ(services.Count(), 0u);
    }
    try {
        // The client's constructor refuses a null relay by itself, under the same parameter name,
        // so building a client directly does not get round the check.
        InvoiceCommandsRelayClient client(nullptr);
        ADD_FAILURE() << "no exception";
    } catch (const vt::ArgumentNullException& e) {
        EXPECT_EQ(e.ParamName(), "relay");
    }
}

} // namespace
