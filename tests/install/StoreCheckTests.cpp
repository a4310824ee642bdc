// The check of the install's store: the demo store keeps every rule, freshly made and upgraded from the
// oldest layout the install still reads, and each kind of damage a road could leave is found and said
// with the records it names.

#include "StoreCheck.h"
#include "StoreDamage.h"
#include "TempDirectory.h"

#include "Install/DemoCompany.h"
#include "Install/InstallStore.h"
#include "Install/KeptTiles.h"
#include "Install/StoreUpgrades.h"
#include "relay/RelayKit.h"
#include "relay/accounting/Book.h"

#include "Chat/Data/Storage/ChatSessionData.h"
#include "Ziverur/Application/Booking.h"
#include "Ziverur/Application/BookingContainer.h"
#include "Ziverur/Application/Charge.h"
#include "Ziverur/Application/Order.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace {

namespace Z = Vantrel::Ziverur::Application;
namespace A = Vantrel::Accounting::Application;
namespace R = Vantrel::Install::Relay;
namespace StoreUpgrades = Vantrel::Install::StoreUpgrades;
using Vantrel::Install::DemoCompany;
using Vantrel::Install::InstallStore;
using Vantrel::Install::KeptTiles;
using Vantrel::Install::Relay::Accounting::BookDocument;
using Session = InstallStore::Session;
using vt::testing::StoreCheck;

// Puts each finding on a line of its own. A store without findings gives an empty string, and a
// failed comparison with "" prints what was found.
std::string Joined(const std::vector<std::string>& findings) {
    std::string all;
    for (const auto& finding : findings)
        all += finding + "\n";
    return all;
}

// GoogleTest makes a new fixture object for each test, so each test has its own temporary
// directory. The cases that loop inside one test share that directory and must clear it
// themselves.
class StoreChecks : public ::testing::Test {
protected:
    vt::testing::TempDirectory temp;
    // The store sits in a subfolder rather than in the temporary directory itself, so a test can
    // delete the whole folder and let MakeDemo build it again.
    std::filesystem::path Data() const { return temp.Path() / "install"; }
    std::filesystem::path File() const { return Data() / "install.sqlite"; }
    // Read once when the fixture is made, so the demos one test makes are all filled for the same
    // day, even if midnight UTC passes while it runs.
    const vt::DateOnly today = vt::DateOnly::FromDateTime(vt::DateTimeOffset::UtcNow().UtcDateTime());

    // The demo store as the install makes it on its first start.
    void MakeDemo() {
        // SQLite makes a missing database file but not a missing folder, so the folder has to be
        // there before the store opens.
        std::filesystem::create_directories(Data());
        // The store lives as long as this function: it is closed before a check, a Damage or a
        // RunSql opens the same file.
        InstallStore store(File());
        // The filling comes first, so the upgrade steps run over the demo's records rather than
        // over an empty store.
        DemoCompany::FillIfEmpty(store, today);
        store.RunUpgrades(StoreUpgrades::All({"local-user-1"}));
    }

    // Opens the store for the one write and closes it on return, so the check that follows reads
    // the damage from the file. It runs no upgrades, which keeps a step from changing what the
    // damage left.
    void Damage(const std::function<void(Session&)>& damage) {
        InstallStore store(File());
        store.Write([&](Session& session) { damage(session); });
    }
};

// Throws when the record is absent, so damage aimed at a record the demo does not hold ends the
// test with its name instead of leaving the store whole. The result is a copy: a change to it
// reaches the store when it is put back.
template <class T> T Book(const Session& session, std::string_view kind, std::string_view key) {
    auto record = R::Accounting::Get<T>(session, kind, key);
    if (!record) throw std::runtime_error("no " + std::string(kind) + " " + std::string(key));
    return *record;
}

// The first record of a kind that the test can damage, with its key.
std::pair<std::string, std::string> First(const Session& session, std::string_view kind,
                                          const std::function<bool(const std::string&)>& fits = {}) {
    // Without a filter the first record List gives is taken. The pair holds copies, so it outlives
    // the list the loop walks, and the JSON is the stored text, unparsed.
    for (const auto& [key, json] : session.List(kind))
        if (!fits || fits(json)) return {key, json};
    throw std::runtime_error("the demo has no " + std::string(kind) + " to damage");
}

