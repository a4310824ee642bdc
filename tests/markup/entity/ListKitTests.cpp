// The list kit on its own: a record list page over ports of the test's own, whose faults read as the
// test's reader says, so that each meaning of a fault is seen on the page without any relay.

#include "Markup/Entity/RecordListPage.h"
#include "TempDirectory.h"

#include "Toolkit/Core/TextBlock.h"

#include "TestSupport/TestControls.h"
#include "vt/exception.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>

namespace {

using Vantrel::Markup::CarriedContracts;
using Vantrel::Markup::ListFault;
using Vantrel::Markup::ListFaults;
using Vantrel::Markup::ListPage;
using Vantrel::Markup::PageRecords;
using Vantrel::Markup::RecordListPage;

struct Box {
    static constexpr std::string_view FullName = "Tests.Box";
    std::string Code;
    friend bool operator==(const Box&, const Box&) = default;
};

// What the ports do next: throw what `fault` makes, else answer.
struct Ports {
    std::function<void()> fault;
    // Thrown by the list's read alone, when set.
    std::function<void()> readFault;
    std::vector<Box> boxes;
    std::optional<std::string> refusal;
    // Set, each read of the list waits until the test answers it, in any order.
    bool hold = false;
    std::deque<vt::TaskCompletionSource<std::vector<Box>>> held;
};

class BoxQueries {
public:
    explicit BoxQueries(Ports& ports) : m_ports(ports) {}
    vt::Task<std::vector<Box>> ListAsync(vt::CancellationToken) {
        if (m_ports.fault) m_ports.fault();
        if (m_ports.readFault) m_ports.readFault();
        if (m_ports.hold) co_return co_await m_ports.held.emplace_back().Task();
        co_return m_ports.boxes;
    }

private:
    Ports& m_ports;
};

class BoxCommands {
public:
    explicit BoxCommands(Ports& ports) : m_ports(ports) {}
    vt::Task<std::optional<std::string>> DeleteAsync(std::string, vt::CancellationToken) {
        if (m_ports.fault) m_ports.fault();
        co_return m_ports.refusal;
    }

private:
    Ports& m_ports;
};

// The test's faults: a runtime_error's text names its meaning.
ListFault ReadTestFault(const std::exception_ptr& fault) {
    try {
        std::rethrow_exception(fault);
    } catch (const std::runtime_error& error) {
        const std::string what = error.what();
        if (what == "missing") return {ListFault::Meaning::Missing, {}};
        if (what == "unreachable") return {ListFault::Meaning::Unreachable, "The install is away."};
        if (what == "failed") return {ListFault::Meaning::Failed, "The install broke."};
        if (what == "refused") return {ListFault::Meaning::Refused, "Boxes in use stay."};
        if (what == "refused quietly") return {ListFault::Meaning::Refused, {}};
        return {};
    }
}

class BoxesPage final : public RecordListPage<BoxesPage, Box, BoxQueries, BoxCommands> {
public:
    static constexpr const char* ContractFile = "boxes.view.json";
    static constexpr const char* NoDatabase = "No database.";
    static constexpr const char* NoneYet = "No boxes yet.";

    class BoxRecords final : public PageRecords<BoxRecords, Box> {
    public:
        static constexpr const char* RowName = "a box row";
        static constexpr const char* Noun = "box";
        static std::string KeyOf(const Box& box) { return box.Code; }
        static constexpr Vantrel::Markup::RecordCell<Box> Columns[] = {
            {"code", [](const Box& box) { return box.Code; }},
            {"label", [](const Box& box) { return "Box " + box.Code; }},
        };
        bool Matches(const Row&, const std::string&) override { return true; }
        std::string Derived(const std::string&, const Rows&) override { return {}; }
        std::string Summary(const Row&) override { return {}; }
        std::string Status(const Row&) override { return {}; }
    };
    using Records = BoxRecords;

