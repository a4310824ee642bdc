/*
 * Places the shipped components by name through a shared test registry, then checks how their
 * inputs reach the controls inside them. Most tests take a component from Place, write to an
 * input, and read an inner control through Component().Find to see the effect. A refused write
 * shows up as an exception or an error string, and the Writes count tells whether it took effect.
 * The nesting tests build registries of their own from tiny documents that place one another, so
 * that cycles and deep chains can be made to order.
 */
#include "Markup/ComponentInstance.h"

#include "Toolkit/Controls/Breadcrumb.h"
#include "Toolkit/Controls/Button.h"
#include "Toolkit/Core/Label.h"

#include "MarkupTestText.h"
#include "TestSupport/TestControls.h"

#include <gtest/gtest.h>

#include <map>

namespace Vantrel::Markup {
namespace {

using Testing::Message;
using Testing::Tracks;

// An unknown name throws out of CreateInstance, while an element of another type becomes null in
// the cast. Callers that dereference the result at once therefore depend on the name being a
// component's.
std::shared_ptr<ComponentInstance> Place(std::string_view name) {
    return std::dynamic_pointer_cast<ComponentInstance>(
        Vantrel::Testing::TestControls()->CreateInstance(name));
}

TEST(ComponentLibrary, ShipsTheFiveComponentsByNameAndGroup) {
    EXPECT_EQ(ComponentLibrary::Ids(), (std::vector<std::string>{"explorer-pane", "property-pane", "record-footer",
                                                                 "record-header", "view-header"}));
    EXPECT_EQ(ComponentLibrary::Names()[3], "RecordHeader");
    // The class name, the id and an upper-case id all lead to the one id, so callers need not
    // normalise a name first.
    for (std::string_view name : {"RecordHeader", "record-header", "RECORD-HEADER"})
        EXPECT_EQ(ComponentLibrary::ComponentIdOf(name), "record-header") << name;
    // The folder and the .component.json ending are dropped before the words are joined, so a path
    // and a bare id give the same name.
    EXPECT_EQ(ComponentNames::For("forms/record-header.component.json"), "RecordHeader");
    EXPECT_EQ(ComponentLibrary::GroupOf("View-Header"), "Bands");
    EXPECT_EQ(ComponentLibrary::GroupOf("property-pane"), "Panes");
    EXPECT_EQ(Message([] { ComponentLibrary::Load("nope"); }),
              "Keystack ships no system component 'nope' \u2014 shipped: explorer-pane, property-pane, "
              "record-footer, record-header, view-header");
}

TEST(ComponentLibrary, OnlyTheComponentRegistryPlacesComponents) {
    for (const auto& id : ComponentLibrary::Ids()) {
        auto component = Place(ComponentNames::For(id));
        ASSERT_NE(component, nullptr) << id;
        EXPECT_EQ(component->Children()[0], component->Content());
    }
    EXPECT_NE(Place("reCORDheader"), nullptr);
    // A default registry holds the controls but no component documents, so the name that places a
    // component above is unknown here.
    EXPECT_THROW(ControlRegistry::CreateDefault().CreateInstance("RecordHeader"), MarkupException);
}

TEST(ComponentInstance, ContractsWithImplicitInputs) {
    auto header = Place("RecordHeader");
    std::vector<std::string> names;
    // The star marks an implicit input, which lets one list pin the names, their order and which
    // of them are implicit.
    for (const auto& input : header->Inputs())
        names.push_back(input.Name + (input.Implicit ? "*" : ""));
    EXPECT_EQ(names, (std::vector<std::string>{"title", "subtitle", "dirty", "state", "crumbs*", "commandBar*",
                                               "statusBadge*"}));
    EXPECT_EQ(header->EventNames(),
              (std::vector<std::string>{"backRequested", "crumbClicked", "commandInvoked", "statusChangeRequested"}));

    auto pane = Place("PropertyPane");
    // Two inputs may bind to the same target property; a lookup keyed by BindsTo alone would lose
    // one of them.
    int boundToActions = 0;
    for (const auto& input : pane->Inputs())
        if (input.BindsTo == "actionBar.PrimaryItems") ++boundToActions;
    EXPECT_EQ(boundToActions, 2);
    EXPECT_TRUE(Place("ExplorerPane")->Inputs().size() == 3);
}

TEST(ComponentInstance, DefaultsAreNotWrites) {
    auto header = Place("RecordHeader");
    // The label already shows its default text while the count is still 0, so Writes counts what
    // callers set and not what the defaults put there.
    EXPECT_EQ(header->Writes(), 0);
    EXPECT_EQ(header->Component().Find<Label>("dirtyLabel")->Text(), "no changes");
}

TEST(ComponentInstance, WritesByNameInAnyCase) {
    auto header = Place("RecordHeader");
    std::string error;
    EXPECT_TRUE(header->TrySetInputFromText("TITLE", "Order 7", error));
    EXPECT_EQ(header->Component().Find<Label>("titleLabel")->Text(), "Order 7");
    header->SetInput("Subtitle", vt::json::Value::String("orders/7"));
    // One write came as text and one as a JSON value, and both count.
    EXPECT_EQ(header->Writes(), 2);

    // SetInput throws for an unknown name, whereas the two Try methods return false. None of the
    // three failed attempts moves the count from 2.
    EXPECT_EQ(Message([&] { header->SetInput("colour", vt::json::Value::String("x")); }),
              "RecordHeader has no input 'colour'.");
    EXPECT_FALSE(header->TrySetInputFromText("colour", "x", error));
    EXPECT_EQ(error, "input 'colour' does not resolve");
    EXPECT_FALSE(header->TrySetInputValue("colour", vt::Object(std::string("x")), error));
    EXPECT_EQ(header->Writes(), 2);
}

TEST(ComponentInstance, TextWritesConvertOrLeaveTheValue) {
    auto footer = Place("RecordFooter");
    auto save = footer->Component().Find<Button>("saveButton");
    std::string error;
    // Text is trimmed and read in any case, so "  FALSE " converts to false and disables the
    // button.
    EXPECT_TRUE(footer->TrySetInputFromText("canSave", "  FALSE ", error));
    EXPECT_FALSE(save->IsEnabled());
    // "maybe" is no boolean: the write fails with a reason, the button keeps its earlier state and
    // the count stays at 1.
    EXPECT_FALSE(footer->TrySetInputFromText("canSave", "maybe", error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(save->IsEnabled());
    EXPECT_EQ(footer->Writes(), 1);

    auto explorer = Place("ExplorerPane");
    EXPECT_FALSE(explorer->TrySetInputFromText("nodes", "a", error));
    // The type's name stands in the middle of the message, so just the two ends are pinned.
    EXPECT_TRUE(error.starts_with("inputs of type ") && error.ends_with(" need JSON, not text")) << error;
}

TEST(ComponentInstance, ValueWritesFillListsOrSayWhy) {
    auto header = Place("RecordHeader");
    auto crumbs = header->Component().Find<Breadcrumb>("crumbs");
    std::string error;
    EXPECT_TRUE(header->TrySetInputValue("crumbs", ComponentInstance::Sequence<std::string>({"Orders", "7"}), error))
        << error;
    EXPECT_EQ(crumbs->Items(), (std::vector<std::string>{"Orders", "7"}));
    // A lone string is not taken as a list of one. The refusal comes before the old items are
    // touched, so both crumbs remain.
    EXPECT_FALSE(header->TrySetInputValue("crumbs", vt::Object(std::string("Orders")), error));
    EXPECT_EQ(error, "input 'crumbs' is a list; String is not");
    EXPECT_EQ(crumbs->Items().size(), 2u);
}

// Visibility follows the text in both directions: hidden by default, shown for "New", hidden again
// once the text is emptied.
TEST(ComponentInstance, EmptyPrimaryActionHidesTheButton) {
    auto header = Place("ViewHeader");
    auto primary = header->Component().Find<Button>("primaryButton");
    EXPECT_FALSE(primary->IsVisible());
    std::string error;
    header->TrySetInputFromText("primaryAction", "New", error);
    EXPECT_TRUE(primary->IsVisible());
    header->TrySetInputFromText("primaryAction", "", error);
    EXPECT_FALSE(primary->IsVisible());
    // A glyph button with empty text stays.
    EXPECT_TRUE(Place("RecordHeader")->Component().Find<Button>("backButton")->IsVisible());
}

// Components whose documents place other components, for the nesting guard.
FormDocument Placing(const std::string& inner) {
    // "Beta" gives a Grid whose single child is of type Beta; an empty name gives a bare Grid,
    // which ends a chain.
    std::string children = inner.empty() ? "" : R"(,"children":[{"type":")" + inner + R"("}])";
    return FormJson::Deserialize(R"({"root":{"type":"Grid")" + children + "}}");
}

TEST(ComponentNesting, ACycleFailsAtTheFirstRepeatNamingThePath) {
    auto registry = ControlRegistry::CreateDefault();
    // Keys are ids, as the loader receives them, and values are the class names that a document's
    // type uses.
    const std::map<std::string, std::string> places = {{"alpha", "Beta"}, {"beta", "Gamma"}, {"gamma", "Alpha"}};
    int loads = 0;
    registry.RegisterComponentDocuments({"alpha", "beta", "gamma"}, [&](const std::string& id) {
        ++loads;
        return Placing(places.at(id));
    });
    // Alpha, Beta and Gamma each load once; the second Alpha is refused before its document is
    // asked for, which keeps the count at 3.
    EXPECT_EQ(Message([&] { registry.CreateInstance("Alpha"); }),
              "Component reference cycle detected while inflating 'Alpha' (Alpha \u2192 Beta \u2192 Gamma \u2192 Alpha).");
    EXPECT_EQ(loads, 3); // no copy built past the repeat

    // Every exit restored the stack: a component that places nothing builds at once afterwards.
    registry.RegisterComponentDocuments({"leaf"}, [](const std::string&) { return Placing(""); });
    EXPECT_NE(registry.CreateInstance("Leaf"), nullptr);
    EXPECT_THROW(registry.CreateInstance("Gamma"), MarkupException);
}

TEST(ComponentNesting, DepthIsBoundedWithoutACycle) {
    auto registry = ControlRegistry::CreateDefault();
    std::vector<std::string> ids;
    for (int i = 0; i < 20; ++i)
        ids.push_back("level" + std::string(1, static_cast<char>('a' + i)));
    registry.RegisterComponentDocuments(ids, [&](const std::string& id) {
        // The last letter gives the position: "levelc" is 2 and so places Leveld, while "levelt",
        // the last at 19, places nothing.
        const auto index = static_cast<size_t>(id.back() - 'a');
        return Placing(index + 1 < ids.size() ? ComponentNames::For(ids[index + 1]) : "");
    });
    const auto message = Message([&] { registry.CreateInstance("Levela"); });
    // No name repeats here, yet the depth bound reports in the same words as a cycle. Levelr is
    // the eighteenth name in the chain, so changing the bound changes the name expected here.
    EXPECT_TRUE(message.starts_with("Component reference cycle detected while inflating 'Levelr'")) << message;
    // Registering an id again replaces its document, so the chain now ends at levelc instead of
    // running on to the bound.
    registry.RegisterComponentDocuments({"levelc"}, [](const std::string&) { return Placing(""); });
    EXPECT_NE(registry.CreateInstance("Levela"), nullptr); // 3 deep now, well inside the bound
}

} // namespace
} // namespace Vantrel::Markup
