/*
 * Takes a LookupBox through what its callers do: setting ids before their rows exist, deriving
 * labels and ids from rows, rebuilding after rows change, picking with the pointer, and drawing
 * two closed boxes against a golden image. The fixture puts one empty box on the scene and logs
 * each selection change in changes. Rows are edited in place through Rows(), and the box catches
 * up later, when a frame is drawn, when Sync() is called or when the selected index is read.
 */
#include "OverlayTestScene.h"

#include "Toolkit/Controls/ComboBoxDropdown.h"
#include "Toolkit/Controls/LookupBox.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace Vantrel;

namespace {

LookupRow Row(std::initializer_list<std::pair<const std::string, vt::Object>> fields) {
    return LookupRow::Of(LookupRow::FieldMap(fields));
}

// A row type of the application's own, exposing its fields by name.
class Port : public IRowFields {
public:
    Port(std::string code, std::string name) : m_code(std::move(code)), m_name(std::move(name)) {}
    // Asking for _id gives nullopt as well, so a Port has no id field and the box has to derive
    // the id from the label.
    std::optional<std::string> GetField(const std::string& field) const override {
        if (field == "locode") return m_code;
        if (field == "name") return m_name;
        return std::nullopt;
    }

private:
    std::string m_code;
    std::string m_name;
};

class LookupBoxTest : public Vantrel::Testing::OverlayScene {
protected:
    void SetUp() override {
        OverlayScene::SetUp();
        box = std::make_shared<LookupBox>();
        box->SetBounds(Gfx::Rect::FromXYWH(20, 20, 220, 28));
        box->SelectionChanged.Add([this](const int32_t& index) { changes.push_back(index); });
        AddToRoot(box);
    }

