// What the install holds a call to before any handler reads it: every id, in any list or at any depth,
// to the length of an id, so that nothing is stored that a later call would refuse; every amount, rate
// and quantity, and what they multiply to, to the range the books keep, refused with a sentence rather
// than overflowing; and the tile store's keys and bytes to what a map's tile cache makes.

#include "TempDirectory.h"
#include "TileImages.h"

#include "Install/AccountingRelay.h"
#include "Install/DemoCompany.h"
#include "Install/InstallStore.h"
#include "Install/KeptTiles.h"
#include "Install/ModuleRelays.h"
#include "Install/StoreUpgrades.h"
#include "Install/ZiverurRelay.h"

#include "Accounting/Application/AccountingRelayJson.h"
#include "Accounting/Application/Settlement/DocumentLine.h"
#include "Ziverur/Application/Booking.h"
#include "Ziverur/Application/CatalogueTerminal.h"
#include "Ziverur/Application/Charge.h"
#include "Ziverur/Application/ChargeLineInput.h"
#include "Ziverur/Application/Container.h"
#include "Ziverur/Application/EquipmentUnit.h"
#include "Ziverur/Application/Lane.h"
#include "Ziverur/Application/LocodeEntry.h"
#include "Ziverur/Application/Order.h"
#include "Ziverur/Application/Quote.h"
#include "Ziverur/Application/Rate.h"
#include "Ziverur/Application/ServiceAreaCity.h"
#include "Ziverur/Application/Terminal.h"
#include "Ziverur/Application/ZiverurRelayJson.h"

#include "vt/encoding.h"
#include "vt/json_bind.h"
#include "vt/json_reader.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Vantrel::Install::InstallStore;
using Vantrel::Install::KeptTiles;
using Vantrel::Install::ModuleRelay;
namespace Z = Vantrel::Ziverur::Application;
namespace Settlement = Vantrel::Accounting::Application::Settlement;

// Scans the relay's operation triples for the port and method and returns the third member, the
// contract that Call must pass along. A pair that is not listed records a test failure without
// stopping the test, and an empty contract goes on to the relay, so a misspelt method in a table
// shows up by name.
std::string ContractOf(const ModuleRelay& relay, std::string_view port, std::string_view method) {
    for (const auto& [p, m, contract] : relay.Operations())
        if (p == port && m == method) return contract;
    ADD_FAILURE() << "no operation " << port << "." << method;
    return {};
}

