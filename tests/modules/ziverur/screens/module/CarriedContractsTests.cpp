/*
 * Checks the JSON contracts carried with the module against the names that its pages and editors
 * rely on. Tables list what is needed from each file; the tests read and parse that file, gather
 * the names it holds into sets and report each needed name that is absent, together with the file.
 * A contract may hold more than the tables ask for, so a table changes when a page starts or stops
 * using a name. Further tests pin rules within single forms, such as which charges tabs offer
 * expense lines, and the last one checks the text helpers the pages share. Each test parses its
 * contracts anew, so the tests can run in any order.
 */
#include "ScreenFixture.h"

#include "Markup/Entity/MainViewContract.h"
#include "Markup/Entity/RecordFormContract.h"
#include "Ziverur/Presentation/OrdersPage.h"
#include "Ziverur/Presentation/PageHelpers.h"

#include "Application/Relay/RelayException.h"

#include "vt/exception.h"

#include <algorithm>
#include <filesystem>
#include <set>

namespace ziverur_tests {
namespace {

using Vantrel::Markup::MainViewContract;
using Vantrel::Ziverur::Presentation::ZiverurContracts;

// What a page names of its view contract: column or blade keys, figures, pair labels the adapter answers,
// section titles and blade actions.
struct ViewNeeds {
    std::string File;
    // A key counts as present whether it belongs to a column or to a pair in the blade.
    std::vector<std::string> Keys;
    std::vector<std::string> Derived;
    // Matched by label, exactly as written in the contract, so rewording a label there breaks the
    // pair here.
    std::vector<std::string> Pairs;
    std::vector<std::string> Sections;
    std::vector<std::string> Actions;
};

// Built on the first call and then handed out by reference. Five of the six members have the same
// type, so an entry whose lists are in the wrong order still compiles; they must follow the
// struct: keys, figures, pairs, sections, actions. Empty braces hold a place, as in the lanes
// entry, which names no pairs and no sections.
const std::vector<ViewNeeds>& Needs() {
    static const std::vector<ViewNeeds> needs = {
        {"orders.view.json",
         {"wo", "statusCell", "ctrCell", "customer", "tripCell", "driverCell", "valueCell"},
         {"tripsWithoutDriver", "chargesTotal"},
         {"From booking", "Lane", "Last changed", "Charge items", "Value", "Not yet invoiced"},
         {"Containers", "Trips"},
         {"edit", "action-1", "delete"}},
        {"zones.view.json",
         {"id", "name", "kind", "codes", "lanes", "basis", "since", "n", "spans", "linked", "created"},
         {"heldCodes", "overlapping"},
         {"Kind", "Counties"},
         {"Postal codes"},
         {"edit", "action-1", "delete"}},
        {"bookings.view.json",
         {"ref", "statusCell", "customer", "custRefCell", "ctrCell", "laneCell", "valueCell", "ssl", "vessel", "mbl",
          "eta", "changedAt", "invoiceWhen"},
         {"bookingContainers", "sharedRefs"},
         {"Lane", "Value", "Containers", "From quote", "Charge items", "Numbers advised", "Not yet invoiced",
          "Customer reference"},
         {},
         {"edit", "action-1", "delete"}},
        {"containers.view.json",
         {"num", "statusCell", "size", "ssl", "customer", "terminal", "lfdCell", "mbl", "consigneeId", "status", "lfd",
          "chassis"},
         {"atOrPastLfd", "exposure"},
         {"Per diem", "Genset", "Last changed"},
         {"Orders"},
         {"edit", "action-1", "delete"}},
        {"equipment.view.json",
         {"num", "kind", "pool", "status", "statusCell", "since", "insp", "days", "rate", "where"},
         {"offHireDue", "onHirePerDay"},
         {},
         {"Under container"},
         {"edit", "action-1", "delete"}},
        {"billing.view.json",
         {"charge", "description", "chargeCodeId", "ownerRef", "scope", "containerLineId", "direction", "state",
          "invoiceId", "amount", "basis"},
         {"pending", "selected", "sum"},
         {"Code", "Quantity", "Provenance"},
         {},
         {"edit"}},
        {"drivers.view.json",
         {"name", "hours", "subCell", "cdl", "domicile", "cap", "offDutyOn", "insurance", "first", "last", "registered",
          "status", "contactId", "tax", "twic", "endorse", "settle", "insurer", "insuranceExpiry"},
         {"subcontracted", "payroll"},
         {"Trading name", "Roles", "Full name", "Subcontracted", "Vendor role"},
         {"Trips", "Address"},
         {"edit", "action-1", "action-2", "delete"}},
        {"rates.view.json",
         {"id", "origin", "dest", "price", "svc", "charge", "kind", "party", "from", "rank", "tariff", "tariff.dir",
          "price.basis"},
         {"tariffs", "countInKind"},
         {"Kind", "Service", "Move", "Rank", "Price", "Effective"},
         {},
         {"edit", "delete"}},
        {"tariffs.view.json",
         {"id", "kind", "party", "status", "effective", "rates", "market", "dir", "note", "changedAt"},
         {"standard", "rates"},
         {"Party", "Effective"},
         {"Rates"},
         {"edit", "action-1", "delete"}},
        {"lanes.view.json",
         {"id", "name", "originTerminalId", "destRef", "svcCell", "miles", "rateCell", "locode", "destIsCell",
          "destKind"},
         {"terminalToTerminal", "unpriced"},
         {},
         {},
         {"edit", "action-1", "delete"}},
        {"shipping-lines.view.json",
         {"name", "scac", "registered", "deskContactId", "termCell", "statusCell", "tax", "status",
          "organizationId"},
         {"terminalLinks"},
         {"Roles", "Terminals linked", "Phone", "Email"},
         {},
         {"edit", "action-1", "delete"}},
        {"quotes.view.json",
         {"ref", "kindCell", "statusCell", "ctrCell", "customer", "laneCell", "valid", "valueCell", "kind", "status",
          "customerId", "changedAt"},
         {"priceSheets", "quotes", "containersQuoted"},
         {"Lane", "Charge items", "Value", "Not yet invoiced"},
         {},
         {"edit", "action-1", "delete"}},
        {"yard.view.json",
         {"id", "name", "place", "blocks", "positions", "occupied", "changedAt"},
         {"positions", "occupied"},
         {},
         {"Blocks"},
         {"edit", "action-1", "delete"}},
    };
    return needs;
}

// What an editor names of its form contract: field keys, read-only fields by label, collection tabs
// with the columns it fills, and parties tabs with their roles.
struct FormNeeds {
    std::string File;
    std::vector<std::string> Keys;
    std::vector<std::string> ReadOnlyLabels;
    // Each entry is a tab's label followed by the keys of the columns that tab must have.
    std::vector<std::pair<std::string, std::vector<std::string>>> Collections;
    // Each entry is a tab's label followed by the keys of the roles that tab must offer.
    std::vector<std::pair<std::string, std::vector<std::string>>> Parties;
};

// The order of the braces carries the meaning here too: keys, read-only labels, collections,
// parties. Containers and equipment are not in this table; their forms are checked in the later
// test that also fixes the control of each field, while yard and quotes appear in both.
const std::vector<FormNeeds>& EditorNeeds() {
    static const std::vector<FormNeeds> needs = {
        {"zones.form.json", {"name", "basis", "effFrom", "reason", "codes"}, {}, {}, {}},
        {"orders.form.json",
         {"wo", "bookingRef", "customerId", "containerLine1Id", "containerLine2Id", "lane", "chassisUnitId"},
         {},
         {{"Trips", {"seq", "type", "route", "window", "driverId", "status"}},
          {"Charges", {"chargeCode", "description", "qty", "unit", "rate", "amount", "direction", "payeeId"}}},
         {{"Parties", {"customer", "consignee", "billTo"}}}},
        {"bookings.form.json",
         {"ref", "custRef", "customerId", "lane", "invoiceWhen", "sslId", "vessel", "mbl", "eta"},
         {"From quote"},
         {{"Containers", {"size", "containerNumber", "status", "onOrder"}},
          {"Orders", {"wo", "containers", "currentTrip", "status"}},
          {"Charges", {"chargeCode", "description", "qty", "unit", "rate", "amount", "direction"}}},
         {{"Parties", {"customer", "ssl", "billTo", "notify"}}}},
        {"drivers.form.json",
         {"organizationId", "contactId", "domicile", "endorse", "sub", "insuranceExpiry", "first", "last", "name", "cdl",
          "twic", "cap", "settle", "insurer"},
         {"Phone", "Mobile", "Email", "Tax ID"},
         {},
         {}},
        {"yard.form.json", {"name", "place"}, {}, {{"Blocks", {"block", "positions", "holds", "positionIds"}}}, {}},
        {"rates.form.json",
         {"id", "tariff", "charge", "from", "to", "origin.type", "origin.port", "origin.facility", "origin.zone",
          "origin.site", "dest.type", "dest.port", "dest.facility", "dest.zone", "dest.site", "return.type",
          "return.facility", "return.port", "price.basis", "price.flat", "price.perMile", "price.minimum",
          "price.scale"},
         {"Rate kind", "Receipt type", "Delivery type", "Port", "Empty goes"},
         {},
         {}},
        {"tariffs.form.json",
         {"id", "dir", "party", "market", "from", "to", "note"},
         {"Kind", "Tariff"},
         {{"Rates", {"id", "pair", "price", "from"}}},
         {}},
        {"shipping-lines.form.json", {"organizationId", "scac", "deskContactId", "perDiem.freeDays"}, {"Phone", "Email"},
         {{"Per diem", {"sizeGroup", "fromDay", "toDay", "dailyRate"}}, {"Terminals", {"name", "firms", "port"}}}, {}},
        {"lanes.form.json", {"id", "name", "miles", "originTerminalId", "locode", "destKind", "destRef"},
         {"Service type", "Port"}, {}, {}},
        {"quotes.form.json",
         {"ref", "custRef", "kind", "customerId", "lane", "size", "valid", "ctrs"},
         {},
         {{"Containers", {"size", "qty", "note"}},
          {"Charges", {"chargeCode", "description", "qty", "unit", "rate", "amount", "direction"}}},
         {{"Parties", {"customer", "billTo"}}}},
    };
    return needs;
}

// Lists the names directly inside the carried folder, without descending into subfolders. The set
// gives them a fixed order, which directory iteration does not promise, so failures come out in
// the same order on each run. A missing folder makes the iterator throw, which fails the test
// instead of yielding an empty list.
std::set<std::string> Shipped() {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(ZIVERUR_CARRIED_DIR) + "/contracts/ziverur"))
        names.insert(entry.path().filename().string());
    return names;
}