    BoxesPage(Ports& ports, const CarriedContracts& contracts, bool accountingNotice, ListFaults faults)
        : RecordListPage(TextsOf(accountingNotice, std::move(faults)), std::make_shared<BoxQueries>(ports),
                         std::make_shared<BoxCommands>(ports), contracts) {}

private:
    static Texts TextsOf(bool accountingNotice, ListFaults faults) {
        auto texts = WithSentences({});
        if (accountingNotice) texts.AccountingMissing = "Accounting is not here.";
        texts.Faults = std::move(faults);
        return texts;
    }
    void OnAction(const std::string&, const Row&) override {}
};

// Whether the adapter reads a column under the key written where it reads it.
template <class Records, Vantrel::Markup::ColumnKey Key>
concept ReadsColumn = requires(const Records& records, const typename Records::Record& record) {
    records.template CellOf<Key>(record);
};
static_assert(ReadsColumn<BoxesPage::Records, "label">);
static_assert(!ReadsColumn<BoxesPage::Records, "weight">, "a key the table does not hold does not compile");

class ListKit : public ::testing::Test {
protected:
    ListKit() { Contract(R"({"entity":"box","plural":"Boxes","blade":{"title":"Box {code}"}})"); }
    void Contract(const std::string& text) {
        std::filesystem::create_directories(m_dir / "contracts" / "kit");
        std::ofstream(m_dir / "contracts" / "kit" / "boxes.view.json", std::ios::binary | std::ios::trunc) << text;
    }
    std::shared_ptr<BoxesPage> Page(bool accountingNotice = true, bool reads = true) {
        return Page(reads ? TestFaults() : ListFaults{}, ListFaults{}, accountingNotice);
    }
    // A page with readers of its own (or none) over contracts that carry readers (or none).
    std::shared_ptr<BoxesPage> Page(ListFaults own, ListFaults carried, bool accountingNotice = true) {
        CarriedContracts contracts("kit", std::vector<std::string>{"boxes.view.json"}, m_dir.Path().string(),
                                   std::move(carried), Vantrel::Testing::TestControls());
        return std::make_shared<BoxesPage>(ports, contracts, accountingNotice, std::move(own));
    }
    static ListFaults TestFaults() { return {.Reading = ReadTestFault, .Deleting = ReadTestFault}; }
    static std::function<void()> Throws(std::string what) {
        return [what] { throw std::runtime_error(what); };
    }
    static std::string Empty(const BoxesPage& page) {
        return page.View()->List()->EmptyMessage().value_or("(none)");
    }

    vt::testing::TempDirectory m_dir;
    Ports ports;
};

// The adapter's columns answer the cells the contract names; a column or blade field it cannot read
// stops the page where it is made, naming the contract and the keys.
TEST_F(ListKit, TheContractsCellsAreTheAdaptersColumnsOrThePageIsNotMade) {
    Contract(R"({"entity":"box","plural":"Boxes","columns":[{"key":"code","label":"Code"},{"key":"label","label":"Label"}],
                 "blade":{"title":"Box {code}","sections":[{"label":"Box","fields":[{"label":"Code","key":"code"}]}]}})");
    ports.boxes = {{"B-1"}};
    auto page = Page();
    page->RequeryAsync().GetResult();
    ASSERT_EQ(page->View()->List()->Items().size(), 1u);
    const auto& row = page->View()->List()->Items()[0];
    BoxesPage::Records records;
    EXPECT_EQ(records.Cell(row, "label"), "Box B-1");
    EXPECT_TRUE(records.KnowsCell("code"));
    EXPECT_FALSE(records.KnowsCell("weight"));
    EXPECT_THROW(records.Cell(row, "weight"), vt::ArgumentOutOfRangeException);

    struct Case { const char* contract; const char* sentence; };
    const Case cases[] = {
        {R"({"entity":"box","plural":"Boxes","columns":[{"key":"code","label":"Code"},{"key":"weight","label":"Weight"}]})",
         "boxes.view.json names a cell the box list does not read: 'weight'."},
        {R"({"entity":"box","plural":"Boxes","columns":[{"key":"weight","label":"Weight"}],
             "blade":{"title":"Box","sections":[{"label":"Box","fields":[{"label":"Seal","key":"seal"},{"label":"W","key":"weight"}]}]}})",
         "boxes.view.json names cells the box list does not read: 'weight', 'seal'."}};
    for (const auto& c : cases) {
        Contract(c.contract);
        try {
            Page();
            ADD_FAILURE() << "made a page over " << c.contract;
        } catch (const vt::InvalidOperationException& error) {
            EXPECT_EQ(std::string(error.what()), c.sentence);
        }
    }
}