// Journal entries are spread over kinds that end in a month, such as acc.journal:1999-01, so there
// is no single kind to name. This takes the first in text order, which for year and month is the
// earliest.
std::string JournalKindOf(const Session& session) {
    for (const auto& row :
         session.Query("SELECT DISTINCT kind FROM records WHERE kind LIKE 'acc.journal:%' ORDER BY kind"))
        return std::get<std::string>(row[0]);
    throw std::runtime_error("the demo has no journal");
}

// The damage cases below rest on this: a demo without findings means that what they find comes
// from their damage.
TEST_F(StoreChecks, TheDemoStoreKeepsEveryRule) {
    MakeDemo();
    EXPECT_EQ(Joined(StoreCheck::Findings(Data())), "");
}

// The demo as a build before the store counted its versions seeded it, the oldest layout the install
// still reads: no mark that the demo seeded it, and its lines numbered within their bookings while no
// line counter moved.
TEST_F(StoreChecks, TheDemoStoreUpgradedFromTheOldestLayoutKeepsEveryRule) {
    MakeDemo();
    // Sets a store of today's layout back by hand: the mark of the demo goes, the line counter
    // loses its row, and version 0 makes every numbered step due again. MakeDemo has closed the
    // store by now, so the statements have the file to themselves.
    vt::testing::RunSql(File(), "DELETE FROM records WHERE kind = 'install'; DELETE FROM sequences WHERE name = 'line'; "
                "PRAGMA user_version = 0;");
    // Shows that the setback took hold before the upgrade is judged. A counter without a row is
    // read as 0, while the demo's lines still carry ids.
    EXPECT_NE(Joined(StoreCheck::Findings(Data())).find("The line counter stands at 0"), std::string::npos);
    {
        // The block closes the store before the check below opens its folder.
        InstallStore store(File());
        store.RunUpgrades(StoreUpgrades::All({"local-user-1"}));
        // An upgrade that stopped short ends the test here, so the findings below are judged on a
        // store at the latest version.
        ASSERT_EQ(store.Version(), StoreUpgrades::Latest);
    }
    // No findings also means the line counter has caught up with the line ids, since the same
    // check complained of it before the upgrade.
    EXPECT_EQ(Joined(StoreCheck::Findings(Data())), "");
}