// Adds nothing to ScreenTest; it gives these tests a suite name of their own.
class CarriedContracts : public ScreenTest {};

TEST_F(CarriedContracts, EveryShippedViewContractIsInTheManifestAndParsesWithoutProblems) {
    const auto& manifest = ZiverurContracts::Manifest();
    // The exact size is pinned, so adding or dropping a contract means changing this number along
    // with the manifest.
    EXPECT_EQ(manifest.size(), 35u);
    for (const auto& name : Shipped()) {
        // Runs before the skip below, so form contracts and the map's contract must be in the
        // manifest as well, even though they are not parsed here.
        EXPECT_NE(std::find(manifest.begin(), manifest.end(), name), manifest.end()) << name;
        // The map's contract has a shape of its own, checked by the map contract's tests.
        if (!name.ends_with(".view.json") || name == "map.view.json") continue;
        auto contract = MainViewContract::Parse(std::optional<std::string>(Contracts().Read(name)));
        // Only the first problem is printed, so a broken contract may need several runs to mend.
        EXPECT_TRUE(contract->Problems.empty()) << name << ": " << (contract->Problems.empty() ? "" : contract->Problems[0]);
    }
}

// The checks on the names use EXPECT, so one run reports each missing name in each file instead of
// stopping at the first.
TEST_F(CarriedContracts, EachViewContractHoldsEveryKeyItsPageNames) {
    for (const auto& need : Needs()) {
        auto contract = MainViewContract::Parse(std::optional<std::string>(Contracts().Read(need.File)));
        // Filled from two places, the columns and the keyed pairs of the blade, because a page
        // asks for both kinds of value by key.
        std::set<std::string> keys;
        for (const auto& column : contract->Columns)
            keys.insert(column.Key);
        // Pairs from different sections go into one set. A label such as "Lane" may therefore move
        // to another section without failing here.
        std::set<std::string> pairs, sections, actions;
        for (const auto& section : contract->Blade.Sections) {
            sections.insert(section.Label);
            for (const auto& pair : section.Fields) {
                pairs.insert(pair.Label);
                // A pair may have a label and no key. It then counts only among the pairs, where
                // the adapter answers it by label.
                if (pair.Key) keys.insert(*pair.Key);
            }
        }
        for (const auto& action : contract->Blade.Actions)
            actions.insert(action.Name);
        for (const auto& key : need.Keys)
            EXPECT_TRUE(keys.count(key)) << need.File << " lacks the key " << key;
        for (const auto& name : need.Derived)
            EXPECT_TRUE(contract->Derived.ContainsKey(name)) << need.File << " lacks the figure " << name;
        for (const auto& label : need.Pairs)
            EXPECT_TRUE(pairs.count(label)) << need.File << " lacks the pair " << label;
        for (const auto& label : need.Sections)
            EXPECT_TRUE(sections.count(label)) << need.File << " lacks the section " << label;
        for (const auto& name : need.Actions)
            EXPECT_TRUE(actions.count(name)) << need.File << " lacks the action " << name;
    }
}

