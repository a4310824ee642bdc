// The install keeps each ziverur record under the kind of its type. The kinds are the store's own
// names, which stores written by earlier builds hold: a record such a build saved reads back through
// the typed reads, and a record saved now lands under the same name an earlier build would read.

#include "TempDirectory.h"
#include "relay/RelayKit.h"
#include "relay/accounting/Chart.h"
#include "relay/chat/ChatStoreRelay.h"

#include "Install/InstallStore.h"

#include "Ziverur/Application/Appointment.h"
#include "Ziverur/Application/Booking.h"
#include "Ziverur/Application/BookingContainer.h"
#include "Ziverur/Application/CatalogueTerminal.h"
#include "Ziverur/Application/Charge.h"
#include "Ziverur/Application/ChargeCodeSummary.h"
#include "Ziverur/Application/ContactSummary.h"
#include "Ziverur/Application/Container.h"
#include "Ziverur/Application/EquipmentUnit.h"
#include "Ziverur/Application/IsoCountry.h"
#include "Ziverur/Application/Lane.h"
#include "Ziverur/Application/LocodeEntry.h"
#include "Ziverur/Application/Order.h"
#include "Ziverur/Application/OrganizationSummary.h"
#include "Ziverur/Application/PartyContact.h"
#include "Ziverur/Application/Place.h"
#include "Ziverur/Application/PostalCity.h"
#include "Ziverur/Application/Quote.h"
#include "Ziverur/Application/QuoteContainer.h"
#include "Ziverur/Application/Rate.h"
#include "Ziverur/Application/ServiceAreaCity.h"
#include "Ziverur/Application/ServiceAreaRule.h"
#include "Ziverur/Application/ShippingLine.h"
#include "Ziverur/Application/Tariff.h"
#include "Ziverur/Application/Terminal.h"
#include "Ziverur/Application/Trip.h"
#include "Ziverur/Application/Yard.h"
#include "Ziverur/Application/ZiverurDriver.h"
#include "Ziverur/Application/Zone.h"

#include "Chat/Data/Storage/AgentRunData.h"
#include "Chat/Data/Storage/ChatAgentData.h"
#include "Chat/Data/Storage/ChatProjectData.h"
#include "Chat/Data/Storage/ChatScheduleData.h"
#include "Chat/Data/Storage/ChatSessionData.h"
#include "Chat/Data/Storage/ChatSettingsData.h"
#include "Chat/Data/Storage/ChatTombstone.h"
#include "Chat/Data/Storage/RunnerData.h"
#include "Chat/Data/Storage/WorkflowData.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>