// Every case damages a fresh demo in one way and looks for pieces of the sentences the check
// should say. Other findings may stand beside them, as one damage can break several rules.
TEST_F(StoreChecks, EachKindOfDamageIsFoundAndNamed) {
    struct Case {
        std::string name;
        std::function<void(Session&)> damage;
        // Pieces of sentences, each to be found somewhere in the joined findings. Where a key or
        // an amount depends on the demo, the piece leaves it out.
        std::vector<std::string> said;
        // The default lets a case give three members and be checked with the check's own options.
        // The case of tiles past their bounds sets its own.
        StoreCheck::Options options = {};
    };
    const std::vector<Case> cases = {
        {"a new line given the id of a stored line",
         [](Session& s) {
             // The new key, B-10000:0002, is free; what clashes is LineId, which B-10000:0001
             // holds already. Order O-50001 carries that id, so the shared id also ties it to
             // container MSCU1031676, which is on O-50005: hence two sentences from one record.
             R::Keep(s, "B-10000:0002",
                     Z::BookingContainer{.BookingRef = "B-10000",
                                         .Seq = 2,
                                         .Size = "40HC",
                                         .Number = "MSCU1031676",
                                         .LineId = "B-10000:L1"});
         },
         {"Booking lines B-10000:0001 and B-10000:0002 share the line id B-10000:L1",
          "Container MSCU1031676 is on open orders O-50001 and O-50005"}},
        {"the line counter behind the lines",
         [](Session& s) { s.Execute("DELETE FROM sequences WHERE name = 'line'"); },
         {"The line counter stands at 0 while line id"}},
        {"an order carrying a line of another booking",
         [](Session& s) {
             // The optional is opened without a test, so this case needs the demo to hold O-50001.
             auto order = *R::One<Z::Order>(s, "O-50001");
             // The line exists, but under B-10001, while the order still names B-10000. That sets
             // this case apart from the next, where no booking line holds the id.
             order.ContainerLineId = "B-10001:L2";
             R::Keep(s, "O-50001", order);
         },
         {"Order O-50001 carries line B-10001:L2 of booking B-10001, not a line of its own booking "
          "B-10000."}},
        {"an order whose line is gone",
         [](Session& s) { s.Remove("bookingLine", "B-10000:0001"); },
         {"Order O-50001 carries line B-10000:L1, which no booking line holds."}},
        {"an order of a booking the store does not hold",
         [](Session& s) { s.Remove("booking", "B-10000"); },
         {"Order O-50001 names booking B-10000, which the store does not hold.",
          "Booking line 'B-10000:0001' belongs to booking B-10000, which the store does not hold."}},
        {"an unbalanced journal entry",
         [](Session& s) {
             const auto kind = JournalKindOf(s);
             const auto [key, json] = First(s, kind);
             auto entry = Book<A::Ledger::JournalEntry>(s, kind, key);
             // The list in the entry is read-only, so the postings are copied to a vector, changed
             // there and wrapped again. The cases below that change allocations or invoice lines
             // do the same.
             std::vector<A::Ledger::Posting> postings(entry.Postings.begin(), entry.Postings.end());
             // One cent on one posting is enough: an entry that was even is now out by 0.01,
             // whichever side the posting is on.
             postings[0].Amount += vt::Decimal::Parse("0.01");
             entry.Postings = vt::ReadOnlyList<A::Ledger::Posting>(std::move(postings));
             R::Accounting::Put(s, kind, key, entry);
         },
         {"does not balance: its debits and credits are out by"}},
        {"an account's balance that its postings do not give",
         [](Session& s) {
             auto account = Book<A::Ledger::Account>(s, "acc.account", "1-1010");
             // The held balance moves by 1 and the postings stay, so their sum no longer gives it.
             account.Balance += vt::Decimal(1);
             R::Accounting::Put(s, "acc.account", "1-1010", account);
         },
         {"Account 1-1010 holds a balance of"}},
        {"a bill paid past its amount",
         [](Session& s) {
             const auto [key, json] = First(s, BookDocument::Bills);
             auto bill = Book<BookDocument>(s, BookDocument::Bills, key);
             std::vector<A::Settlement::Allocation> allocations(bill.Allocations.begin(),
                                                                bill.Allocations.end());
             // The new allocation alone is larger than the bill: a bill of 100 gets one of 101, so
             // it is overpaid even if nothing was paid before. No payment PAY-X is stored, which
             // gives the second sentence.
             allocations.push_back({.Id = "PAY-X:1",
                                    .SettlementId = "PAY-X",
                                    .Kind = A::Settlement::SettlementKind::Payment,
                                    .DocumentId = key,
                                    .Amount = bill.Amount() + vt::Decimal(1),
                                    .At = bill.Issued});
             bill.Allocations = vt::ReadOnlyList<A::Settlement::Allocation>(std::move(allocations));
             R::Accounting::Put(s, BookDocument::Bills, key, bill);
         },
         {"; what is paid is between nothing and its amount.", "which no standing settlement holds."}},
        {"an invoice marked Paid with something outstanding",
         [](Session& s) {
             for (const auto& [key, json] : s.List(BookDocument::Invoices)) {
                 auto invoice = Book<BookDocument>(s, BookDocument::Invoices, key);
                 // An invoice with nothing outstanding may rightly be marked Paid, so the loop
                 // looks for one still open. If there were none, nothing would be damaged and the
                 // search for the sentence would fail the case.
                 if (invoice.Outstanding().IsZero()) continue;
                 // Invoices and bills share BookDocument, which holds the status as a number, so
                 // the invoice's own enum is cast.
                 invoice.Status = static_cast<int32_t>(A::Documents::InvoiceStatus::Paid);
                 R::Accounting::Put(s, BookDocument::Invoices, key, invoice);
                 return;
             }
         },
         {"is marked Paid with"}},
        {"a payment whose allocations do not sum to its amount",
         [](Session& s) {
             const auto [key, json] = First(s, "acc.payment");
             auto payment = Book<A::Settlement::Payment>(s, "acc.payment", key);
             // The allocations stay as they were: a payment of 100 allocated in full now says 105.
             payment.Amount += vt::Decimal(5);
             R::Accounting::Put(s, "acc.payment", key, payment);
         },
         {"; its allocations sum to its amount."}},
        {"a pay run naming a bill the book does not hold",
         [](Session& s) { s.Put("acc.payRun", "PR-101", R"(["BILL-NONE"])"); },
         {"Pay run PR-101 paid bill BILL-NONE, which the book does not hold."}},
        {"a record that does not read as its kind",
         [](Session& s) { s.Put("booking", "B-10003", R"({"ref":5})"); },
         {"The stored booking 'B-10003' does not read as its kind"}},
        {"a record that is not JSON, and one kept under another's key",
         [](Session& s) {
             // Put takes any text, so it can store what the typed Keep would not write.
             s.Put("container", "MSKU1007919", "not json");
             auto booking = *R::One<Z::Booking>(s, "B-10002");
             // Keep takes the key apart from the record, so the booking lands under B-10004 while
             // its own reference still says B-10002.
             R::Keep(s, "B-10004", booking);
         },
         {"The stored container 'MSKU1007919' is not JSON",
          "The stored booking 'B-10004' is kept under another key than its own ('B-10002')."}},
        {"chat records of no user",
         [](Session& s) {
             // A user's sessions are kept under chat.session@ and the user's id; the bare kind
             // names no owner.
             s.Put("chat.session", "s-1", R"({"id":"s-1","title":"Old","model":"m","messages":[]})");
         },
         {"chat.session record(s) of no user"}},
        {"tile counts the tile table does not give",
         [](Session& s) {
             // The tile counts as 17 bytes: 5 for the key 7/1/2 and 12 for its text. The update
             // below raises the count held for the owner to 2 and leaves the one row, so the two
             // disagree on tiles but not on bytes.
             KeptTiles::Keep(s, "user-a", "7/1/2", "iVBORw0KGgo=", KeptTiles::Bounds{});
             s.Execute("UPDATE tile_held SET tiles = tiles + 1 WHERE owner = 'user-a'");
         },
         {"The tile store holds 2 tile(s) of 17 bytes for 'user-a' while its rows are 1 of 17."}},
        {"tiles past their bounds",
         [](Session& s) {
             // Each tile counts 5 bytes of key and 40 of text, so three make 135. They are kept
             // under the default bounds and then checked against 100, since a Keep given the small
             // bound might not leave them all stored.
             for (const auto* key : {"7/1/1", "7/1/2", "7/1/3"})
                 KeptTiles::Keep(s, "user-a", key, std::string(40, 'A'), KeptTiles::Bounds{});
         },
         {"The tiles of 'user-a' take 135 bytes, past the 100 one owner's tiles may take."},
         StoreCheck::Options{.TilesPerOwner = 100}},
        {"a quote numbered where the counter has not reached",
         [](Session& s) {
             auto quote = First(s, "quote").second;
             // The text is copied unchanged under a key whose number, 4100, is far past the
             // counter's 7.
             s.Put("quote", "Q-4100", quote);
         },
         {"The quote counter stands at 7 while quote 'Q-4100' is stored"}},
        {"a charge line given the id of another line of its order",
         [](Session& s) {
             // First is asked twice for the same record, once for its key and once for its JSON.
             // The charge keeps its id while its line becomes 99, so the copy stored under the key
             // ending in 0099 shares the id of the original.
             auto charge = *R::Readable<Z::Charge>(First(s, "charge").first, First(s, "charge").second);
             charge.Line = 99;
             R::Keep(s, R::LineKey(charge.OwnerRef, 99), charge);
         },
         {" and charge line '", "0099' share the id ", "; a save that sends both is refused as sending one line twice"}},
        {"the charge counter behind a line's id",
         [](Session& s) { s.Execute("UPDATE sequences SET value = 0 WHERE name = 'charge'"); },
         {"The charge counter stands at 0 while charge line '"}},
        {"two lines of an invoice sharing an id",
         [](Session& s) {
             for (const auto& [key, json] : s.List(BookDocument::Invoices)) {
                 auto invoice = Book<BookDocument>(s, BookDocument::Invoices, key);
                 if (invoice.Lines.size() < 2) continue;
                 std::vector<A::Settlement::DocumentLine> lines(invoice.Lines.begin(), invoice.Lines.end());
                 // Both lines now carry L1, so an allocation that names L1 could mean either.
                 lines[1].Id = lines[0].Id;
                 invoice.Lines = vt::ReadOnlyList<A::Settlement::DocumentLine>(std::move(lines));
                 R::Accounting::Put(s, BookDocument::Invoices, key, invoice);
                 return;
             }
             // Says plainly that the demo lacks what the case needs, instead of failing later on a
             // missing sentence.
             throw std::runtime_error("the demo has no invoice of two lines");
         },
         {"Line 1 and line 2 share the id L1; an allocation naming it on invoice INV-"}},
        {"two receipts' allocations sharing an id",
         [](Session& s) {
             const auto receipts = s.List("acc.receipt");
             // ASSERT returns from this lambda, not from the test, and can stand here because the
             // lambda returns nothing. It guards the two reads by index below.
             ASSERT_GE(receipts.size(), 2u);
             const auto first = Book<A::Settlement::Receipt>(s, "acc.receipt", receipts[0].first);
             auto second = Book<A::Settlement::Receipt>(s, "acc.receipt", receipts[1].first);
             std::vector<A::Settlement::Allocation> allocations(second.Allocations.begin(), second.Allocations.end());
             // The id is unique within each receipt still; the clash shows when the receipts are
             // compared with each other.
             allocations[0].Id = first.Allocations[0].Id;
             second.Allocations = vt::ReadOnlyList<A::Settlement::Allocation>(std::move(allocations));
             R::Accounting::Put(s, "acc.receipt", receipts[1].first, second);
         },
         {"An allocation of RCT-", " share the allocation id RCT-"}},
        {"a journal entry kept under two months",
         [](Session& s) {
             const auto kind = JournalKindOf(s);
             const auto [key, json] = First(s, kind);
             // The entry keeps its key and its text and is now stored twice, so the fault is the
             // second month and not the entry itself. The kind was looked up before this, while
             // 1999-01 was not among them.
             s.Put("acc.journal:1999-01", key, json);
         },
         {"is kept under acc.journal:1999-01 and acc.journal:"}},
        {"a zone and a rate kept under other ids than their own",
         [](Session& s) {
             // The stored text still holds the record's own id, which the new key does not match.
             s.Put("zone", "zone-900", First(s, "zone").second);
             s.Put("rate", "R-9999", First(s, "rate").second);
         },
         {"The stored zone 'zone-900' is kept under another key than its own",
          "The stored rate 'R-9999' is kept under another key than its own"}},
        {"a message numbered where the message counter has not reached",
         [](Session& s) { s.Put("message", "msg-999999", First(s, "message").second); },
         {"The message counter stands at ", " while message 'msg-999999' is stored"}},
        {"a reversed receipt whose allocation still settles its invoice",
         [](Session& s) {
             const auto [key, json] = First(s, "acc.receipt");
             auto receipt = Book<A::Settlement::Receipt>(s, "acc.receipt", key);
             // The receipt is marked and the invoice is left alone, so the invoice still counts
             // money from a receipt that no longer stands.
             receipt.IsReversed = true;
             R::Accounting::Put(s, "acc.receipt", key, receipt);
         },
         {"is reversed, yet its allocation"}},
    };
    for (const auto& c : cases) {
        // Adds the case's name to any failure in this turn of the loop.
        SCOPED_TRACE(c.name);
        // Takes away the whole folder with any side files SQLite left, so the damage of the case
        // before cannot reach this one. MakeDemo makes the folder again.
        std::filesystem::remove_all(Data());
        MakeDemo();
        Damage(c.damage);
        const auto said = Joined(StoreCheck::Findings(Data(), c.options));
        for (const auto& sentence : c.said)
            EXPECT_NE(said.find(sentence), std::string::npos) << said;
    }
}