// Every occurrence of `from` in `text` replaced by `to`.
std::string Replaced(std::string text, std::string_view from, std::string_view to) {
    // The next search starts just past the text put in, so a replacement that itself contains
    // `from` is not replaced again and the loop ends. `from` must not be empty: an empty one is
    // found at each new position and the loop would not finish.
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Stand-ins for the figures a case puts in: a record is written with them, then they are replaced.
const vt::Decimal FirstFigure = vt::Decimal::ParseInvariant("424242.4242");
const vt::Decimal SecondFigure = vt::Decimal::ParseInvariant("535353.5353");
std::string WithFigures(const std::string& json, std::string_view first, std::string_view second) {
    return Replaced(Replaced(json, "424242.4242", first), "535353.5353", second);
}

// The fixture every test here runs on: a store of its own in a temporary directory, the three
// relays over it, and helpers that send a call as JSON text and read the reply's refusal.
// GoogleTest builds a new one for each test, so what one test saves or deletes is not seen by the
// next.
class InstallLimits : public ::testing::Test {
protected:
    // Declaration order matters from here to `today`: the store's path comes from the directory,
    // the relays hold on to the store, and `today` asks the accounting relay. Members are
    // destroyed in reverse, so the store goes before the directory its file lies in.
    vt::testing::TempDirectory temp;
    InstallStore store{temp.Path() / "install.sqlite"};
    Vantrel::Install::AccountingRelay accounting{store};
    Vantrel::Install::ZiverurRelay ziverur{store};
    Vantrel::Install::TileStoreRelay tiles{store};
    // Taken from the relay's own day, not the machine's clock, so the dates written into arguments
    // agree with the day the demo records are filled in for.
    std::string today = vt::ToString(accounting.Today(), "yyyy-MM-dd", vt::CultureInfo::InvariantCulture());

    // Runs after the members are built and before the test body. The First and FirstKey helpers
    // count on it, since they take the front record of a kind without looking whether there is
    // one.
    void SetUp() override { Vantrel::Install::DemoCompany::FillIfEmpty(store, accounting.Today()); }

    // The tile store answers under the module name "carrowen". A name that matches neither test
    // falls through to the ziverur relay, so a misspelt module shows up as a missing operation
    // there.
    ModuleRelay& Of(std::string_view module) {
        if (module == "accounting") return accounting;
        if (module == "carrowen") return tiles;
        return ziverur;
    }
    // Sends a call with its arguments as JSON text: the relay is picked by module, the operation's
    // contract is looked up in that relay, and the text is parsed just before the call. The reply
    // is JSON text as well, holding a "fault", a "value" or neither; RefusalOf reads the first
    // two.
    std::string Call(std::string_view module, std::string_view port, std::string_view method,
                     const std::string& args) {
        auto& relay = Of(module);
        return relay.Call(port, method, ContractOf(relay, port, method), vt::json::Parse(args));
    }
    // The first stored record of a kind, read as its type.
    template <class T> T First(std::string_view kind) {
        // Needs at least one record of the kind, as front() has nothing to give on an empty list.
        // The JSON is read with the ziverur options, so T must be one of that module's records.
        // Each call reads the store again and so sees what earlier saves left.
        const auto json = store.Read([&](InstallStore::Session& s) { return s.List(kind).front().second; });
        return vt::json::Deserialize<T>(json, Z::ZiverurRelayJson().Options());
    }
    // The key of the same front record that First reads. Tests use it as an id that is known to
    // exist, so a refusal is down to the figure under test and not to an unknown customer or
    // charge code.
    std::string FirstKey(std::string_view kind) {
        return store.Read([&](InstallStore::Session& s) { return s.List(kind).front().first; });
    }
    // Writes with the same options First reads with, so a record taken from the store can be
    // changed in one member and sent back with the rest as it was.
    static std::string Wire(const auto& record) { return vt::json::Serialize(record, Z::ZiverurRelayJson().Options()); }
    // The refusal a reply carries: its fault's sentence, or the refusal of its value; empty when none.
    static std::string RefusalOf(const std::string& reply) {
        // A fault is looked at first, then a "refusal" or "Refusal" inside a value that is an
        // object. A null refusal is not a string and is passed over, so {"value":{"refusal":null}}
        // gives an empty string, as do {} and a value that is a list or a text. Empty therefore
        // means that the call was taken.
        const auto parsed = vt::json::Parse(reply);
        if (const auto* fault = parsed.TryGetProperty("fault")) return fault->GetProperty("message").GetString();
        const auto* value = parsed.TryGetProperty("value");
        if (value && value->ValueKind() == vt::json::JsonValueKind::Object)
            for (const char* member : {"refusal", "Refusal"})
                if (const auto* refusal = value->TryGetProperty(member);
                    refusal && refusal->ValueKind() == vt::json::JsonValueKind::String)
                    return refusal->GetString();
        return {};
    }
};

// ---- Ids ----------------------------------------------------------------------------------------------

TEST_F(InstallLimits, AnIdLongerThanAnIdIsRefusedInAnyListAtAnyDepthAndNothingIsStored) {
    // Valid demo records to start from. The cases below copy them and change one id, so the long
    // id is the one thing in the arguments that differs from what was stored.
    auto order = First<Z::Order>("order");
    auto lane = First<Z::Lane>("lane");
    auto box = First<Z::Container>("container");
    // One call and a function that builds its arguments around a given id, so that the same table
    // can be run at several lengths.
    struct Case {
        const char* Module;
        const char* Port;
        const char* Method;
        std::function<std::string(const std::string& id)> Args;
    };
    // The ids sit at different depths: alone in a list, second in a list after a valid "a", as the
    // member of a record, and in records nested inside a save. A check that looked just at
    // top-level members, or at the first entry of a list, would let some of these through.
    const std::vector<Case> cases{
        {"accounting", "IOrganizationQueries", "ByIdsAsync", [](auto& id) { return R"({"ids":[")" + id + R"("]})"; }},
        {"accounting", "IInvoiceCommands", "SendEachAsync", [](auto& id) { return R"({"numbers":[")" + id + R"("]})"; }},
        {"ziverur", "IChargedRecordQueries", "ChargeCodeChoicesAsync",
         [](auto& id) { return R"({"used":["a",")" + id + R"("]})"; }},
        {"ziverur", "IBillingCommands", "RaiseAsync", [](auto& id) { return R"({"chargeIds":[")" + id + R"("]})"; }},
        {"ziverur", "IServiceAreaCities", "FindAsync", [](auto& id) { return R"({"placeGeoids":[")" + id + R"("]})"; }},
        {"ziverur", "ILaneCommands", "SaveAsync",
         [&](auto& id) {
             auto made = lane;
             made.Code = id;
             return R"({"lane":)" + Wire(made) + R"(,"create":true})";
         }},
        {"ziverur", "IContainerCommands", "SaveAsync",
         [&](auto& id) {
             auto made = box;
             made.Num = id;
             return R"({"container":)" + Wire(made) + R"(,"create":true})";
         }},
        {"ziverur", "IOrderCommands", "SaveAsync",
         [&](auto& id) {
             // Here the long id is at save.charges[0], while the order around it is left as
             // stored. The case after this one puts it in a member of the order itself.
             Z::ChargeLineInput line{.ChargeCodeId = id, .Description = "Drayage", .Qty = vt::Decimal(1), .Rate = vt::Decimal(5)};
             return R"({"save":{"order":)" + Wire(order) + R"(,"charges":[)" + Wire(line) +
                    R"(],"removedTrips":[],"raisedTrips":[],"editedTrips":[]}})";
         }},
        {"ziverur", "IOrderCommands", "SaveAsync",
         [&](auto& id) {
             auto made = order;
             made.CustomerOrganizationId = id;
             return R"({"save":{"order":)" + Wire(made) +
                    R"(,"charges":[],"removedTrips":[],"raisedTrips":[],"editedTrips":[]}})";
         }},
    };
    // 4097 is one byte past the 4096 an id may have, and the test below shows that 4096 is taken.
    // The larger two show that the refusal does not depend on being close to the limit.
    for (const size_t length : {size_t{4097}, size_t{5000}, size_t{100000}}) {
        const std::string id(length, 'x');
        for (const auto& [module, port, method, args] : cases) {
            // The generation is read before the call and compared after it; an unchanged one is
            // taken as the sign that nothing was written. This way the test need not know which
            // table a command would have written to.
            const auto before = store.Generation();
            const auto reply = vt::json::Parse(Call(module, port, method, args(id)));
            const auto* fault = reply.TryGetProperty("fault");
            // This must be an ASSERT: the checks below go through the pointer, which is null when
            // the reply holds no fault.
            ASSERT_TRUE(fault) << port << "." << method << " with an id of " << length << " bytes answered "
                               << reply.GetRawText().substr(0, 200);
            EXPECT_EQ(fault->GetProperty("code").GetString(), "bad_request") << port << "." << method;
            // Just the shared part of the sentence is looked for, since the same wording has to
            // serve every case in the table.
            EXPECT_NE(fault->GetProperty("message").GetString().find("holds an id longer than this install takes (4 KiB)"),
                      std::string::npos)
                << port << "." << method << ": " << fault->GetProperty("message").GetString();
            EXPECT_EQ(store.Generation(), before) << port << "." << method << " stored something";
        }
    }
}

// A lane whose code is as long as an id may be is kept, and the delete that names it takes it.
TEST_F(InstallLimits, ALaneKeptUnderTheLongestCodeCanBeDeleted) {
    // The first of the demo's lanes that saves again as it is, under the longest code.
    Z::Lane lane;
    // Keeps the last reply, so that if no lane can be saved under the long code the assertion
    // after the loop prints the refusal of the last one tried.
    std::string saved;
    for (const auto& [key, json] : store.Read([](InstallStore::Session& s) { return s.List("lane"); })) {
        lane = vt::json::Deserialize<Z::Lane>(json, Z::ZiverurRelayJson().Options());
        // Exactly the longest id, 4096 bytes; one more is refused in the test above. The code is
        // also the key the lane is stored under, as the Get below shows.
        lane.Code = std::string(4096, 'L');
        saved = Call("ziverur", "ILaneCommands", "SaveAsync", R"({"lane":)" + Wire(lane) + R"(,"create":true})");
        // Leaving the loop here keeps `lane` as the one that was taken. The Get and the delete
        // below both name it by its code, so they depend on the loop not moving on.
        if (RefusalOf(saved).empty()) break;
    }
    ASSERT_EQ(RefusalOf(saved), "") << saved.substr(0, 300);
    // Looks in the store itself and stops the test if the lane is not there; otherwise the final
    // check that it is gone would pass without the delete having done anything.
    ASSERT_TRUE(store.Read([&](InstallStore::Session& s) { return s.Get("lane", lane.Code); }));
    const auto deleted = Call("ziverur", "ILaneCommands", "DeleteAsync", R"({"code":")" + lane.Code + R"("})");
    EXPECT_EQ(RefusalOf(deleted), "") << deleted.substr(0, 300);
    EXPECT_FALSE(store.Read([&](InstallStore::Session& s) { return s.Get("lane", lane.Code); }));
}

// ---- Tiles ----------------------------------------------------------------------------------------------

TEST_F(InstallLimits, TheTileStoreKeepsImagesUnderTheKeysAMapMakesAndNothingElse) {
    // Runs just the two named upgrades, and before the first put, because counting the tiles and
    // the UPDATE further down both work on the tile table.
    store.RunUpgrades(Vantrel::Install::StoreUpgrades::Only({Vantrel::Install::StoreUpgrades::GeometryTables,
                                                            Vantrel::Install::StoreUpgrades::TileTables}));
    // Real images, so that in the cases with a bad key the bytes give no reason for a refusal. A
    // PNG and a JPEG are both put and read back further down.
    const std::string png = vt::testing::Base64(vt::testing::NoisePng(16));
    const std::string jpeg = vt::testing::Base64(vt::testing::BaselineJpeg());
    // The key and bytes are set into the JSON without escaping, so a case must not use a quote or
    // a backslash: that would break the JSON before the tile store's own checks see the key.
    const auto put = [&](const std::string& key, const std::string& bytes) {
        return Call("carrowen", "ITileStore", "PutAsync", R"({"key":")" + key + R"(","bytes":")" + bytes + R"("})");
    };
    const auto tilesKept = [&] { return store.Read([](InstallStore::Session& s) { return KeptTiles::Count(s); }); };
    // Eight bytes of PNG signature and then 9 MiB of zeros, so a look at the opening bytes alone
    // would take it for a PNG. As Base64 it comes to about 12.6 million characters.
    const std::string overLarge = vt::Convert::ToBase64String(std::string("\x89PNG\r\n\x1a\n") + std::string(9u << 20, '\0'));
    // In each row but the last, either the key or the bytes are wrong and the other is good, so a
    // refusal can be put down to one cause. 201 characters is one past the limit. The last row has
    // a fair key and a real image, yet is refused because the install makes those tiles itself.
    // Strings are spelt out as std::string because a braced list needs its tuples to be of one
    // type.
    for (const auto& [key, bytes, why] :
         {std::tuple{std::string(8u << 20, 'k'), png, "a key of 8 MiB"},
          std::tuple{std::string(201, 'k'), png, "a key past 200 characters"},
          std::tuple{std::string("osm/../1/2"), png, "a key that climbs"},
          std::tuple{std::string("osm//1/2"), png, "a key with an empty part"},
          std::tuple{std::string("osm/1/2 3"), png, "a key with a space"},
          std::tuple{std::string("osm/1/0/0"), vt::Convert::ToBase64String(std::string_view("hello")), "bytes that are text"},
          std::tuple{std::string("osm/1/0/0"), std::string("not base64!"), "bytes that are not Base64"},
          std::tuple{std::string("osm/1/0/0"), std::string(), "no bytes"},
          std::tuple{std::string("osm/1/0/0"), overLarge, "9 MiB of image"},
          std::tuple{std::string("usgs-aerials-2/1/0/0"), png, "a tile the install draws"}}) {
        const auto reply = vt::json::Parse(put(key, bytes));
        const auto* fault = reply.TryGetProperty("fault");
        ASSERT_TRUE(fault) << why;
        EXPECT_EQ(fault->GetProperty("code").GetString(), "bad_request") << why;
        // Keeps the message short even for the 8 MiB key: a sentence that quoted the key whole
        // would send all of it back to the caller.
        EXPECT_LT(fault->GetProperty("message").GetString().size(), 300u) << why;
        // Counted after each row and not once at the end, so a tile kept by mistake is reported
        // beside the row that let it in.
        EXPECT_EQ(tilesKept(), 0) << why;
    }
    // Both formats go in under keys that differ in the last number, and each must come back as the
    // very Base64 text that was put. Were the keys mixed up, the second read would give the wrong
    // image.
    for (const auto& [key, bytes] : {std::pair{"osm/1/0/0", png}, std::pair{"osm/1/0/1", jpeg}}) {
        EXPECT_EQ(RefusalOf(put(key, bytes)), "") << key;
        EXPECT_EQ(vt::json::Parse(Call("carrowen", "ITileStore", "GetAsync", std::string(R"({"key":")") + key + R"("})"))
                      .GetProperty("value")
                      .GetString(),
                  bytes);
    }
    // A tile whose stored text was cut is answered as none, and the map fetches it again.
    const auto cut = [&] {
        // SQLite's substr counts from 1, so this keeps the first 8 characters of every tile. Eight
        // Base64 characters decode to 6 bytes: still valid Base64, but shorter than the 8-byte
        // signature a PNG opens with. There is no WHERE, so all rows are cut.
        store.Write([](InstallStore::Session& s) { s.Execute("UPDATE tile SET base64 = substr(base64, 1, 8)"); });
    };
    cut();
    // An empty object is an answer without a value, not a fault: to the map the tile is just not
    // there.
    EXPECT_EQ(Call("carrowen", "ITileStore", "GetAsync", R"({"key":"osm/1/0/0"})"), "{}");
    // An aerial tile's is drawn again.
    store.Write([&](InstallStore::Session& s) {
        // Written through KeptTiles and not with `put`, as the table above shows that PutAsync
        // refuses this key.
        KeptTiles::Keep(s, KeptTiles::Install, "usgs-aerials-2/1/0/0", png, {});
    });
    // Cut a second time because the aerial tile was added after the first cut. The other two tiles
    // are already 8 characters long and stay as they are.
    cut();
    const auto aerial = vt::json::Parse(Call("carrowen", "ITileStore", "GetAsync", R"({"key":"usgs-aerials-2/1/0/0"})"));
    // The cut text holds 6 bytes, so more than 8 means that the reply was made anew and is not
    // what was left in the table.
    EXPECT_GT(vt::Convert::FromBase64String(aerial.GetProperty("value").GetString()).size(), 8u);
    // The key's length is held on reading as well as on putting, although a read would store
    // nothing.
    EXPECT_TRUE(vt::json::Parse(Call("carrowen", "ITileStore", "GetAsync", std::string(R"({"key":")") +
                                                                                 std::string(8u << 20, 'k') + R"("})"))
                    .TryGetProperty("fault"));
}

// ---- Money ----------------------------------------------------------------------------------------------

// Every amount, rate and quantity the accounting and ziverur commands take, as one table: a figure
// outside the books' range is refused with a sentence and keeps nothing, a tiny quantity answers as any
// other, and two figures within range whose product is not are refused with a sentence too.
TEST_F(InstallLimits, EveryMoneyAndQuantityMemberIsHeldToTheRangeTheBooksKeep) {
    // Ids that exist in the demo's books, so that the figures are the only thing in the arguments
    // below that gives cause for a refusal.
    const auto org = FirstKey("organization");
    const auto invoice = FirstKey("acc.invoice");
    const auto lane = First<Z::Lane>("lane");
    const auto code = FirstKey("chargeCode");
    // A draft for the UpdateDraftAsync case to work on. Its one line is 2 at 5, which comes to 10,
    // well within range. Its number is read from value.created.summary.number in the reply.
    const auto made = vt::json::Parse(Call("accounting", "IInvoiceCommands", "CreateDraftAsync",
                                           R"({"customerId":")" + org + R"(","issued":")" + today +
                                               R"(","lines":[{"id":"1","description":"d","quantity":2,"unitPrice":5}],"due":null})"));
    const auto draft = made.GetProperty("value").GetProperty("created").GetProperty("summary").GetProperty("number").GetString();
    const auto charges = [&](const std::string& a, const std::string& b) {
        Z::ChargeLineInput line{.ChargeCodeId = code, .Description = "Drayage", .Qty = FirstFigure, .Rate = SecondFigure};
        return WithFigures("[" + Wire(line) + "]", a, b);
    };
    // The same for an invoice's lines, but written with the accounting module's JSON options, as
    // DocumentLine belongs to that module and Wire uses the ziverur ones.
    const auto documentLines = [&](const std::string& a, const std::string& b) {
        Settlement::DocumentLine line{.Id = "1", .Description = "Drayage", .Quantity = FirstFigure, .UnitPrice = SecondFigure};
        return WithFigures("[" +
                               vt::json::Serialize(line, Vantrel::Accounting::Application::AccountingRelayJson().Options()) +
                               "]",
                           a, b);
    };
    // One command and a function that builds its arguments from two figures. Multiplies marks the
    // commands that are also sent pairs whose product is out of range though each figure is within
    // it.
    struct Case {
        const char* Module;
        const char* Port;
        const char* Method;
        // The two figures go where the command takes them; a case with one takes the first alone.
        std::function<std::string(const std::string&, const std::string&)> Args;
        // Whether the command multiplies its two figures.
        bool Multiplies = false;
    };
    // The functions run anew for each pair of figures. Those that send a stored record read it
    // inside the function, so they send the record as the last save left it and not an outdated
    // copy.
    const std::vector<Case> cases{
        {"accounting", "IInvoiceCommands", "CreateDraftAsync",
         [&](auto& a, auto& b) {
             return R"({"customerId":")" + org + R"(","issued":")" + today + R"(","lines":)" + documentLines(a, b) +
                    R"(,"due":null})";
         },
         true},
        {"accounting", "IInvoiceCommands", "UpdateDraftAsync",
         [&](auto& a, auto& b) {
             return R"({"number":")" + draft + R"(","customerId":")" + org + R"(","issued":")" + today +
                    R"(","lines":)" + documentLines(a, b) + R"(,"due":null})";
         },
         true},
        {"accounting", "IInvoiceCommands", "RecordPaymentAsync",
         [&](auto& a, auto&) { return R"({"number":")" + invoice + R"(","amount":)" + a + "}"; }},
        {"accounting", "ISettlementCommands", "OffsetAsync",
         [&](auto& a, auto& b) {
             // Used for both sides of the offset: the first figure is what funds it, the second
             // what it is applied to. They are two amounts side by side and not a quantity and a
             // rate, so Multiplies stays false.
             const auto allocation = [&](const std::string& amount) {
                 return R"({"id":"","settlementId":"","kind":0,"documentId":")" + invoice + R"(","lineId":null,"amount":)" +
                        amount + R"(,"at":")" + today + R"("})";
             };
             return R"({"offset":{"id":"","organizationId":")" + org + R"(","at":")" + today + R"(","funding":[)" +
                    allocation(a) + R"(],"applied":[)" + allocation(b) + R"(],"isReversed":false}})";
         }},
        {"accounting", "IRateCommands", "SaveNewVersionAsync",
         [&](auto& a, auto&) {
             const auto tariff = store.Read([](InstallStore::Session& s) { return s.List("acc.tariff").front().first; });
             // Written out in digits, as a user types a rate.
             const auto digits = a.find('e') == std::string::npos ? a : "79000000000000000000000000000";
             return R"({"tariffId":")" + tariff + R"(","from":null,"rateText":")" + digits + R"(","unit":"move"})";
         }},
        {"ziverur", "IOrderCommands", "SaveAsync",
         [&](auto& a, auto& b) {
             // Read again each time, as a save before it moved the record on.
             return R"({"save":{"order":)" + Wire(First<Z::Order>("order")) + R"(,"charges":)" + charges(a, b) +
                    R"(,"removedTrips":[],"raisedTrips":[],"editedTrips":[]}})";
         },
         true},
        {"ziverur", "IQuoteCommands", "SaveAsync",
         [&](auto& a, auto& b) {
             return R"({"save":{"quote":)" + Wire(First<Z::Quote>("quote")) + R"(,"create":false,"containers":[],"charges":)" + charges(a, b) +
                    "}}";
         },
         true},
        {"ziverur", "IBookingCommands", "SaveAsync",
         [&](auto& a, auto& b) {
             return R"({"save":{"booking":)" + Wire(First<Z::Booking>("booking")) + R"(,"create":false,"containers":[],"charges":)" +
                    charges(a, b) + "}}";
         }},
        {"ziverur", "IChargeRating", "RateLinesAsync",
         [&](auto& a, auto&) {
             // Only the quantity is sent here; no price is among the arguments, so the second
             // figure has no place and is skipped below.
             return R"({"laneCode":")" + lane.Code + R"(","customerOrganizationId":")" + org +
                    R"(","lines":[{"key":"0","chargeCodeId":")" + code + R"(","qty":)" + a + R"(,"size":"40"}]})";
         }},
        {"ziverur", "IRateCommands", "SaveAsync",
         [&](auto& a, auto& b) {
             auto rate = First<Z::Rate>("rate");
             // Two prices in one record, the rate per mile and the minimum, so each is tried out
             // of range while the other is 1.
             rate.Price = Z::RatePrice{.Basis = Z::PriceBasis::PerMile, .PerMile = FirstFigure, .Minimum = SecondFigure};
             return WithFigures(R"({"rate":)" + Wire(rate) + R"(,"create":false})", a, b);
         }},
        {"ziverur", "IRateCommands", "SaveAsync",
         [&](auto& a, auto&) {
             auto rate = First<Z::Rate>("rate");
             // A flat price has room for one figure. The "1" passed for the second replaces
             // nothing, as SecondFigure is not in the record.
             rate.Price = Z::RatePrice{.Basis = Z::PriceBasis::Flat, .Flat = FirstFigure};
             return WithFigures(R"({"rate":)" + Wire(rate) + R"(,"create":false})", a, "1");
         }},
        {"ziverur", "IContainerCommands", "SaveAsync",
         [&](auto& a, auto&) {
             auto box = First<Z::Container>("container");
             box.PerDiem = FirstFigure;
             return WithFigures(R"({"container":)" + Wire(box) + R"(,"create":false})", a, "1");
         }},
        {"ziverur", "IEquipmentCommands", "SaveAsync",
         [&](auto& a, auto&) {
             auto unit = First<Z::EquipmentUnit>("equipment");
             unit.Rate = FirstFigure;
             return WithFigures(R"({"unit":)" + Wire(unit) + R"(,"create":false})", a, "1");
         }},
        {"ziverur", "IShippingLineCommands", "SaveAsync",
         [&](auto& a, auto&) {
             // The figure lies deep in the arguments, at save.draft.perDiem.tiers[0].dailyRate, so
             // a check of the outer members alone would miss it.
             return R"({"save":{"draft":{"organizationId":"","newOrganizationName":"Line","scac":"ABCD","deskContactId":"",)"
                    R"("isNew":true,"perDiem":{"freeDays":0,"tiers":[{"fromDay":1,"toDay":null,"dailyRate":)" +
                    a + R"(}]}},"terminalIds":null}})";
         }},
    };
    const auto name = [](const Case& c, const std::string& a, const std::string& b) {
        return std::string(c.Port) + "." + c.Method + " with " + a + " and " + b;
    };
    // Answers, and says no more than a sentence of its own: no decimal's overflow.
    const auto answer = [&](const Case& c, const std::string& a, const std::string& b) -> std::optional<std::string> {
        // A call that throws is turned into a failure that names the case and its figures, and
        // nullopt tells the caller to go on to the next pair. Without this, the first exception
        // would end the test and hide the cases after it.
        try {
            const auto reply = Call(c.Module, c.Port, c.Method, c.Args(a, b));
            // This wording is the decimal type's own overflow message. Finding it in a reply would
            // mean that the arithmetic had failed before the range was looked at.
            EXPECT_EQ(reply.find("too large or too small"), std::string::npos) << name(c, a, b) << ": " << reply.substr(0, 300);
            return reply;
        } catch (const std::exception& error) {
            ADD_FAILURE() << name(c, a, b) << " failed: " << error.what();
            return std::nullopt;
        }
    };
    for (const auto& c : cases) {
        // Finds out whether a command uses its second figure by sending a telling one through its
        // argument function and looking for it in the text. OffsetAsync has it in "applied" and
        // counts as two; RecordPaymentAsync drops it and counts as one. No call is made here.
        const bool takesTwo = c.Args("1", "535353").find("535353") != std::string::npos;
        // 1e21 is the smallest of these, in both signs and also written out in digits.
        // 79228162514264337593543950336 is 2 to the 96th, one more than 96 bits can hold, and
        // 1e300 is far beyond that. So the refusal must come whether or not the figure could be
        // read as a decimal at all.
        for (const std::string outside :
             {"1e21", "-1e21", "1000000000000000000000", "7.9e28", "-7.9e28", "79228162514264337593543950336", "1e300"}) {
            // The figure is tried in the first place and then in the second, with a harmless 1 in
            // the other, so a check on just one of the two members is found out.
            for (const auto& [a, b] : {std::pair{outside, std::string("1")}, std::pair{std::string("1"), outside}}) {
                // A command of one figure takes the second nowhere.
                if (a == "1" && !takesTwo) continue;
                const auto before = store.Generation();
                const auto reply = answer(c, a, b);
                if (!reply) continue;
                // A rate typed past what a decimal holds is no number at all.
                const auto refusal = RefusalOf(*reply);
                // Two wordings are taken, because a rate sent as text can be refused as not being
                // a rate before its size comes into question.
                EXPECT_TRUE(refusal.find("more than the book takes") != std::string::npos ||
                            refusal.find("is not a rate") != std::string::npos)
                    << name(c, a, b) << ": " << reply->substr(0, 300);
                EXPECT_EQ(store.Generation(), before) << name(c, a, b) << " kept something";
            }
        }
        // For tiny figures only the checks inside `answer` apply: no exception and no overflow
        // wording. Whether they are taken or refused is left to the next test. Some of these saves
        // may be kept, which is one more reason the arguments read their records anew.
        for (const std::string tiny : {"0.00000001", "1e-9", "1e-28", "0.0000000000000000000000000001"})
            answer(c, tiny, "5"), answer(c, "5", tiny);
        if (!c.Multiplies) continue;
        // Each figure passes by itself and the product does not. 1e20 times 1e20 is 1e40; the
        // second pair is just under 1e21 and is doubled past it; 40000000000 times 40000000000.01
        // is 1.6e21 and a little more. A check of the members one by one would let all three
        // through.
        for (const auto& [a, b] : {std::pair{"1e20", "1e20"}, std::pair{"999999999999999999999", "2"},
                                   std::pair{"40000000000", "40000000000.01"}}) {
            const auto before = store.Generation();
            const auto reply = answer(c, a, b);
            if (!reply) continue;
            // Looks for a shorter phrase than the one above, so a sentence about the product may
            // go on differently from one about a single figure.
            EXPECT_NE(RefusalOf(*reply).find("more than the book"), std::string::npos)
                << name(c, a, b) << ": " << reply->substr(0, 300);
            EXPECT_EQ(store.Generation(), before) << name(c, a, b) << " kept something";
        }
    }
}