namespace {

using namespace Vantrel::Ziverur::Application;
using Vantrel::Install::InstallStore;
namespace Relay = Vantrel::Install::Relay;

// Each record type with the kind earlier builds kept it under, written out as they wrote it.
template <class T> struct Earlier {
    using Type = T;
    // Written as a literal and not taken from StoreKind, so that a changed kind shows up as a
    // difference instead of changing both sides.
    const char* Kind;
};

// A tuple, since each entry is a type of its own and an array could not hold them. Many kinds do
// not follow from the type's name, as BookingContainer is kept as bookingLine and ServiceAreaCity
// as city. If a kind in the code stops matching its entry, changing the entry would only hide that
// records in existing stores are no longer found.
const auto EarlierKinds = std::make_tuple(
    Earlier<Appointment>{"appointment"}, Earlier<Booking>{"booking"}, Earlier<BookingContainer>{"bookingLine"},
    Earlier<CatalogueTerminal>{"terminalCatalogue"}, Earlier<Charge>{"charge"},
    Earlier<ChargeCodeSummary>{"chargeCode"}, Earlier<ContactRecord>{"contact"}, Earlier<Container>{"container"},
    Earlier<EquipmentUnit>{"equipment"}, Earlier<IsoCountry>{"country"}, Earlier<Lane>{"lane"},
    Earlier<LineChoice>{"line"}, Earlier<LineTerminal>{"lineTerminal"}, Earlier<LocodeEntry>{"locode"},
    Earlier<Order>{"order"}, Earlier<OrganizationSummary>{"organization"}, Earlier<PartyContact>{"partyContact"},
    Earlier<Place>{"place"}, Earlier<PostalCity>{"postalCity"}, Earlier<Quote>{"quote"},
    Earlier<QuoteContainer>{"quoteLine"}, Earlier<Rate>{"rate"}, Earlier<ServiceAreaCity>{"city"},
    Earlier<ServiceAreaRule>{"areaRule"}, Earlier<ShippingLine>{"shippingLine"}, Earlier<Tariff>{"tariff"},
    Earlier<Terminal>{"terminal"}, Earlier<Trip>{"trip"}, Earlier<Yard>{"yard"},
    Earlier<YardPosition>{"yardPosition"}, Earlier<ZiverurDriver>{"driver"}, Earlier<Zone>{"zone"},
    Earlier<ZoneMembership>{"zoneMembership"});

// The tuple is unpacked and a lambda is called for each entry in turn, which gives the typed calls
// their T at compile time. All types share one store, and each checks both directions: raw text in
// and typed read out, then typed save in and raw read out.
TEST(StoreKinds, ARecordAnEarlierBuildKeptReadsAndARecordKeptNowLandsWhereItWouldRead) {
    vt::testing::TempDirectory temp;
    // An empty store without the demo, so each kind starts with no records and the counts below
    // are exact.
    InstallStore store(temp.Path() / "install.sqlite");
    std::apply(
        [&](auto... earlier) {
            (
                [&](auto entry) {
                    using T = typename decltype(entry)::Type;
                    const std::string kind = entry.Kind;
                    SCOPED_TRACE(kind);
                    // EXPECT lets the reads below run even when the name differs, so the failure
                    // also shows which of them the new name breaks.
                    EXPECT_EQ(Relay::StoreKind<T>, kind);
                    store.Write([&](InstallStore::Session& session) {
                        // As an earlier build saved it: its wire text under the kind's name.
                        session.Put(kind, "before", Relay::Out(T{}));
                        // The record was put under the literal name, so a count of one means the
                        // typed list looks under that same name. On failure ASSERT leaves the
                        // lambda given to Write, and the remaining types are still tried.
                        ASSERT_EQ(Relay::All<T>(session).size(), 1u);
                        EXPECT_TRUE(Relay::One<T>(session, "before"));
                        // The map goes by the key the record was stored under: a default record
                        // does not call itself "before", yet is found by it.
                        EXPECT_EQ(Relay::ById<T>(session).count("before"), 1u);
                        // Saved now, it is where an earlier build reads it, and goes from there.
                        Relay::Keep(session, "now", T{});
                        // Reads by the literal kind, past the typed calls, and compares the whole
                        // text, so both the place and the wire form must agree.
                        EXPECT_EQ(session.Get(kind, "now"), std::optional<std::string>(Relay::Out(T{})));
                        // True tells that there was a record to remove.
                        EXPECT_TRUE(Relay::Remove<T>(session, "now"));
                        // Asked by the literal kind again, so the removal is seen where an earlier
                        // build would look and not just through the typed calls.
                        EXPECT_FALSE(session.Get(kind, "now"));
                    });
                }(earlier),
                ...);
        },
        EarlierKinds);
}

// The book's and the chat's records keep the kinds earlier builds wrote them under, each named once.
TEST(StoreKinds, TheBookAndTheChatKeepTheKindsEarlierBuildsWrote) {
    namespace Books = Vantrel::Accounting::Application::Books;
    namespace Ledger = Vantrel::Accounting::Application::Ledger;
    namespace Pricing = Vantrel::Accounting::Application::Pricing;
    namespace Settlement = Vantrel::Accounting::Application::Settlement;
    namespace Chat = Vantrel::Chat::Storage;
    using Book = Vantrel::Install::Relay::Accounting::BookDocument;
    namespace Accounting = Vantrel::Install::Relay::Accounting;
    // Two types, BookSettings and BookFrame, share acc.settings, so a change to either name would
    // part them. Invoices and bills are one type, BookDocument, so their kinds come from its
    // constants and not from StoreKind. The prefix acc. keeps the book's chargeCode and tariff
    // apart from the ziverur kinds of the same name. The chat kinds stand here without an owner; a
    // user's sessions add @ and the user's id.
    const std::pair<std::string_view, const char*> kinds[] = {
        {Relay::StoreKind<Books::BookSettings>, "acc.settings"},
        {Relay::StoreKind<Accounting::BookFrame>, "acc.settings"},
        {Relay::StoreKind<Books::PermissionRow>, "acc.permission"},
        {Relay::StoreKind<Ledger::Account>, "acc.account"},
        {Book::Invoices, "acc.invoice"},
        {Book::Bills, "acc.bill"},
        {Relay::StoreKind<Settlement::Receipt>, "acc.receipt"},
        {Relay::StoreKind<Settlement::Payment>, "acc.payment"},
        {Relay::StoreKind<Settlement::Offset>, "acc.offset"},
        {Relay::StoreKind<Pricing::ChargeCode>, "acc.chargeCode"},
        {Relay::StoreKind<Pricing::Tariff>, "acc.tariff"},
        {Relay::StoreKind<Books::Reconciliation>, "acc.reconciliation"},
        {Relay::StoreKind<Accounting::PartyExtras>, "acc.party"},
        {Relay::StoreKind<Accounting::ContactExtras>, "acc.contact"},
        {Relay::StoreKind<Chat::ChatSessionData>, "chat.session"},
        {Relay::StoreKind<Chat::ChatSessionHeader>, "chat.sessionHeader"},
        {Relay::StoreKind<Chat::ChatSettingsData>, "chat.settings"},
        {Relay::StoreKind<Chat::ChatProjectData>, "chat.project"},
        {Relay::StoreKind<Chat::ChatAgentData>, "chat.agent"},
        {Relay::StoreKind<Chat::RunnerData>, "chat.runner"},
        {Relay::StoreKind<Chat::ChatScheduleData>, "chat.schedule"},
        {Relay::StoreKind<Chat::WorkflowData>, "chat.workflow"},
        {Relay::StoreKind<Chat::AgentRunData>, "chat.run"},
        {Relay::StoreKind<Chat::ChatTombstone>, "chat.tombstone"},
    };
    // One side is a string_view, so the text is compared and not the pointers. EXPECT goes on
    // after a difference, so one run shows every name that changed.
    for (const auto& [kind, earlier] : kinds)
        EXPECT_EQ(kind, earlier);
}

// The store an earlier build left (the upgrade tests' fixture) reads through the typed reads.
TEST(StoreKinds, TheRecordsOfAStoreAnEarlierBuildLeftReadByTheirTypes) {
    vt::testing::TempDirectory temp;
    const auto path = temp.Path() / "install.sqlite";
    // CARROWEN_INSTALL_FIXTURES is a macro the build must define as the folder of the fixtures.
    std::ifstream file(std::filesystem::path(CARROWEN_INSTALL_FIXTURES) / "StoreBeforeVersions.sql");
    std::stringstream sql;
    // A file that cannot be opened adds no text here. SQLite accepts empty SQL, so the test would
    // then stop at the missing order below.
    sql << file.rdbuf();
    sqlite3* db = nullptr;
    // The file is made with SQLite directly and not through InstallStore, so it has the older
    // layout until the install opens it.
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // One call runs all the statements of the fixture; ASSERT stops the test if any of them is
    // refused.
    ASSERT_EQ(sqlite3_exec(db, sql.str().c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    // Closed before the install opens the same file, so the two do not hold it at once.
    sqlite3_close(db);
    // Opening brings the layout up to date, but RunUpgrades is not called: the typed reads meet
    // the records without the numbered steps having run over them.
    InstallStore store(path);
    store.Read([](InstallStore::Session& session) {
        const auto order = Relay::One<Order>(session, "O-10007");
        // Must hold before the order is opened on the next line. It returns from the lambda given
        // to Read, so the lines after it are skipped.
        ASSERT_TRUE(order);
        EXPECT_EQ(order->Ref, "O-10007");
        const auto lines = Relay::ById<LineChoice>(session);
        // Checked first because at() throws for a missing key, which would hide the plain failure.
        ASSERT_EQ(lines.count("org-line-maersk"), 1u);
        EXPECT_EQ(lines.at("org-line-maersk").Name, "Maersk Line");
    });
}

} // namespace