// A record a test damages on purpose, which the install answers as none, is named and then no finding;
// nor are the lines of a booking whose own record is the damaged one.
TEST_F(StoreChecks, ARecordDamagedOnPurposeIsNoFinding) {
    MakeDemo();
    Damage([](Session& s) {
        s.Put("booking", "B-10001", "{not json");
        // This one is sound JSON with a number where a booking reference belongs, while the
        // booking above is not JSON at all: both ways of being unreadable are covered.
        s.Put("bookingLine", "B-10002:0001", R"({"bookingRef":7})");
    });
    // Shows that the damage is found when it is not named, so the empty result below comes from
    // the Damaged list.
    EXPECT_NE(Joined(StoreCheck::Findings(Data())), "");
    // Each entry is the kind followed by the key in single quotes, the way the findings write a
    // record.
    EXPECT_EQ(Joined(StoreCheck::Findings(Data(),
                                          {.Damaged = {"booking 'B-10001'", "bookingLine 'B-10002:0001'"}})),
              "");
}

TEST_F(StoreChecks, AFolderWithoutAStoreIsAFinding) {
    const auto said = StoreCheck::Findings(temp.Path() / "nowhere");
    // Stops here when the count is wrong, since the next line reads the first finding.
    ASSERT_EQ(said.size(), 1u);
    EXPECT_NE(said[0].find("holds no store"), std::string::npos);
}

} // namespace