TEST_F(ListKit, AFailedReloadReadsAsTheModulesReaderSays) {
    ports.boxes = {{"B-1"}, {"B-2"}};
    auto page = Page();
    page->RequeryAsync().GetResult();
    ASSERT_EQ(page->View()->List()->Items().size(), 2u);

    // A failure keeps the rows, says what went wrong where rows would be, and fails the reload.
    ports.fault = Throws("failed");
    EXPECT_THROW(page->RequeryAsync().GetResult(), std::runtime_error);
    EXPECT_EQ(page->View()->List()->Items().size(), 2u);
    EXPECT_EQ(Empty(*page), "The install broke.");
    EXPECT_EQ(page->Notice(), std::nullopt);

    // An unreachable install empties the list under its notice; the reload itself succeeds.
    ports.fault = Throws("unreachable");
    EXPECT_NO_THROW(page->RequeryAsync().GetResult());
    EXPECT_TRUE(page->View()->List()->Items().empty());
    EXPECT_EQ(page->Notice(), "The install is away.");
    EXPECT_EQ(Empty(*page), "The install is away.");

    ports.fault = Throws("missing");
    EXPECT_NO_THROW(page->RequeryAsync().GetResult());
    EXPECT_EQ(page->Notice(), "Accounting is not here.");

    // What the reader does not know is not the page's to answer.
    ports.fault = Throws("something else");
    EXPECT_THROW(page->RequeryAsync().GetResult(), std::runtime_error);
    EXPECT_EQ(page->Notice(), "Accounting is not here.") << "a fault passed on changes nothing shown";
}

TEST_F(ListKit, WithoutANoticeOrAReaderAFaultFailsTheReload) {
    ports.fault = Throws("missing");
    EXPECT_THROW(Page(false)->RequeryAsync().GetResult(), std::runtime_error)
        << "a page without an accounting notice does not catch a missing part";
    for (std::string what : {"unreachable", "failed"}) {
        ports.fault = Throws(what);
        auto page = Page(true, false);
        EXPECT_THROW(page->RequeryAsync().GetResult(), std::runtime_error) << what;
        EXPECT_EQ(page->Notice(), std::nullopt) << what;
    }
}

TEST_F(ListKit, APageWithoutReadersReadsFaultsAsItsContractsCarryThem) {
    ports.fault = Throws("unreachable");
    auto carried = Page(ListFaults{}, TestFaults());
    EXPECT_NO_THROW(carried->RequeryAsync().GetResult());
    EXPECT_EQ(carried->Notice(), "The install is away.");

    // A page's own readers stand before the contracts': these read every fault as not the page's.
    const ListFaults passOn{.Reading = [](const std::exception_ptr&) { return ListFault{}; }};
    auto own = Page(passOn, TestFaults());
    EXPECT_THROW(own->RequeryAsync().GetResult(), std::runtime_error);
    EXPECT_EQ(own->Notice(), std::nullopt);
}

TEST_F(ListKit, AFailedDeleteReadsAsARefusalOrAFailureOnTheRuleNote) {
    ports.boxes = {{"B-1"}};
    struct Case {
        std::string fault;
        std::string note;
        bool fails;
    };
    const Case cases[] = {
        {"refused", "Boxes in use stay.", false},
        {"refused quietly", std::string(ListPage::RefusedWithoutReason), false},
        {"failed", "B-1 was not deleted: The install broke.", true},
    };
    for (const auto& c : cases) {
        ports.fault = nullptr;
        auto page = Page();
        page->RequeryAsync().GetResult();
        auto row = page->View()->List()->Items().front();
        ports.fault = Throws(c.fault);
        if (c.fails) {
            EXPECT_THROW(page->DeleteAsync(row, nullptr).GetResult(), std::runtime_error) << c.fault;
        } else {
            EXPECT_NO_THROW(page->DeleteAsync(row, nullptr).GetResult()) << c.fault;
        }
        ASSERT_NE(page->View()->Frame()->RuleNote(), nullptr);
        EXPECT_EQ(page->View()->Frame()->RuleNote()->Text(), c.note) << c.fault;
    }

    ports.fault = nullptr;
    auto page = Page();
    page->RequeryAsync().GetResult();
    auto row = page->View()->List()->Items().front();
    ports.fault = Throws("something else");
    EXPECT_THROW(page->DeleteAsync(row, nullptr).GetResult(), std::runtime_error);
}