// A quantity or rate finer than the books keep (4 decimals) is refused with a sentence and keeps
// nothing, while a line of a quantity within them is taken however small its amount (0.001 at any rate);
// a coordinate past the books' range is refused as a coordinate, not as money.
TEST_F(InstallLimits, AFigureFinerThanTheBooksKeepIsRefusedWithASentence) {
    const auto org = FirstKey("organization");
    const auto code = FirstKey("chargeCode");
    struct Case {
        std::string First;
        std::string Second;
        // Part of the refusal; none where the figures are taken.
        std::optional<std::string> Refusal;
    };
    // The wording for a quantity, used by both tables below. A rate that is too fine has a wording
    // of its own, so the tables also check that the right member is blamed.
    const std::string finer = "decimals the book keeps of a quantity";
    // 1.23456 has five places and is refused; 1.2345 has four and is taken. The taken rows show
    // that the size of the amount does not matter: 0.0001 at 0.01 comes to 0.000001, far less than
    // a cent, and is still a good line.
    const std::vector<Case> lines{{"0.00000001", "5", finer},
                                  {"1e-9", "5", finer},
                                  {"1e-28", "5", finer},
                                  {"1.23456", "5", finer},
                                  {"0.0001", "0.01", std::nullopt},
                                  {"0.001", "1", std::nullopt},
                                  {"1.2345", "5", std::nullopt},
                                  {"0.0001", "50", std::nullopt}};
    for (const auto& [quantity, price, refusal] : lines) {
        const auto before = store.Generation();
        // The figures are joined in as text, so 1e-28 reaches the relay just as it is written
        // here.
        const auto reply = Call("accounting", "IInvoiceCommands", "CreateDraftAsync",
                                R"({"customerId":")" + org + R"(","issued":")" + today +
                                    R"(","lines":[{"id":"1","description":"d","quantity":)" + quantity +
                                    R"(,"unitPrice":)" + price + R"(}],"due":null})");
        const auto said = RefusalOf(reply);
        if (!refusal) {
            EXPECT_EQ(said, "") << quantity << " x " << price;
            continue;
        }
        EXPECT_NE(said.find(*refusal), std::string::npos) << quantity << " x " << price << ": " << reply.substr(0, 300);
        EXPECT_EQ(store.Generation(), before) << quantity << " x " << price << " kept something";
    }

    // In the first row both figures are too fine and the sentence must speak of the quantity. The
    // third row has a good quantity, so there the rate is named. 0.001 at 4.99 comes to 0.00499,
    // which is below half a cent and is taken.
    const std::vector<Case> charges{{"1e-28", "1e-28", finer},
                                    {"0.00001", "100", finer},
                                    {"1", "0.00001", "decimals the book keeps of a rate"},
                                    {"0.0001", "0.0001", std::nullopt},
                                    {"0.001", "1", std::nullopt},
                                    {"0.001", "4.99", std::nullopt},
                                    {"1.5", "0.1234", std::nullopt}};
    for (const auto& [qty, rate, refusal] : charges) {
        Z::ChargeLineInput line{.ChargeCodeId = code, .Description = "Drayage", .Qty = FirstFigure, .Rate = SecondFigure};
        const auto lineJson = WithFigures("[" + Wire(line) + "]", qty, rate);
        // The same line goes through an order and a quote, which must judge it alike. The records
        // are read at the start of each round, since a line that was taken may have moved them on.
        for (const auto& [port, args] :
             {std::pair{"IOrderCommands", R"({"save":{"order":)" + Wire(First<Z::Order>("order")) + R"(,"charges":)" +
                                              lineJson + R"(,"removedTrips":[],"raisedTrips":[],"editedTrips":[]}})"},
              std::pair{"IQuoteCommands", R"({"save":{"quote":)" + Wire(First<Z::Quote>("quote")) +
                                              R"(,"create":false,"containers":[],"charges":)" + lineJson + "}}"}}) {
            const auto before = store.Generation();
            const auto reply = Call("ziverur", port, "SaveAsync", args);
            const auto said = RefusalOf(reply);
            if (!refusal) {
                // Taken as far as its figures go (the record may refuse it for reasons of its own).
                EXPECT_EQ(said.find("decimals"), std::string::npos) << port << ": " << said;
                // A small amount must not be a reason either: 0.001 at 1 comes to a tenth of a
                // cent and may not be refused for that.
                EXPECT_EQ(said.find("less than a cent"), std::string::npos) << port << ": " << said;
                continue;
            }
            EXPECT_NE(said.find(*refusal), std::string::npos) << port << " " << qty << " x " << rate << ": " << reply.substr(0, 300);
            EXPECT_EQ(store.Generation(), before) << port << " " << qty << " x " << rate << " kept something";
        }
    }

    // The rates the charge lines are rated from keep the same places.
    auto rate = First<Z::Rate>("rate");
    rate.Price = Z::RatePrice{.Basis = Z::PriceBasis::PerMile, .PerMile = FirstFigure};
    const auto tariff = store.Read([](InstallStore::Session& s) { return s.List("acc.tariff").front().first; });
    // 2.12345 and 1.23456 each have five places, one too many. The expected sentences quote the
    // figure as it was sent, so a figure rounded before the check would fail here. One calls it a
    // price and the other a rate.
    for (const auto& [module, port, args, said] :
         {std::tuple{"ziverur", "IRateCommands", WithFigures(R"({"rate":)" + Wire(rate) + R"(,"create":false})", "2.12345", ""),
                     "has a price of 2.12345, more than the 4 decimals the book keeps of a price"},
          std::tuple{"accounting", "IRateCommands", R"({"tariffId":")" + tariff + R"(","from":null,"rateText":"1.23456","unit":"move"})",
                     "has a rate of 1.23456, more than the 4 decimals the book keeps of a rate"}}) {
        const auto before = store.Generation();
        // Both modules have a port named IRateCommands but with different methods, so the module
        // decides which is called. `module` is a char pointer here; the string_view makes this a
        // comparison of text and not of addresses.
        const auto reply = Call(module, port, std::string_view(module) == "ziverur" ? "SaveAsync" : "SaveNewVersionAsync", args);
        EXPECT_NE(RefusalOf(reply).find(said), std::string::npos) << port << ": " << reply.substr(0, 300);
        EXPECT_EQ(store.Generation(), before) << port;
    }

    // Sizes that would be out of the books' range too. The sentence must name the side and call it
    // a latitude or longitude, and the check after it makes sure that the word "book" is nowhere
    // in it.
    for (const auto& [box, said] : {std::pair{R"("south":1e21,"west":-118,"north":34,"east":-117)", "south is not a latitude"},
                                    std::pair{R"("south":33,"west":-118,"north":-1e300,"east":-117)", "north is not a latitude"},
                                    std::pair{R"("south":33,"west":-118,"north":34,"east":1e21)", "east is not a longitude"}}) {
        const auto refusal = RefusalOf(Call("ziverur", "IServiceAreaCities", "InBoxAsync", std::string("{") + box + R"(,"limit":10})"));
        EXPECT_NE(refusal.find(said), std::string::npos) << refusal;
        EXPECT_EQ(refusal.find("book"), std::string::npos) << refusal;
    }
}

