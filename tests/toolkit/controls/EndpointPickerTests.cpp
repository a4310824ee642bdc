/*
 * Drives an EndpointPicker, a kind box beside a record lookup, through its setters and its two
 * inner boxes. The fixture records what ValueChanged raises, so the tests can tell values set by
 * code, which raise nothing, from choices made in the boxes, which do. A value may arrive before
 * the kinds and rows it refers to; the picker holds it and reports a refusal until they come.
 */
#include "OverlayTestScene.h"

#include "Toolkit/Controls/EndpointPicker.h"

#include "vt/exception.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Vantrel;

namespace {

// The "_id" field is what a value's id is matched against: EndpointValue("terminal", "T1") selects
// the row made by Row("T1", "One").
LookupRow Row(const char* id, const char* name) {
    return LookupRow::Of(
        LookupRow::FieldMap{{"_id", vt::Object(std::string(id))}, {"name", vt::Object(std::string(name))}});
}

class EndpointPickerTest : public Vantrel::Testing::OverlayScene {
protected:
    void SetUp() override {
        OverlayScene::SetUp();
        picker = std::make_shared<EndpointPicker>();
        picker->SetBounds({20, 20, 380, 48});
        // Subscribed before any test acts, so the list holds the full history. An entry may be
        // nullopt, which is a change to no value and not a missing event.
        picker->ValueChanged.Add([this](const std::optional<EndpointValue>& v) { changes.push_back(v); });
        AddToRoot(picker);
        Frame();
    }

    std::shared_ptr<EndpointPicker> picker;
    std::vector<std::optional<EndpointValue>> changes;
};

TEST_F(EndpointPickerTest, ValueRecordComparesAndPrints) {
    EXPECT_TRUE(EndpointValue("a", "b").IsComplete());
    EXPECT_FALSE(EndpointValue("a", std::nullopt).IsComplete());
    EXPECT_EQ(EndpointValue("a", "b"), EndpointValue("a", "b"));
    EXPECT_EQ(EndpointValue("a", "b").ToString(), "EndpointValue { Kind = a, Id = b, IsComplete = True }");
    EXPECT_THROW(EndpointKind("", "x"), vt::ArgumentException);
    EXPECT_EQ(EndpointKind("port", "").Label(), "port");
}

TEST_F(EndpointPickerTest, AValueGivenFirstIsHeldUntilItsKindAndRowsArrive) {
    picker->SetValue(EndpointValue("terminal", "T1"));
    EXPECT_EQ(picker->Refusal(), "'terminal' cannot be shown \u2014 this field offers no kinds yet.");
    // With no kinds there is no label to look up, so the box falls back to the raw key.
    EXPECT_EQ(picker->KindBox()->DisplayedText(), "terminal");
    Frame();
    EXPECT_TRUE(picker->KindBox()->IsError());

    picker->SetKinds({EndpointKind("terminal", "Terminal"), EndpointKind("port", "Port")});
    EXPECT_EQ(picker->Refusal(), std::nullopt);
    EXPECT_EQ(picker->KindBox()->SelectedIndex(), 0);
    picker->SetRows("terminal", {Row("T0", "Zero"), Row("T1", "One")});
    // The held id T1 is matched once the rows arrive and lands on the second of them, index 1.
    // Nobody chose anything, so the change list stays empty.
    EXPECT_EQ(picker->Lookup()->SelectedIndex(), 1);
    EXPECT_EQ(picker->SelectedRow().Field("name"), "One");
    EXPECT_TRUE(changes.empty());

    picker->SetValue(EndpointValue("yard", "Y"));
    EXPECT_EQ(picker->Refusal(), "'yard' is not a kind this field offers (Terminal, Port).");
    EXPECT_TRUE(picker->SelectedRow().IsNull());
    // An empty kind makes the whole value absent, even though an id was given.
    picker->SetValue(EndpointValue("", "X"));
    EXPECT_EQ(picker->Value(), std::nullopt);
    EXPECT_TRUE(changes.empty());
}

TEST_F(EndpointPickerTest, ChoosingAKindThenARecordRaisesValueChanged) {
    picker->SetKinds(
        {EndpointKind("terminal", "Terminal", {Row("T1", "One")}), EndpointKind("port", "Port")});
    picker->KindBox()->SetSelectedIndex(0);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0], EndpointValue("terminal", std::nullopt));
    EXPECT_TRUE(picker->Lookup()->IsEnabled());
    picker->Lookup()->SetSelectedIndex(0);
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[1], EndpointValue("terminal", "T1"));
    // Re-choosing the current kind raises nothing.
    picker->KindBox()->SetSelectedIndex(1);
    // Port and then Terminal raise one change each, 2 + 2 = 4. The id T1 chosen earlier is not
    // brought back with its kind, so the last value is incomplete again.
    picker->KindBox()->SetSelectedIndex(0);
    EXPECT_EQ(changes.size(), 4u);
    EXPECT_EQ(changes.back(), EndpointValue("terminal", std::nullopt));
}

TEST_F(EndpointPickerTest, AutoSizeMakesRoomForTheLineUnderTheBoxes) {
    picker->SetAutoSize(true);
    picker->SetDerivedText("Port: Rotterdam");
    Frame();
    EXPECT_FLOAT_EQ(picker->Bounds().Height(), 48);
    // The rectangle is left, top, right, bottom: the boxes keep their 28 pixels, 20 to 48, and the
    // picker's other 20 hold the derived line. Without that text the height falls back to 28.
    EXPECT_EQ(picker->Lookup()->Bounds(), (Gfx::Rect{138, 20, 380, 48}));
    picker->SetDerivedText("");
    Frame();
    EXPECT_FLOAT_EQ(picker->Bounds().Height(), 28);
}

} // namespace