TEST_F(CarriedContracts, EachFormContractParsesAndHoldsEveryKeyItsEditorNames) {
    using Vantrel::Markup::RecordFormContract;
    for (const auto& need : EditorNeeds()) {
        auto contract = RecordFormContract::Parse(std::optional<std::string>(Contracts().Read(need.File)));
        // Comparing with an empty list, rather than testing for emptiness, makes a failure print
        // the problems themselves.
        EXPECT_EQ(contract->Problems, std::vector<std::string>{}) << need.File;
        std::set<std::string> keys, readOnly;
        for (const auto* field : contract->Fields()) {
            // A field may lack a key, so read-only fields are also gathered by label. A read-only
            // field that has a key goes into both sets.
            if (field->Key) keys.insert(*field->Key);
            if (field->Control == "ReadOnly") readOnly.insert(field->Label);
        }
        for (const auto& key : need.Keys)
            EXPECT_TRUE(keys.count(key)) << need.File << " lacks the field " << key;
        for (const auto& label : need.ReadOnlyLabels)
            EXPECT_TRUE(readOnly.count(label)) << need.File << " lacks the read-only field " << label;
        // Returns the first tab with that label, or null when there is none. The pointer refers
        // into the contract's own list, so it is good only while this contract is alive.
        auto tab = [&](const std::string& label) -> const Vantrel::Markup::RecordFormTab* {
            for (const auto& candidate : contract->Tabs)
                if (candidate.Label == label) return &candidate;
            return nullptr;
        };
        for (const auto& [label, columns] : need.Collections) {
            const auto* found = tab(label);
            // ASSERT because the collection is read right after. It ends the whole test, so the
            // files further down the table are not checked until this tab is there.
            ASSERT_TRUE(found && found->Collection) << need.File << " lacks the collection tab " << label;
            std::set<std::string> present;
            for (const auto& column : found->Collection->Columns)
                present.insert(column.Key);
            for (const auto& column : columns)
                EXPECT_TRUE(present.count(column)) << need.File << " " << label << " lacks the column " << column;
        }
        for (const auto& [label, roles] : need.Parties) {
            const auto* found = tab(label);
            // The label alone is not enough: a tab named "Parties" that holds no parties part
            // fails here as well.
            ASSERT_TRUE(found && found->Parties) << need.File << " lacks the parties tab " << label;
            std::set<std::string> present;
            for (const auto& role : found->Parties->Roles)
                present.insert(role.Key);
            for (const auto& role : roles)
                EXPECT_TRUE(present.count(role)) << need.File << " " << label << " lacks the role " << role;
        }
    }
}