// Every latitude and longitude a call takes, at any depth and of any size, is held to its range: a map's
// box and viewport past the poles or round the world again is refused with a sentence, as is a terminal,
// a place or a city saved at such a point, and nothing is kept; the edges of the range are taken.
TEST_F(InstallLimits, EveryLatitudeAndLongitudeIsHeldToItsRange) {
    // Gives the four sides without braces, so that they can stand beside "limit" at the top level
    // for one call and inside "viewport" for others.
    const auto box = [](const std::string& south, const std::string& west, const std::string& north, const std::string& east) {
        return R"("south":)" + south + R"(,"west":)" + west + R"(,"north":)" + north + R"(,"east":)" + east;
    };
    // A stored terminal with just its point changed, so nothing else in it gives a reason to
    // refuse.
    const auto terminal = [&](double latitude, double longitude) {
        auto made = First<Z::Terminal>("terminal");
        made.Latitude = latitude;
        made.Longitude = longitude;
        return R"({"terminal":)" + Wire(made) + "}";
    };
    // Gives the bare record, as the two city commands wrap it differently: one under "city", the
    // other in a list under "picks".
    const auto city = [&](double latitude, double longitude) {
        return Wire(Z::ServiceAreaCity{.PlaceGeoid = "0643000", .Name = "Long Beach", .State = "CA", .Latitude = latitude,
                                       .Longitude = longitude});
    };
    const auto locode = [&](double latitude, double longitude) {
        return R"({"picks":[)" +
               Wire(Z::LocodeEntry{.Locode = "USZZZ", .Name = "Nowhere", .Country = "US", .Latitude = latitude,
                                   .Longitude = longitude}) +
               "]}";
    };
    const auto catalogue = [&](double latitude, double longitude) {
        return R"({"picks":[)" +
               Wire(Z::CatalogueTerminal{.Id = "cat-x", .Locode = "USLGB", .Code = "X", .Name = "Pier X",
                                         .Latitude = latitude, .Longitude = longitude}) +
               "]}";
    };
    struct Case {
        const char* Port;
        const char* Method;
        std::string Args;
        // Part of the refusal; none where the call is taken.
        std::optional<std::string> Refusal;
    };
    // The rest of the sentence after the member's name. The path in front is added for each case,
    // and the whole is compared word for word below.
    const std::string latitude = "is not a latitude; latitudes run from -90 to 90.";
    const std::string longitude = "is not a longitude; longitudes run from -180 to 180.";
    std::vector<Case> cases;
    // Each set of sides has at most one out of range, and the refusal names that side. 91 and -95
    // are past the poles, -200 and 500 past the half circle. The last set is the whole world, with
    // all four sides on their limits, and must be taken.
    for (const auto& [sides, refusal] :
         std::vector<std::pair<std::string, std::optional<std::string>>>{
             {box("33", "-118.3", "91", "-118"), "north " + latitude},
             {box("33", "-118.3", "123.45678", "-118"), "north " + latitude},
             {box("-95", "-118.3", "34", "-118"), "south " + latitude},
             {box("33", "-200", "34", "-118"), "west " + longitude},
             {box("33", "-118.3", "34", "500"), "east " + longitude},
             {box("-90", "-180", "90", "180"), std::nullopt}}) {
        cases.push_back({"IServiceAreaCities", "InBoxAsync", "{" + sides + R"(,"limit":10})", refusal});
        // The viewport calls nest the sides one level deeper, so the path grows with them: "north
        // is not a latitude" becomes "viewport.north is not a latitude". The set that is taken
        // stays without a refusal.
        const auto inViewport = refusal ? std::optional<std::string>("viewport." + *refusal) : std::nullopt;
        for (const char* method : {"WaterAsync", "StatesAsync", "BuildingsAsync"})
            cases.push_back({"IMapQueries", method, R"({"viewport":{)" + sides + R"(},"zoom":10})", inViewport});
        cases.push_back({"IMapQueries", "RoadsAsync", R"({"roadClass":"primary","viewport":{)" + sides + R"(},"zoom":10})",
                         inViewport});
    }
    // Each row must have a refusal, as it is read below without a look at whether it is there. A
    // point that is taken is tried on its own at the end of the test.
    for (const auto& [lat, lon, refusal] :
         std::vector<std::tuple<double, double, std::optional<std::string>>>{
             {91, -118.2, "latitude " + latitude}, {-90.5, -118.2, "latitude " + latitude},
             {33.7, 180.25, "longitude " + longitude}, {33.7, -1e6, "longitude " + longitude}}) {
        // The prefix is the path to the record in the arguments: "terminal." for a single one,
        // "picks[0]." for the first in a list. With latitude 91, the first call must say
        // "terminal.latitude is not a latitude" and go on with the range.
        cases.push_back({"ITerminalCommands", "SaveAsync", terminal(lat, lon), "terminal." + *refusal});
        cases.push_back({"ITerminalCommands", "AddFromCatalogueAsync", catalogue(lat, lon), "picks[0]." + *refusal});
        cases.push_back({"IPlaceCommands", "AddFromCatalogueAsync", locode(lat, lon), "picks[0]." + *refusal});
        cases.push_back({"IServiceAreaCommands", "AddCityAsync", R"({"city":)" + city(lat, lon) + "}", "city." + *refusal});
        cases.push_back({"IServiceAreaCommands", "AddCitiesAsync", R"({"picks":[)" + city(lat, lon) + "]}", "picks[0]." + *refusal});
    }
    for (const auto& [port, method, args, refusal] : cases) {
        const auto before = store.Generation();
        const auto reply = Call("ziverur", port, method, args);
        const auto parsed = vt::json::Parse(reply);
        const auto* fault = parsed.TryGetProperty("fault");
        if (!refusal) {
            // Only the absence of a fault is asked for. What the map or the city list holds for
            // the whole world is of no matter here.
            EXPECT_FALSE(fault) << port << "." << method << " " << args << ": " << reply.substr(0, 300);
            continue;
        }
        ASSERT_TRUE(fault) << port << "." << method << " " << args << ": " << reply.substr(0, 300);
        EXPECT_EQ(fault->GetProperty("code").GetString(), "bad_request");
        // Compared whole, so the path, the member and the range given must all be right.
        EXPECT_EQ(fault->GetProperty("message").GetString(), *refusal) << port << "." << method << " " << args;
        EXPECT_EQ(store.Generation(), before) << port << "." << method << " kept something";
    }
    // A terminal at the edges of the range is kept.
    EXPECT_EQ(RefusalOf(Call("ziverur", "ITerminalCommands", "SaveAsync", terminal(-90, 180))), "");
}

