/*
 * Opens record editors over a recording relay, spoils one value in each, saves, and checks that
 * the page refuses on its own without sending a save. Cases() is the table and the single test at
 * the end is the loop that runs it, so a new rule usually needs only a new entry. A case takes one
 * of two paths: a refused form field, which is then mended, or a refused cell in a collection tab.
 * The small helpers above the fixture fill fields and tabs through the page's form, and the relay
 * is replaced before each page is opened so that calls are counted per case.
 */
#include "ScreenFixture.h"

#include "Ziverur/Application/DriverCommandsRelayClient.h"
#include "Ziverur/Application/DriverQueriesRelayClient.h"
#include "Ziverur/Application/EquipmentCommandsRelayClient.h"
#include "Ziverur/Application/EquipmentQueriesRelayClient.h"
#include "Ziverur/Application/LaneCommandsRelayClient.h"
#include "Ziverur/Application/LaneQueriesRelayClient.h"
#include "Ziverur/Application/OrderCommandsRelayClient.h"
#include "Ziverur/Application/OrderQueriesRelayClient.h"
#include "Ziverur/Application/OrderTransitionsRelayClient.h"
#include "Ziverur/Application/QuoteCommandsRelayClient.h"
#include "Ziverur/Application/QuoteQueriesRelayClient.h"
#include "Ziverur/Application/QuoteTransitionsRelayClient.h"
#include "Ziverur/Application/RateCommandsRelayClient.h"
#include "Ziverur/Application/RateQueriesRelayClient.h"
#include "Ziverur/Application/ShippingLineCommandsRelayClient.h"
#include "Ziverur/Application/ShippingLineQueriesRelayClient.h"
#include "Ziverur/Application/YardCommandsRelayClient.h"
#include "Ziverur/Application/YardQueriesRelayClient.h"
#include "Ziverur/Presentation/DriverEditorPage.h"
#include "Ziverur/Presentation/EquipmentEditorPage.h"
#include "Ziverur/Presentation/LaneEditorPage.h"
#include "Ziverur/Presentation/OrderEditorPage.h"
#include "Ziverur/Presentation/QuoteEditorPage.h"
#include "Ziverur/Presentation/RateEditorPage.h"
#include "Ziverur/Presentation/ShippingLineEditorPage.h"
#include "Ziverur/Presentation/YardEditorPage.h"

#include "Markup/Entity/CollectionTab.h"
#include "Markup/Entity/ScaleTable.h"

#include "Toolkit/Controls/ComboBox.h"
#include "Toolkit/Controls/TextBox.h"
#include "Toolkit/Core/TextBlock.h"

#include <functional>