// Ties two columns of one tab together. In the orders form payeeId can be edited and the
// directions include "expense"; in the quote and booking forms neither holds. "income" has to be
// offered in all three.
TEST_F(CarriedContracts, AChargesTabOffersExpenseLinesOnlyWhereItAsksWhomTheyPay) {
    using Vantrel::Markup::RecordFormContract;
    // The order's charges name a payee; the quote's and the booking's are billed to the customer.
    const std::pair<const char*, bool> forms[] = {
        {"orders.form.json", true}, {"quotes.form.json", false}, {"bookings.form.json", false}};
    for (const auto& [file, expenses] : forms) {
        SCOPED_TRACE(file);
        auto contract = RecordFormContract::Parse(std::optional<std::string>(Contracts().Read(file)));
        const Vantrel::Markup::RecordFormTab* charges = nullptr;
        for (const auto& tab : contract->Tabs)
            if (tab.Label == "Charges") charges = &tab;
        ASSERT_TRUE(charges && charges->Collection);
        bool payee = false;
        std::vector<std::string> directions;
        for (const auto& column : charges->Collection->Columns) {
            // The column's presence is not enough: it counts as a payee only when it can be
            // edited, since the user has to be able to pick one.
            if (column.Key == "payeeId") payee = column.Edit.has_value();
            // Options that are not a literal list leave directions empty. Each step of the
            // condition is checked before the next is read, because the edit, its options and the
            // literal list may each be absent.
            if (column.Key == "direction" && column.Edit && column.Edit->Options && column.Edit->Options->Literal)
                directions = *column.Edit->Options->Literal;
        }
        const bool offersExpense = std::ranges::find(directions, "expense") != directions.end();
        EXPECT_EQ(payee, expenses);
        EXPECT_EQ(offersExpense, expenses) << "an expense line is offered only beside a payee to pick";
        // Keeps an empty list from passing. Without this check, a quote form whose directions
        // could not be read would look like one that rightly offers no expense.
        EXPECT_NE(std::ranges::find(directions, "income"), directions.end());
    }
}