// A figure the books cannot hold as it was sent, one that underflows (1e-400 of any sign or case) or has
// more places than a decimal keeps (1e-29, or a point and 10,000 places), is refused with a sentence
// wherever an amount, a rate or a quantity is taken, not kept as nothing; -0 and 0 of any exponent are 0,
// refused where a quantity must be above zero.
TEST_F(InstallLimits, AFigureTheBooksCannotHoldAsSentIsRefusedAndMinusZeroIsZero) {
    const auto org = FirstKey("organization");
    const auto code = FirstKey("chargeCode");
    const auto invoice = [&](const std::string& quantity, const std::string& price) {
        return Call("accounting", "IInvoiceCommands", "CreateDraftAsync",
                    R"({"customerId":")" + org + R"(","issued":")" + today +
                        R"(","lines":[{"id":"1","description":"d","quantity":)" + quantity + R"(,"unitPrice":)" + price +
                        R"(}],"due":null})");
    };
    const auto charges = [&](const std::string& qty, const std::string& rate) {
        Z::ChargeLineInput line{.ChargeCodeId = code, .Description = "Drayage", .Qty = FirstFigure, .Rate = SecondFigure};
        return WithFigures("[" + Wire(line) + "]", qty, rate);
    };
    const auto order = [&](const std::string& qty, const std::string& rate) {
        return Call("ziverur", "IOrderCommands", "SaveAsync",
                    R"({"save":{"order":)" + Wire(First<Z::Order>("order")) + R"(,"charges":)" + charges(qty, rate) +
                        R"(,"removedTrips":[],"raisedTrips":[],"editedTrips":[]}})");
    };
    const auto quote = [&](const std::string& qty, const std::string& rate) {
        return Call("ziverur", "IQuoteCommands", "SaveAsync",
                    R"({"save":{"quote":)" + Wire(First<Z::Quote>("quote")) + R"(,"create":false,"containers":[],"charges":)" +
                        charges(qty, rate) + "}}");
    };
    // Takes a second figure it does not use, so that it fits the same function type as the
    // commands with two. The equipment and tariff functions do likewise.
    const auto container = [&](const std::string& perDiem, const std::string&) {
        auto box = First<Z::Container>("container");
        box.PerDiem = FirstFigure;
        return Call("ziverur", "IContainerCommands", "SaveAsync",
                    WithFigures(R"({"container":)" + Wire(box) + R"(,"create":false})", perDiem, "1"));
    };
    const auto equipment = [&](const std::string& rate, const std::string&) {
        auto unit = First<Z::EquipmentUnit>("equipment");
        unit.Rate = FirstFigure;
        return Call("ziverur", "IEquipmentCommands", "SaveAsync",
                    WithFigures(R"({"unit":)" + Wire(unit) + R"(,"create":false})", rate, "1"));
    };
    const auto tariff = store.Read([](InstallStore::Session& s) { return s.List("acc.tariff").front().first; });
    // The rate goes between quotes, as text and not as a JSON number, so it is read by the rate's
    // own parser.
    const auto rateText = [&](const std::string& rate, const std::string&) {
        return Call("accounting", "IRateCommands", "SaveNewVersionAsync",
                    R"({"tariffId":")" + tariff + R"(","from":null,"rateText":")" + rate + R"(","unit":"move"})");
    };
    // A way for a figure to reach the books, with a name for the failure messages and a function
    // that sends the call itself.
    struct Road {
        const char* Name;
        std::function<std::string(const std::string&, const std::string&)> Send;
        // Whether it takes two figures (the second placed as the first is).
        bool Two;
    };
    // The order of this list matters: the zero cases below take the order and the quote by their
    // places, 1 and 2. A new entry belongs at the end, or those places must change with it.
    const std::vector<Road> roads{{"an invoice draft", invoice, true},  {"an order's charges", order, true},
                                  {"a quote's charges", quote, true},   {"a container's per diem", container, false},
                                  {"an equipment rate", equipment, false}, {"a tariff's rate", rateText, false}};
    // 9,999 zeros and then a 1 after the point make 10,000 places. The value is not zero, but one
    // cut to fewer places would be.
    const std::string tenThousandPlaces = "0." + std::string(9999, '0') + "1";
    for (const auto& road : roads)
        for (const std::string& figure : std::vector<std::string>{"1e-400", "-1e-400", "1E-400", "1e-29", tenThousandPlaces}) {
            // A rate typed as text is written out in digits.
            if (std::string_view(road.Name) == "a tariff's rate" && figure.find_first_of("eE") != std::string::npos) continue;
            // The fine figure is tried as the quantity with 5 as the rate, and then as the rate
            // with a quantity of 1. Commands with one figure skip the second pair.
            for (const auto& [a, b] : {std::pair{figure, std::string("5")}, std::pair{std::string("1"), figure}}) {
                if (a == "1" && !road.Two) continue;
                const auto before = store.Generation();
                const auto reply = road.Send(a, b);
                const auto refusal = RefusalOf(reply);
                // Cut to 12 characters each, or the long figure would put 10,000 digits into every
                // failure message.
                const auto shown = road.Name + std::string(" with ") + a.substr(0, 12) + " and " + b.substr(0, 12);
                // The sentence must be the one about places. A figure silently read as 0 would get
                // a different refusal, or none, and fail here.
                EXPECT_NE(refusal.find("decimals the book keeps"), std::string::npos) << shown << ": " << reply.substr(0, 300);
                // The sentence may not quote the long figure whole, which alone is over 10,000
                // characters.
                EXPECT_LT(refusal.size(), 400u) << shown;
                EXPECT_EQ(store.Generation(), before) << shown << " kept something";
            }
        }

    // -0 is 0: a charge line's quantity must be above zero, and the charge rules say so.
    for (const std::string zero : {"-0", "-0.0", "-0e-0", "0e999999", "0"})
        for (const auto& road : {roads[1], roads[2]}) {
            const auto& [name, send, two] = road;
            const auto before = store.Generation();
            const auto reply = send(zero, "5");
            // The full sentence of the charge rules is expected. It shows that the figure was read
            // as plain 0 and got as far as those rules; 0e999999 has a huge exponent but is still
            // zero and must not be refused for its size.
            EXPECT_EQ(RefusalOf(reply), "Each charge needs a code, a quantity above zero, and a rate of zero or more.")
                << name << " with " << zero << ": " << reply.substr(0, 300);
            EXPECT_EQ(store.Generation(), before) << name << " with " << zero << " kept something";
        }
    // Where zero is a figure like any other it is kept as 0, never as -0.
    for (const std::string zero : {"-0", "-0.0", "-0e-0", "0e999999"}) {
        EXPECT_EQ(RefusalOf(container(zero, "")), "") << zero;
        // The first character of the stored value tells the two apart: "0" or "0.0" opens with a
        // zero, "-0" with a minus sign.
        EXPECT_EQ(First<Z::Container>("container").PerDiem.ToString().front(), '0') << zero;
    }
}