// A delete the install did is said as done when the list cannot be read after it: the rule note says the
// row was deleted and the list could not be read again, the other rows shown stay while the deleted one
// leaves (a second Delete on it would be refused), and the delete's work ends well (a failed task would
// read as the delete failing, and the user would delete again).
TEST_F(ListKit, ADeleteDoneIsSaidAsDoneWhenTheListCannotBeReadAgain) {
    ports.boxes = {{"B-1"}, {"B-2"}};
    for (const auto& [reader, note] :
         std::vector<std::pair<bool, std::string>>{{true, "B-1 was deleted; the list could not be read again: The install broke."},
                                                   {false, "B-1 was deleted; the list could not be read again: failed."}}) {
        ports.readFault = nullptr;
        auto page = Page(true, reader);
        page->RequeryAsync().GetResult();
        auto row = page->View()->List()->Items().front();
        ports.readFault = Throws("failed");
        EXPECT_NO_THROW(page->DeleteAsync(row, nullptr).GetResult());
        ASSERT_NE(page->View()->Frame()->RuleNote(), nullptr);
        EXPECT_EQ(page->View()->Frame()->RuleNote()->Text(), note);
        ASSERT_EQ(page->View()->List()->Items().size(), 1u);
        EXPECT_EQ(page->View()->List()->Items().front()->As<Box>().Code, "B-2");
    }
}

// A read begun before a delete that answers after the read the delete began: the rows stay as the
// later read found them (the deleted box does not come back), and the earlier read's failure says
// nothing where the later one succeeded.
TEST_F(ListKit, AnEarlierReadThatAnswersLateDoesNotCoverALaterOne) {
    for (bool earlierFails : {false, true}) {
        ports.boxes = {{"B-1"}, {"B-2"}};
        auto page = Page();
        page->RequeryAsync().GetResult();
        ports.hold = true;
        auto earlier = page->RequeryAsync();
        auto later = page->RequeryAsync();
        ASSERT_EQ(ports.held.size(), 2u);
        ports.held[1].TrySetResult(std::vector<Box>{{"B-2"}});
        later.GetResult();
        if (earlierFails)
            ports.held[0].TrySetException(std::make_exception_ptr(std::runtime_error("failed")));
        else
            ports.held[0].TrySetResult(std::vector<Box>{{"B-1"}, {"B-2"}});
        EXPECT_NO_THROW(earlier.GetResult()) << earlierFails;
        ASSERT_EQ(page->View()->List()->Items().size(), 1u) << earlierFails;
        EXPECT_EQ(page->View()->List()->Items().front()->As<Box>().Code, "B-2");
        EXPECT_NE(Empty(*page), "The install broke.") << earlierFails;
        ports.hold = false;
        ports.held.clear();
    }
}

// A delete refused for a row that is not picked (deleted from its tick, as a bulk delete does) picks
// the row, so that its blade says why where the user can read it; the list read again keeps saying it,
// and picking another row lets it go.
TEST_F(ListKit, ARefusedDeleteIsSaidOnTheRowsBladeUntilAnotherRowIsPicked) {
    ports.boxes = {{"B-1"}, {"B-2"}};
    auto page = Page();
    page->RequeryAsync().GetResult();
    ASSERT_EQ(page->SelectedRow(), nullptr);
    auto second = page->View()->List()->Items()[1];
    ports.fault = Throws("refused");
    EXPECT_NO_THROW(page->DeleteAsync(second, nullptr).GetResult());
    ports.fault = nullptr;
    const auto note = [&] {
        const auto& shown = page->View()->Frame()->RuleNote();
        return shown && shown->IsVisible() ? shown->Text() : std::string("(none)");
    };
    ASSERT_NE(page->SelectedRow(), nullptr);
    EXPECT_EQ(page->SelectedRow()->As<Box>().Code, "B-2");
    EXPECT_EQ(note(), "Boxes in use stay.");

    page->RequeryAsync().GetResult();
    EXPECT_EQ(page->SelectedRow()->As<Box>().Code, "B-2");
    EXPECT_EQ(note(), "Boxes in use stay.") << "the list read again still says why";

    page->View()->List()->SetSelectedItem(page->View()->List()->Items()[0]);
    EXPECT_EQ(note(), "(none)");
    page->View()->List()->SetSelectedItem(page->View()->List()->Items()[1]);
    EXPECT_EQ(note(), "(none)") << "picked again later, the row's blade is its own again";
}

} // namespace