// What an editor names of its form contract: field keys with the control each must be.
struct FormFields {
    std::string File;
    // The field's key, then the name of its control as the contract writes it, such as
    // "DatePicker".
    std::vector<std::pair<std::string, std::string>> Fields;
};

// Goes further than a check for presence: a field that is there but has another control fails too.
// For instance, "lfd" in the containers form has to be a DatePicker, and a TextBox with the same
// key would not do.
TEST_F(CarriedContracts, EachFormContractParsesAndHoldsEveryFieldItsEditorNames) {
    const std::vector<FormFields> needs = {
        {"containers.form.json",
         {{"num", "TextBox"}, {"size", "ComboBox"}, {"ssl", "ComboBox"}, {"mbl", "TextBox"}, {"consigneeId", "ReadOnly"},
          {"terminal", "ComboBox"}, {"lfd", "DatePicker"}, {"returnBy", "DatePicker"}, {"perdiem", "TextBox"},
          {"chassisUnitId", "ComboBox"}, {"gensetUnitId", "ComboBox"}}},
        {"equipment.form.json",
         {{"num", "TextBox"}, {"kind", "ComboBox"}, {"pool", "ComboBox"}, {"since", "DatePicker"}, {"days", "TextBox"},
          {"rate", "TextBox"}, {"insp", "DatePicker"}, {"returnBy", "DatePicker"}, {"where", "TextBox"}}},
        {"yard.form.json", {{"name", "TextBox"}, {"place", "ComboBox"}}},
        {"quotes.form.json",
         {{"ref", "TextBox"}, {"custRef", "TextBox"}, {"kind", "ComboBox"}, {"customerId", "ComboBox"},
          {"lane", "ComboBox"}, {"size", "ComboBox"}, {"valid", "DatePicker"}, {"ctrs", "TextBox"}}},
    };
    for (const auto& need : needs) {
        auto contract = Vantrel::Markup::RecordFormContract::Parse(
            std::optional<std::string>(Contracts().Read(need.File)));
        EXPECT_TRUE(contract->Problems.empty()) << need.File << ": " << (contract->Problems.empty() ? "" : contract->Problems[0]);
        for (const auto& [key, control] : need.Fields) {
            // Held in a local so that the begin, the end and the found position all belong to the
            // same list.
            const auto fields = contract->Fields();
            // The key is optional, and an empty one equals no text, so fields without a key are
            // passed over without a separate test.
            auto found = std::find_if(fields.begin(), fields.end(), [&](const auto* f) { return f->Key == key; });
            // ASSERT because the position is dereferenced on the next line, which the end of the
            // list does not allow.
            ASSERT_NE(found, fields.end()) << need.File << " lacks the field " << key;
            EXPECT_EQ((*found)->Control, control) << need.File << ": " << key;
        }
    }
}