namespace ziverur_tests {
namespace {

using namespace Vantrel::Ziverur::Application;
using namespace Vantrel::Ziverur::Presentation;
using Vantrel::Markup::CollectionTab;
using Vantrel::Markup::RecordEditorPage;
using Row = CollectionTab::Row;

using Page = std::shared_ptr<RecordEditorPage>;

// Sets a text box found by its form key. The ASSERT needs a void function and returns from this
// helper only, so after a wrong key the calling test records a fatal failure but carries on with
// its next statement.
void Type(RecordEditorPage& page, const std::string& key, const std::string& text) {
    auto box = page.Form()->Field<Vantrel::TextBox>(key);
    ASSERT_TRUE(box) << key;
    box->SetText(text);
}

// Selects a combo item by the text it shows and turns its position into the index the box wants.
// If a text occurs twice, the first one is taken. An unknown text fails here and leaves the
// selection as it was.
void Pick(RecordEditorPage& page, const std::string& key, const std::string& item) {
    auto box = page.Form()->Field<Vantrel::ComboBox>(key);
    ASSERT_TRUE(box) << key;
    const auto& items = box->Items();
    const auto found = std::find(items.begin(), items.end(), item);
    ASSERT_NE(found, items.end()) << key << " " << item;
    box->SetSelectedIndex(static_cast<int32_t>(found - items.begin()));
}

// Replaces the rows of the collection tab with this label, then raises Changed by hand so that
// listeners on the collection hear of the new rows before the save.
void Rows(RecordEditorPage& page, const std::string& tab, const std::vector<Row>& rows) {
    auto collection = page.Form()->Collection(tab);
    ASSERT_TRUE(collection) << tab;
    collection->Show(rows);
    collection->Changed.Raise();
}

// Fills a two-size container scale in which 20GP is fixed at 300.00 and only the 40GP amount
// varies. An empty amount gives the refused scale, and 450.00 gives the mended one.
void Scale(RecordEditorPage& page, const std::string& amount) {
    Pick(page, "price.basis", "Container scale");
    auto table = page.Form()->Field<Vantrel::Markup::ScaleTable>("price.scale");
    ASSERT_TRUE(table);
    table->SetValue(std::vector<Vantrel::Markup::ScaleEntry>{{"20GP", "300.00"}, {"40GP", amount}});
}

// The three quote cases share this opener. Its clients are built on the relay passed in, so what
// the page sends is recorded there.
Page NewQuote(RecordingRelay& relay) {
    return QuoteEditorPage::Create(std::make_shared<QuoteQueriesRelayClient>(relay.Client), std::nullopt, nullptr,
                                   std::make_shared<QuoteTransitionsRelayClient>(relay.Client),
                                   std::make_shared<QuoteCommandsRelayClient>(relay.Client), Contracts());
}

Page NewOrder(RecordingRelay& relay) {
    return OrderEditorPage::Create(std::make_shared<OrderQueriesRelayClient>(relay.Client), std::nullopt, std::nullopt,
                                   nullptr, std::make_shared<OrderCommandsRelayClient>(relay.Client),
                                   std::make_shared<OrderTransitionsRelayClient>(relay.Client), Contracts());
}

Page NewShippingLine(RecordingRelay& relay) {
    return ShippingLineEditorPage::Create(std::make_shared<ShippingLineQueriesRelayClient>(relay.Client), std::nullopt,
                                          std::make_shared<ShippingLineCommandsRelayClient>(relay.Client), Contracts());
}

// Each editor's own rules, refused before anything is sent: the field (or the line's cell) that is wrong
// carries the sentence, and the footer says it too.
class EditorRefusalMarksTest : public ScreenTest {
protected:
    // One refusal from start to end: open a page, spoil it, save, then look for the sentence at
    // the place given by key, tab and row. The members are filled by position in Cases(), so their
    // order here must match the order of the entries there.
    struct Case {
        std::string name;
        std::function<Page(RecordingRelay&)> open;
        std::function<void(RecordEditorPage&)> spoil;
        // A field's key, or a collection tab's label with the row and the column of the marked cell.
        std::string key;
        // Empty means that key names a form field. Otherwise key names a column of this tab, and
        // the test takes the cell path.
        std::string tab;
        // Counted from zero, so 1 is the second row. It is read only when tab is set.
        int32_t row = 0;
        std::string sentence;
        // Called only for field cases. The tab cases pass nullptr, and invoking that empty
        // function would throw, so a new field case must supply a mend.
        std::function<void(RecordEditorPage&)> mend;
    };

