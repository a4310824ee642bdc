/*
 * Checks that the elements the markup library adds to the toolkit can be created by name, set from
 * markup attributes and listed for an inspector. The tests walk the rows of MarkupControlTable and
 * compare them with what ControlRegistry, MarkupProperties and InspectableTypes answer, so a row
 * that is declared but not reachable fails with its own name in the trace. Other tests go through
 * FormLoader, from JSON text to a loaded form, and read the result back through the element's
 * typed members. Exact row counts are asserted too, so adding or removing a row means changing the
 * numbers here.
 */
#include "Markup/ControlRegistry.h"

#include "Catalogue/Generated/CatalogueTypes.h"
#include "Markup/AnimationView.h"
#include "Markup/ComponentInstance.h"
#include "Markup/Form.h"
#include "Markup/FormLoader.h"
#include "Markup/HostValues.h"
#include "TestSupport/TestControls.h"
#include "Toolkit/Core/Grid.h"
#include "Toolkit/Core/InspectableTypes.h"
#include "Toolkit/Core/StackPanel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>

namespace Vantrel::Markup {
namespace {

// Works on its own copy of the text. The lambda takes unsigned char because std::toupper is
// undefined for negative values, which a plain char can hold for non-ASCII bytes.
std::string Upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Builds the smallest instance that can be inspected: an empty Grid as its form, with no inputs,
// outputs or events. It is shared because the property accessors below are handed the element as a
// shared pointer.
std::shared_ptr<ComponentInstance> Instance() {
    return std::make_shared<ComponentInstance>(
        "Probe",
        FormLoader(Vantrel::Testing::TestControls().get())
            .Load(FormJson::Deserialize(R"({"root":{"type":"Grid"}})")),
        std::vector<ComponentInput>{}, std::vector<ComponentOutput>{}, std::vector<ComponentEvent>{});
}

TEST(MarkupControlTable, EveryControlIsCreatedByNameInAnyCase) {
    const auto registry = ControlRegistry::CreateDefault();
    ASSERT_EQ(MarkupControlTable::Controls().size(), 3u);
    for (const auto& row : MarkupControlTable::Controls()) {
        const std::string name(row.ElementName);
        // Asking with three spellings shows that lookup ignores case, while NameOf further down
        // must still give back the spelling written in the row.
        for (const auto& spelling : {name, Upper(name), Lower(name)}) {
            SCOPED_TRACE(spelling);
            ASSERT_TRUE(registry.IsRegistered(spelling));
            const auto element = registry.CreateInstance(spelling);
            ASSERT_NE(element, nullptr);
            // The handle is compared as well as the pointer, so a name wired to another control's
            // factory fails even though it creates something.
            EXPECT_EQ(MarkupProperties::TypeOf(*element), row.ElementType);
        }
        EXPECT_EQ(registry.NameOf(row.ElementType), name);
    }
    const auto placeholder = std::dynamic_pointer_cast<MountPlaceholder>(registry.CreateInstance("mountplaceholder"));
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->Text(), "");
}

// One attribute per row of the table, written in markup the way an author writes it and read back
// through the element's own member.
struct AttributeCase {
    const char* Type;
    const char* Attribute;
    // A raw JSON fragment pasted into the document as it stands, so a text value has to carry its
    // own quotes.
    const char* Json;
    // Lambdas without captures convert to this plain function pointer. Each one casts to a
    // reference, so an element of the wrong type throws std::bad_cast instead of passing a null
    // along.
    bool (*Holds)(const UiElement& element);
};

const AttributeCase AttributeCases[] = {
    {"AnimationView", "autoPlay", "true",
     [](const UiElement& e) { return dynamic_cast<const AnimationView&>(e).AutoPlay(); }},
    {"AnimationView", "loop", "true", [](const UiElement& e) { return dynamic_cast<const AnimationView&>(e).Loop(); }},
    {"AnimationView", "source", "\"intro.animation.json\"",
     [](const UiElement& e) { return dynamic_cast<const AnimationView&>(e).Source() == "intro.animation.json"; }},
    {"AnimationView", "speed", "2.5",
     [](const UiElement& e) { return dynamic_cast<const AnimationView&>(e).Speed() == 2.5f; }},
    {"MountPlaceholder", "text", "\"explorer\"",
     [](const UiElement& e) { return dynamic_cast<const MountPlaceholder&>(e).Text() == "explorer"; }},
};

TEST(MarkupControlTable, AttributesAreSetFromMarkup) {
    for (const auto& c : AttributeCases) {
        SCOPED_TRACE(std::string(c.Type) + "." + c.Attribute);
        // For the loop row this gives
        // {"root":{"type":"Form","children":[{"type":"AnimationView","name":"subject","properties":{"loop":true}}]}}.
        // The closing text ends the properties, the child, the list, the root and the document, in
        // that order.
        const auto document = std::string(R"({"root":{"type":"Form","children":[{"type":")") + c.Type +
                              R"(","name":"subject","properties":{")" + c.Attribute + "\":" + c.Json + "}}]}}";
        const auto form =
            FormLoader(Vantrel::Testing::TestControls().get()).Load(FormJson::Deserialize(document));
        // The form's single child becomes its content, so the subject is reached without a lookup
        // by name.
        const auto subject = form.FormElement->Content();
        ASSERT_NE(subject, nullptr);
        EXPECT_TRUE(c.Holds(*subject));
    }
    // The form's own attributes sit on the root, not on a child, so they do not fit the case table
    // and get a document of their own. The two enum values are written as text.
    const auto form =
        FormLoader(Vantrel::Testing::TestControls().get())
            .Load(FormJson::Deserialize(
                R"({"root":{"type":"Form","properties":{"revealOnLoad":true,"contentWipeStyle":"Columns",)"
                R"("contentWipeDirection":"OutToIn"},"children":[{"type":"Grid"}]}})"));
    EXPECT_TRUE(form.FormElement->RevealOnLoad());
    EXPECT_EQ(form.FormElement->ContentWipeStyle(), Reveal::WipeStyle::Columns);
    EXPECT_EQ(form.FormElement->ContentWipeDirection(), Reveal::WipeDirection::OutToIn);
}

TEST(MarkupControlTable, EveryAttributeRowIsFoundInAnyCaseAndRoundTrips) {
    for (const auto* row : MarkupControlTable::MarkupRows()) {
        SCOPED_TRACE(std::string(row->ControlType->Name) + "." + std::string(row->AttributeName));
        // The lookup uses the lowered name, yet the row found must report the declared spelling
        // and the same control type. A row hidden behind another type's attribute would fail here.
        const auto* found = MarkupProperties::Describe(row->ControlType, Lower(std::string(row->AttributeName)));
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->Name, row->AttributeName);
        EXPECT_EQ(found->ControlType, row->ControlType);
        EXPECT_TRUE(MarkupPropertyTable::Shared().Knows(row->ControlType));
    }
    // ComponentInstance has attribute rows but no control row: code and components create it.
    auto instance = Instance();
    const auto* autoSize = MarkupProperties::Describe(MarkupProperties::TypeOf(*instance), "autosize");
    ASSERT_NE(autoSize, nullptr);
    // The value goes in through the generic accessor and is read back both from the typed member
    // and from the accessor, so a getter and setter bound to different members would be noticed.
    autoSize->SetValue(instance, vt::Object(true));
    EXPECT_TRUE(instance->AutoSize());
    EXPECT_EQ(autoSize->GetValue(instance).As<bool>(), true);
}

TEST(MarkupControlTable, AccessorsRefuseAnotherElementOrValueType) {
    const auto* loop = MarkupProperties::Describe(MarkupProperties::TypeOf(AnimationView()), "Loop");
    ASSERT_NE(loop, nullptr);
    // The value has the right type here and the element is wrong; in the next call the element is
    // right and the text "yes" stands where a bool belongs. Either mismatch has to throw.
    EXPECT_ANY_THROW(loop->SetValue(std::make_shared<Grid>(), vt::Object(true)));
    EXPECT_ANY_THROW(loop->SetValue(std::make_shared<AnimationView>(), vt::Object(std::string("yes"))));
}

TEST(MarkupControlTable, InspectorListsTheOwnElements) {
    // Registration comes first because the lambda below reads the rows back from InspectableTypes,
    // and a type without rows gives an empty list instead of a failure.
    ControlRegistry::RegisterInspectorTable();
    const auto names = [](const UiElement& element) {
        std::vector<std::string> list;
        if (const auto* rows = InspectableTypes::DeclaredBy(MarkupProperties::TypeOf(element)))
            for (const auto* row : *rows)
                list.emplace_back(row->Name());
        return list;
    };
    // Vectors are compared element by element, so the order of the rows is part of the
    // expectation.
    EXPECT_EQ(names(AnimationView()), (std::vector<std::string>{"Source", "AutoPlay", "Loop", "Speed", "Time",
                                                                "IsPlaying", "Registry", "Document"}));
    EXPECT_EQ(names(Form()), (std::vector<std::string>{"Content", "Island", "Reveal", "RevealOnLoad",
                                                       "ContentWipeStyle", "ContentWipeDirection",
                                                       "ContentWipeSeed", "IsSettling", "HasAnimation",
                                                       "MarkupChildren"}));
    EXPECT_EQ(names(MountPlaceholder()), (std::vector<std::string>{"Text"}));
    EXPECT_EQ(names(*Instance()).size(), 9u);
    // The total is the sum of the four lists above: 8 for AnimationView, 10 for Form, 1 for
    // MountPlaceholder and 9 for ComponentInstance.
    EXPECT_EQ(MarkupControlTable::InspectorRows().size(), 28u);
}

TEST(MarkupControlTable, FormDocumentUsingTheOwnElementsLoads) {
    const auto form = FormLoader(Vantrel::Testing::TestControls().get())
                          .Load(FormJson::Deserialize(R"({"root":{"type":"Form",
        "properties":{"revealOnLoad":false},
        "children":[{"type":"StackPanel","children":[
            {"type":"animationview","name":"intro","properties":{"loop":true,"speed":0.5}},
            {"type":"MountPlaceholder","name":"slot","properties":{"text":"blade"}}]}]}})"));
    // The document spells the type "animationview" and names the other element "slot", which is
    // then looked up as "SLOT": type names and element names are both matched without regard to
    // case.
    const auto intro = form.Find<AnimationView>("intro");
    const auto slot = form.Find<MountPlaceholder>("SLOT");
    ASSERT_NE(intro, nullptr);
    ASSERT_NE(slot, nullptr);
    EXPECT_TRUE(intro->Loop());
    EXPECT_EQ(intro->Speed(), 0.5f);
    EXPECT_EQ(slot->Text(), "blade");
}

} // namespace
} // namespace Vantrel::Markup