TEST_F(CarriedContracts, TheQuoteFormMovesThroughEveryStatusAndGatesItsContainers) {
    auto contract = Vantrel::Markup::RecordFormContract::Parse(
        std::optional<std::string>(Contracts().Read("quotes.form.json")));
    ASSERT_TRUE(contract->HeaderStatus);
    std::set<std::string> states;
    // A status counts only if it has an entry of its own in the transitions. Being named as the
    // target of a move from another status is not enough.
    for (const auto& [state, moves] : contract->HeaderStatus->Transitions)
        states.insert(state);
    // The sets must be equal, so a status that was added or renamed fails just as a missing one
    // does.
    EXPECT_EQ(states, (std::set<std::string>{"Draft", "Sent", "Accepted", "Expired", "Converted"}));
    for (const auto& tab : contract->Tabs)
        if (tab.Label == "Containers") {
            // Guards the read of RefusalRule below. That the form has a "Containers" collection
            // tab at all is checked through EditorNeeds.
            ASSERT_TRUE(tab.Collection);
            EXPECT_TRUE(tab.Collection->RefusalRule) << "a price sheet refuses container lines by this rule";
        }
}

TEST_F(CarriedContracts, TheRateFormHoldsItsSectionsAndASublineForEachDirection) {
    auto contract = Vantrel::Markup::RecordFormContract::Parse(
        std::optional<std::string>(Contracts().Read("rates.form.json")));
    // Gathered over all the tabs, so a section may move from one tab to another without failing
    // here.
    std::set<std::string> sections;
    for (const auto& tab : contract->Tabs)
        for (const auto& section : tab.Sections)
            sections.insert(section.Label);
    for (const char* section : {"Charge", "Origin", "Destination", "Return"})
        EXPECT_TRUE(sections.count(section)) << section;
    // Looks up a keyed text by file, group and direction, and needs an entry for "Income" as well
    // as for "Cost".
    for (const char* direction : {"Income", "Cost"})
        EXPECT_TRUE(Contracts().Keyed("rates.form.json", "subline", direction)) << direction;
}

// The expected texts are exact, so the output must not follow the regional settings of the
// machine. A missing date gives an em dash, and the day text has no leading zero: 5 March 2026
// reads "5 Mar 2026", while the record form of the same day is "2026-03-05".
TEST_F(CarriedContracts, TheHelpersFormatWithTheInvariantCulture) {
    using namespace Vantrel::Ziverur::Presentation;
    EXPECT_EQ(RecordDates::Of(std::nullopt), "\u2014");
    EXPECT_EQ(RecordDates::Of(vt::DateOnly(2026, 3, 5)), "2026-03-05");
    EXPECT_EQ(DayText(vt::DateOnly(2026, 3, 5)), "5 Mar 2026");
    // Three decimals go in and two come out, with the thousands grouped: 1234567.891 becomes
    // 1,234,567.89.
    EXPECT_EQ(Money(vt::Decimal::Parse("1234567.891")), "1,234,567.89");
    EXPECT_EQ(Count(12345), "12,345");
    Vantrel::Application::Relay::RelayUnreachableException relayFailure({.Code = "unreachable", .Message = "No answer."});
    // The helper takes an exception pointer and gives back the message alone, without the code
    // "unreachable". The next check shows that an ordinary exception is treated the same way and
    // also yields its own message.
    EXPECT_EQ(Unreachable::Sentence(std::make_exception_ptr(relayFailure)), "No answer.");
    EXPECT_EQ(Unreachable::Sentence(std::make_exception_ptr(vt::InvalidOperationException("Plain."))), "Plain.");
    // Only the tail is compared, because the folder in front of it can differ from one machine to
    // another.
    EXPECT_TRUE(ZiverurContent::PathOf("ziverur.shell.json").ends_with("/ziverur/ziverur.shell.json"));
}

} // namespace
} // namespace ziverur_tests