    // Builds the table afresh and returns it by value. The lambdas that need the charge rows
    // capture them by copy, because these locals are gone by the time the test runs the lambdas.
    static std::vector<Case> Cases() {
        // The first row is sound and the second has a quantity of 0, so the expected mark is row
        // 1. A mark that simply fell on the first row would fail the case.
        const std::vector<Row> badCharge = {
            Row{{"chargeCode", "DRAY"}, {"_codeId", "CC-1"}, {"qty", "1"}, {"rate", "100"}},
            Row{{"chargeCode", "DRAY"}, {"_codeId", "CC-1"}, {"qty", "0"}, {"rate", "100"}}};
        // The sound first row for the expense cases. The faulty line is pushed after it and so
        // lands at row 1.
        const std::vector<Row> goodCharge = {
            Row{{"chargeCode", "DRAY"}, {"_codeId", "CC-1"}, {"qty", "1"}, {"rate", "100"}}};
        // Shared by an order case and a quote case, so both editors must word this refusal
        // identically.
        const std::string chargeSentence =
            "Each charge needs a code, a quantity above zero, and a rate of zero or more.";
        // The driver entry types two spaces as the first name, so a text of blanks alone has to
        // count as missing.
        return {
            {"driver without a first name",
             [](RecordingRelay& relay) -> Page {
                 return DriverEditorPage::Create(std::make_shared<DriverQueriesRelayClient>(relay.Client), std::nullopt,
                                                 false, std::make_shared<DriverCommandsRelayClient>(relay.Client),
                                                 Contracts());
             },
             [](RecordEditorPage& page) { Type(page, "first", "  "); }, "first", "", 0,
             DriverEditorPage::NeedsFirstName, [](RecordEditorPage& page) { Type(page, "first", "Jane"); }},
            {"equipment with a per diem that is no amount",
             [](RecordingRelay& relay) -> Page {
                 return EquipmentEditorPage::Create(std::make_shared<EquipmentQueriesRelayClient>(relay.Client),
                                                    std::nullopt,
                                                    std::make_shared<EquipmentCommandsRelayClient>(relay.Client),
                                                    Contracts());
             },
             [](RecordEditorPage& page) {
                 // The number is filled in so that the rate is the only thing left to refuse: the
                 // test compares the whole map of refused fields and accepts no second entry.
                 Type(page, "num", "ABCU1234567");
                 Type(page, "rate", "-5");
             },
             "rate", "", 0, EquipmentEditorPage::PerDiemRefusal,
             [](RecordEditorPage& page) { Type(page, "rate", "12.50"); }},
            {"lane with a fractional distance",
             [](RecordingRelay& relay) -> Page {
                 // Distances are whole miles: 12.5 is refused, and 13 clears the mark.
                 return LaneEditorPage::Create(std::make_shared<LaneQueriesRelayClient>(relay.Client), std::nullopt,
                                               std::make_shared<LaneCommandsRelayClient>(relay.Client), Contracts());
             },
             [](RecordEditorPage& page) { Type(page, "miles", "12.5"); }, "miles", "", 0,
             LaneEditorPage::MilesRefusal, [](RecordEditorPage& page) { Type(page, "miles", "13"); }},
            {"rate whose scale has a size without an amount",
             [](RecordingRelay& relay) -> Page {
                 return RateEditorPage::Create(std::make_shared<RateQueriesRelayClient>(relay.Client), std::nullopt,
                                               std::nullopt, std::make_shared<RateCommandsRelayClient>(relay.Client),
                                               Contracts());
             },
             [](RecordEditorPage& page) { Scale(page, ""); }, "price.scale", "", 0, RateEditorPage::ScaleRefusal,
             [](RecordEditorPage& page) { Scale(page, "450.00"); }},
            {"shipping line with free days that are no number",
             NewShippingLine,
             [](RecordEditorPage& page) { Type(page, "perDiem.freeDays", "ten"); }, "perDiem.freeDays", "", 0,
             "Free days are a whole number of days, zero or more.",
             [](RecordEditorPage& page) { Type(page, "perDiem.freeDays", "4"); }},
            {"shipping line whose second tier has no daily rate",
             NewShippingLine,
             [](RecordEditorPage& page) {
                 // Both tiers leave toDay empty and the mark is still expected on the daily rate
                 // of row 1, so an open last day is no reason for refusal.
                 Rows(page, "Per diem",
                      {Row{{"sizeGroup", "20GP"}, {"fromDay", "1"}, {"toDay", ""}, {"dailyRate", "90"}},
                       Row{{"sizeGroup", "40GP"}, {"fromDay", "1"}, {"toDay", ""}, {"dailyRate", ""}}});
             },
             "dailyRate", "Per diem", 1,
             "Each tier needs a size, a first day of 1 or more, a last day on or after it, and a daily rate of "
             "zero or more.",
             nullptr},
            {"yard whose block repeats",
             [](RecordingRelay& relay) -> Page {
                 return YardEditorPage::Create(std::make_shared<YardQueriesRelayClient>(relay.Client), std::nullopt,
                                               std::make_shared<YardCommandsRelayClient>(relay.Client), Contracts());
             },
             [](RecordEditorPage& page) {
                 Type(page, "name", "Harbour yard");
                 // Block A stands at rows 0 and 2. The repeat is what gets marked, so the expected
                 // row is 2 and not the first A.
                 Rows(page, YardEditorPage::BlocksTab,
                      {Row{{"block", "A"}, {"positions", "28"}}, Row{{"block", "B"}, {"positions", "12"}},
                       Row{{"block", "A"}, {"positions", "4"}}});
             },
             "block", YardEditorPage::BlocksTab, 2, YardEditorPage::BlockRefusal, nullptr},
            {"order whose second charge has no quantity",
             NewOrder,
             [badCharge](RecordEditorPage& page) { Rows(page, "Charges", badCharge); }, "qty", "Charges", 1,
             chargeSentence, nullptr},
            {"quote whose second container line has no quantity",
             NewQuote,
             [](RecordEditorPage& page) {
                 // A quantity of 0 on the second line falls short of the minimum of one, while the
                 // first line with 2 passes, which puts the mark at row 1.
                 Rows(page, "Containers", {Row{{"size", "40HC"}, {"qty", "2"}}, Row{{"size", "20GP"}, {"qty", "0"}}});
             },
             "qty", "Containers", 1, "Each container line needs a size and a quantity of one or more.", nullptr},
            {"quote whose charge has no payee for its expense",
             NewQuote,
             [goodCharge](RecordEditorPage& page) {
                 // The captured rows are const inside the lambda, so the extra line is pushed onto
                 // a copy.
                 auto rows = goodCharge;
                 // This expense line carries no payeeId at all, and the quote editor marks its
                 // direction cell. The order case further down marks payeeId instead.
                 rows.push_back(Row{{"chargeCode", "DRAY"}, {"_codeId", "CC-1"}, {"qty", "1"}, {"rate", "40"},
                                    {"direction", "expense"}});
                 Rows(page, "Charges", rows);
             },
             "direction", "Charges", 1, "An expense line needs its payee \u2014 the driver or subcontractor it pays.",
             nullptr},
            {"quote whose line that moved on to an order is not its own to refuse",
             NewQuote,
             [](RecordEditorPage& page) {
                 // Both lines have a quantity of 0, but the first carries movedTo and is passed
                 // over. The mark therefore belongs on row 1, and a rule that ignored movedTo
                 // would mark row 0.
                 Rows(page, "Charges",
                      {Row{{"chargeCode", "DRAY"}, {"_codeId", "CC-1"}, {"qty", "0"}, {"rate", "40"},
                           {"movedTo", "O-50001"}},
                       Row{{"chargeCode", "DRAY"}, {"_codeId", "CC-1"}, {"qty", "0"}, {"rate", "100"}}});
             },
             "qty", "Charges", 1, chargeSentence, nullptr},
            {"order whose expense line has no payee",
             NewOrder,
             [goodCharge](RecordEditorPage& page) {
                 auto rows = goodCharge;
                 // The payee is a single blank, which must count as none. The order editor puts
                 // the mark on the payeeId cell.
                 rows.push_back(Row{{"chargeCode", "DRAY"}, {"_codeId", "CC-1"}, {"qty", "1"}, {"rate", "125"},
                                    {"direction", "expense"}, {"payeeId", " "}});
                 Rows(page, "Charges", rows);
             },
             "payeeId", "Charges", 1, "An expense line needs its payee \u2014 the driver or subcontractor it pays.",
             nullptr},
        };
    }
};

// Runs the whole table in one test. An EXPECT that fails lets the remaining cases run, while an
// ASSERT in this body ends the loop at that case.
TEST_F(EditorRefusalMarksTest, EachEditorsOwnRuleMarksTheFieldOrCellItRefusesAndSendsNothing) {
    for (const auto& c : Cases()) {
        // Adds the case's name to failure messages, which would otherwise all point at the same
        // lines.
        SCOPED_TRACE(c.name);
        // A new relay forgets the calls of the case before. It has to be replaced before the page
        // is opened, since the page's clients are made from this relay's Client.
        relay = RecordingRelay();
        auto page = c.open(relay);
        const auto& form = page->Form();
        c.spoil(*page);
        page->SaveAsync().GetResult();
        EXPECT_TRUE(CallsTo("SaveAsync").empty());
        // Compared as an optional, so a page that refused nothing fails here too.
        EXPECT_EQ(page->Refusal(), std::optional<std::string>(c.sentence)) << "the footer says it as well";
        // A refusal leaves Save enabled, so the user can correct the value and try again.
        EXPECT_TRUE(form->Frame()->SaveEnabled());
        if (c.tab.empty()) {
            // The whole map is compared, so a second field marked by the same save would fail the
            // case.
            EXPECT_EQ(form->Refused(), (std::map<std::string, std::string>{{c.key, c.sentence}}));
            // Kept in a variable because the same note is looked at again after the mend, when it
            // must be hidden.
            auto note = form->RefusalNote(c.key);
            ASSERT_TRUE(note);
            EXPECT_TRUE(note->IsVisible());
            EXPECT_EQ(note->Text(), c.sentence);
            // The error state is checked only where the field comes back as a text box. The
            // price.scale field is a ScaleTable, so for it the note is what counts.
            if (auto box = form->Field<Vantrel::TextBox>(c.key)) {
                EXPECT_TRUE(box->IsError());
            }
            // Mending the field drops its mark; the next save goes on to the install.
            c.mend(*page);
            // No save runs between the mend and this check, so the edit alone has to clear the
            // mark.
            EXPECT_TRUE(form->Refused().empty());
            EXPECT_FALSE(note->IsVisible());
        } else {
            // Cell refusals are read from the tab itself: its own sentence, and a mark given as
            // row and column key, such as row 2 and "block" for the repeated yard block.
            auto tab = form->Collection(c.tab);
            ASSERT_TRUE(tab);
            EXPECT_TRUE(tab->CellRefusalText()->IsVisible());
            EXPECT_EQ(tab->CellRefusalText()->Text(), c.sentence);
            // The first row the rule refuses is the one marked, not every row of the tab.
            EXPECT_EQ(tab->MarkedCell(), std::make_optional(std::make_pair(c.row, c.key)));
        }
    }
}

} // namespace
} // namespace ziverur_tests