    std::shared_ptr<LookupBox> box;
    std::vector<int32_t> changes;
};

TEST_F(LookupBoxTest, PendingIdIsShownAndSelectedWhenItsRowArrives) {
    box->SetSelectedId("USNYC");
    EXPECT_EQ(box->SelectedIndex(), -1);
    EXPECT_EQ(box->SelectedId(), "USNYC");
    EXPECT_EQ(box->DisplayedText(), "USNYC");
    Frame();

    box->Rows().push_back(Row({{"_id", "DEHAM"}, {"name", "Hamburg"}}));
    box->Rows().push_back(Row({{"_id", "USNYC"}, {"name", "New York"}}));
    // Drawing synchronises: the next frame selects the row.
    Frame();
    EXPECT_EQ(changes, (std::vector<int32_t>{1}));
    EXPECT_EQ(box->SelectedIndex(), 1);
    EXPECT_EQ(box->DisplayedText(), "New York");
    EXPECT_EQ(box->Items(), (std::vector<std::string>{"Hamburg", "New York"}));
}

TEST_F(LookupBoxTest, NegativeIndexForgetsThePendingId) {
    box->SetSelectedId("USNYC");
    box->SetSelectedIndex(-1);
    EXPECT_EQ(box->SelectedId(), std::nullopt);
    // The row carries the very id that was pending, which shows that index -1 dropped the id and
    // did not merely hide it.
    box->Rows().push_back(Row({{"_id", "USNYC"}, {"name", "New York"}}));
    EXPECT_EQ(box->SelectedIndex(), -1);
    EXPECT_EQ(box->DisplayedText(), "Select...");
}

TEST_F(LookupBoxTest, LabelsFromFieldsTemplatesAndFallbacks) {
    struct Case {
        const char* Name;
        LookupRow Row;
        std::string Template;
        std::string Label;
        std::optional<std::string> Id;
    };
    // An id comes from _id if the row has it, otherwise from the label in front of the separator:
    // "USNYC · New York" gives USNYC, while "USNYC ()" has no separator and is its own id. In
    // "{}{a}{{a}}" with a = x, the empty braces stay, {a} becomes x, and the doubled braces leave
    // one pair around the second x, giving {}x{x}.
    const Case cases[] = {
        {"display field", Row({{"_id", "1"}, {"name", "Hamburg"}}), "", "Hamburg", "1"},
        {"null display value falls back to the id", Row({{"_id", "7"}, {"name", nullptr}}), "", "7", "7"},
        {"row type without an id field", LookupRow(std::make_shared<const Port>("NLRTM", "Rotterdam")), "",
         "Rotterdam", "Rotterdam"},
        {"neither field: the row's text form", LookupRow(std::make_shared<const vt::Object>(42)), "", "42",
         "42"},
        {"the null row", LookupRow(), "", "", std::nullopt},
        {"template", Row({{"locode", "USNYC"}, {"name", "New York"}}), "{locode} · {name}",
         "USNYC · New York", "USNYC"},
        {"empty part and its separator vanish", Row({{"locode", "USNYC"}, {"name", ""}}), "{locode} · {name}",
         "USNYC", "USNYC"},
        {"unknown field is empty", Row({{"locode", "USNYC"}}), "{locode} ({nothing})", "USNYC ()",
         "USNYC ()"},
        {"no placeholders", Row({{"locode", "USNYC"}}), "Fixed", "Fixed", "Fixed"},
        {"stray braces stay", Row({{"a", "x"}}), "{}{a}{{a}}", "{}x{x}", "{}x{x}"},
        {"IRowFields template", LookupRow(std::make_shared<const Port>("DEBRV", "Bremerhaven")),
         "{locode} · {name}", "DEBRV · Bremerhaven", "DEBRV"},
    };
    for (const auto& c : cases) {
        // The rows never join Rows(); the template is what changes on the box from case to case,
        // and an empty one returns to the display field.
        box->SetDisplayTemplate(c.Template);
        EXPECT_EQ(box->LabelOf(c.Row), c.Label) << c.Name;
        EXPECT_EQ(box->IdOf(c.Row), c.Id) << c.Name;
    }
}

TEST_F(LookupBoxTest, IdsResolveThroughTheLeadingPartOfComposedLabels) {
    box->SetDisplayTemplate("{locode} · {name}");
    // Put ahead of the real match, so that comparing by prefix alone would stop at index 0.
    box->Rows().push_back(Row({{"locode", "USNYCX"}, {"name", "Elsewhere"}}));
    box->Rows().push_back(Row({{"locode", "USNYC"}, {"name", "New York"}}));
    box->SetSelectedId("USNYC");
    EXPECT_EQ(box->SelectedIndex(), 1);
    EXPECT_EQ(box->SelectedId(), "USNYC");
    // An id field wins over a label that happens to match.
    box->Rows().push_back(Row({{"_id", "USNYC · New York"}, {"locode", "X"}}));
    box->SetSelectedId("USNYC · New York");
    // Row 1 shows this very text as its label and stands earlier, yet index 2 is expected.
    EXPECT_EQ(box->SelectedIndex(), 2);
}

TEST_F(LookupBoxTest, RebuildsOnNewRowObjectsButNotOnMutation) {
    auto fields = std::make_shared<LookupRow::FieldMap>();
    (*fields)["_id"] = vt::Object("1");
    (*fields)["name"] = vt::Object("Hamburg");
    // The row shares the map with the test, so the write below changes its contents while the row
    // object stays the same.
    box->Rows().push_back(LookupRow(std::shared_ptr<const LookupRow::FieldMap>(fields)));
    box->SetSelectedIndex(0);
    EXPECT_EQ(box->Items(), (std::vector<std::string>{"Hamburg"}));

    (*fields)["name"] = vt::Object("Altona");
    box->Sync();
    EXPECT_EQ(box->Items(), (std::vector<std::string>{"Hamburg"}));

    box->Rows()[0] = Row({{"_id", "1"}, {"name", "Altona"}});
    box->Sync();
    EXPECT_EQ(box->Items(), (std::vector<std::string>{"Altona"}));
    // The selection follows the id through the rebuild.
    EXPECT_EQ(box->SelectedIndex(), 0);

    box->SetDisplayField("_id");
    EXPECT_EQ(box->SelectedItem(), "1");

    // Reordering moves the selection with its row.
    box->Rows().insert(box->Rows().begin(), Row({{"_id", "2"}, {"name", "Bremen"}}));
    // Cleared so that the log holds just the move from 0 to 1, which reading SelectedIndex()
    // raises when it synchronises.
    changes.clear();
    EXPECT_EQ(box->SelectedIndex(), 1);
    EXPECT_EQ(changes, (std::vector<int32_t>{1}));
}

TEST_F(LookupBoxTest, PickingARowInTheDropdownSetsTheId) {
    box->Rows().push_back(Row({{"_id", "DEHAM"}, {"name", "Hamburg"}}));
    box->Rows().push_back(Row({{"_id", "NLRTM"}, {"name", "Rotterdam"}}));
    Frame();
    Click(100, 34);
    ASSERT_TRUE(box->IsOpen());
    Frame();
    const auto row = box->Dropdown()->List()->RowRect(1);
    Click(row.CenterX(), row.CenterY());
    EXPECT_FALSE(box->IsOpen());
    EXPECT_EQ(box->SelectedId(), "NLRTM");
}

TEST_F(LookupBoxTest, PendingIdMatchesGoldenAt1x) {
    box->SetSelectedId("USNYC");
    // The first box stays without rows and so shows its raw id; this one resolves NLRTM from the
    // part of its label before the separator, with no _id field.
    auto resolved = std::make_shared<LookupBox>();
    resolved->SetBounds(Gfx::Rect::FromXYWH(20, 60, 220, 28));
    resolved->SetDisplayTemplate("{locode} · {name}");
    resolved->Rows().push_back(Row({{"locode", "NLRTM"}, {"name", "Rotterdam"}}));
    resolved->SetSelectedId("NLRTM");
    AddToRoot(resolved);
    Settle();
    EXPECT_TRUE(Gfx::Testing::MatchesGolden(*surface, "toolkit/lookup-closed"));
}

} // namespace