// A line within the books' places is taken however small it comes to, and a line kept with more places
// than the books keep (by a build before they were held to them) does not keep its order or quote from
// being saved again as it stands; changed, it is held to them.
TEST_F(InstallLimits, ALineKeptFinerThanTheBooksDoesNotBlockItsOrder) {
    // Kept for its Ref, which picks out this order's charges below. The copy is not sent; `save`
    // reads the order again each time.
    auto order = First<Z::Order>("order");
    const auto code = FirstKey("chargeCode");
    // Sends the given lines as the order's whole list of charges. The order is read from the store
    // for each call, so a second save carries the record as the first one left it.
    const auto save = [&](const std::vector<Z::ChargeLineInput>& lines) {
        std::string json = "[";
        for (const auto& line : lines)
            json += (json.size() > 1 ? "," : "") + Wire(line);
        return Call("ziverur", "IOrderCommands", "SaveAsync",
                    R"({"save":{"order":)" + Wire(First<Z::Order>("order")) + R"(,"charges":)" + json +
                        R"(],"removedTrips":[],"raisedTrips":[],"editedTrips":[]}})");
    };
    // The order's charges as the editor sends them back.
    const auto sentBack = [&] {
        // Built from the stored charges and not from what the test last sent, so it shows what was
        // really kept. The Id goes along with the other members, so a line goes back as the one
        // already stored; the lines the test adds itself carry none.
        std::vector<Z::ChargeLineInput> lines;
        for (const auto& [key, json] : store.Read([](InstallStore::Session& s) { return s.List("charge"); })) {
            const auto charge = vt::json::Deserialize<Z::Charge>(json, Z::ZiverurRelayJson().Options());
            // Quotes and bookings can own charges too, so both the kind of owner and its Ref must
            // match.
            if (charge.OwnerKind != Z::ChargeOwnerKind::Order || charge.OwnerRef != order.Ref) continue;
            lines.push_back(Z::ChargeLineInput{.Id = charge.Id, .ChargeCodeId = charge.ChargeCodeId,
                                               .Description = charge.Description, .Qty = charge.Qty, .Unit = charge.Unit,
                                               .Rate = charge.Rate, .Direction = charge.Direction, .PayeeId = charge.PayeeId,
                                               .Scope = charge.Scope, .ContainerLineId = charge.ContainerLineId,
                                               .Provenance = charge.Provenance});
        }
        return lines;
    };
    const auto tiny = vt::Decimal::ParseInvariant("0.001");
    // 0.001 at 1.00 comes to a tenth of a cent and must be taken. The save has to succeed for the
    // rest of the test to have a stored line to work on.
    ASSERT_EQ(RefusalOf(save({Z::ChargeLineInput{.ChargeCodeId = code, .Description = "Fuel", .Qty = tiny,
                                                 .Unit = "each", .Rate = vt::Decimal::ParseInvariant("1.00")}})),
              "");
    auto lines = sentBack();
    // Exactly one line, so what was sent is all the charges the order now has, whatever the demo
    // gave it.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].Qty, tiny);

    // The line is kept finer than the books keep, as an older build kept it.
    store.Write([&](InstallStore::Session& s) {
        // Goes straight to the store, past the relay, because the relay would refuse a quantity
        // with five places. The charge keeps its key, so the stored line is changed and no second
        // one is made.
        for (const auto& [key, json] : s.List("charge")) {
            auto charge = vt::json::Deserialize<Z::Charge>(json, Z::ZiverurRelayJson().Options());
            if (charge.OwnerRef != order.Ref) continue;
            charge.Qty = vt::Decimal::ParseInvariant("0.00001");
            s.Put("charge", key, Wire(charge));
        }
    });
    lines = sentBack();
    ASSERT_EQ(lines.size(), 1u);
    // A new line beside the old one, so the save has something to keep. The old line goes back
    // just as it is stored, 0.00001 and all, and must not stand in the way.
    lines.push_back(Z::ChargeLineInput{.ChargeCodeId = code, .Description = "Toll", .Qty = vt::Decimal(1), .Unit = "each",
                                       .Rate = vt::Decimal(12)});
    EXPECT_EQ(RefusalOf(save(lines)), "") << "the order cannot be saved past its kept line";
    lines = sentBack();
    // Both lines must be there, so the save neither dropped the old line nor passed over the new
    // one.
    ASSERT_EQ(lines.size(), 2u);
    for (auto& line : lines)
        if (line.Description == "Fuel") line.Rate = vt::Decimal(2);
    // Only the rate was changed, from 1.00 to 2, yet the refusal is about the quantity: once any
    // part of the line differs, the whole line is held to the books' places again.
    EXPECT_NE(RefusalOf(save(lines)).find("has a quantity of 0.00001, more than the 4 decimals the book keeps"),
              std::string::npos);
}

} // namespace
