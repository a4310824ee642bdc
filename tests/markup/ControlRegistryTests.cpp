/*
 * Checks how a type name becomes an element and how a type's property rows are found and used. The
 * registry tests cover lookup, precedence between components and controls, refused rows and
 * registration from several threads. The property tests read rows through a shared table that is
 * keyed by type descriptor. The last test passes null in place of a registry to the builders, then
 * supplies the real one and expects the same calls to go through.
 */
#include "Markup/ControlRegistry.h"

#include "Catalogue/Generated/CatalogueTypes.h"
#include "Markup/AnimationDocument.h"
#include "Markup/AnimationView.h"
#include "Markup/Form.h"
#include "Markup/FormDocument.h"
#include "Markup/FormLoader.h"
#include "Markup/PatternDocument.h"
#include "Markup/SettingsFrame.h"
#include "TestSupport/TestControls.h"
#include "Toolkit/Core/Grid.h"
#include "Toolkit/Core/InspectableTypes.h"
#include "Toolkit/Core/Label.h"

#include "vt/exception.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace Vantrel::Markup {
namespace {

namespace Types = Generated::Types;

TEST(ControlRegistry, CreatesByNameInAnyCase) {
    auto registry = ControlRegistry::CreateDefault();
    for (const char* name : {"Grid", "grid", "GRID", "gRiD"})
        EXPECT_NE(std::dynamic_pointer_cast<Grid>(registry.CreateInstance(name)), nullptr) << name;
    EXPECT_NE(std::dynamic_pointer_cast<Form>(registry.CreateInstance("form")), nullptr);
    EXPECT_TRUE(registry.IsRegistered("LABEL"));
    EXPECT_FALSE(registry.IsRegistered("Nope"));
    try {
        registry.CreateInstance("");
        FAIL();
    } catch (const MarkupException& e) {
        // An empty name takes the same path as an unknown one, so the message quotes nothing
        // between its marks.
        EXPECT_EQ(e.Message(), "Control type '' is not registered. Register it on the ControlRegistry "
                               "(RegisterAssembly for a whole "
                               "assembly).");
    }
}

TEST(ControlRegistry, ComponentsWinOverControls) {
    auto registry = ControlRegistry::CreateDefault();
    // The component is registered in lower case and asked for as "Label", which shows that it
    // shadows the built-in control whatever the spelling.
    registry.RegisterComponent("label", [] { return std::make_shared<Grid>(); });
    EXPECT_NE(std::dynamic_pointer_cast<Grid>(registry.CreateInstance("Label")), nullptr);
}

TEST(ControlRegistry, RefusesRowsThatAreNotElements) {
    // The registry starts empty rather than from CreateDefault, so "label" can be known at the end
    // just because the table put it there.
    ControlRegistry registry;
    static const TypeDescriptor notElement{"Thing", "Vantrel.Thing", nullptr, TypeKind::Item,
                                           nullptr, false,           nullptr};
    const Generated::ControlRow rows[] = {
        {"Label", &Types::Label, [] { return ElementRef(std::make_shared<Label>()); }},
        {"Thing", &notElement, nullptr}};
    try {
        // Rows are taken in order and not rolled back: Label goes in, then Thing is refused and
        // the call throws.
        registry.RegisterTable(rows);
        FAIL();
    } catch (const vt::ArgumentException& e) {
        EXPECT_TRUE(e.Message().starts_with("Vantrel.Thing is not a UiElement.")) << e.Message();
        EXPECT_EQ(e.ParamName(), "rows");
    }
    EXPECT_TRUE(registry.IsRegistered("label")) << "rows before the refused one stay registered";
}

TEST(ControlRegistry, InspectorRowsRegisterOnceAndEveryCallerWaits) {
    std::atomic<int> sawRows{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 16; ++i)
        threads.emplace_back([&] {
            // Sixteen threads race to the same call. A caller that loses the race must still not
            // return before the rows exist, or its lookup below would find null and sawRows would
            // fall short of 16.
            ControlRegistry::RegisterInspectorTable();
            // Returning means the rows are there, whoever did the work.
            if (InspectableTypes::DeclaredBy(MarkupProperties::TypeOf(Form())) != nullptr) ++sawRows;
        });
    // The threads write to a local through a reference, so they must be joined before it is read
    // or goes out of scope.
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(sawRows.load(), 16);
    // The count belongs to the class, not to an instance, so it has to be 1 even when something
    // earlier in the process had already registered the rows.
    EXPECT_EQ(ControlRegistry::InspectorRegistrations(), 1);
}

TEST(MarkupPropertyTable, AllWalksBaseTypesSortedAndCached) {
    auto& table = MarkupPropertyTable::Shared();
    const auto& label = table.All(&Types::Label);
    const auto& again = table.All(&Types::Label);
    // Comparing addresses proves that the second call hands back the stored list and not an equal
    // copy.
    EXPECT_EQ(&label, &again);
    EXPECT_TRUE(std::is_sorted(label.begin(), label.end(), [](auto& a, auto& b) { return a.Name < b.Name; }));
    bool own = false, inherited = false;
    for (const auto& p : label) {
        // FontSize is Label's own row and GridRow comes from a base type; finding both shows that
        // the walk covers the two kinds.
        own = own || p.Name == "FontSize";
        inherited = inherited || p.Name == "GridRow";
    }
    EXPECT_TRUE(own && inherited);
    EXPECT_TRUE(table.Knows(&Types::Label));

    // The lookup ignores case, but the row keeps its own spellings: FontSize as the name and
    // fontSize for markup.
    const auto* row = MarkupProperties::Describe(&Types::Label, "fONTsIZE");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->Name, "FontSize");
    EXPECT_EQ(row->MarkupName, "fontSize");
    EXPECT_EQ(row->ToString(), "Label.FontSize");
    // An unknown name is an ordinary miss and gives null, while a null type or an empty name is a
    // caller's mistake and throws.
    EXPECT_EQ(MarkupProperties::Describe(&Types::Label, "nothing"), nullptr);
    EXPECT_THROW(MarkupProperties::Describe(nullptr, "x"), vt::ArgumentNullException);
    EXPECT_THROW(MarkupProperties::Describe(&Types::Label, ""), vt::ArgumentException);

    // Form declares its own rows and inherits Panel's.
    EXPECT_NE(MarkupProperties::Describe(MarkupProperties::TypeOf(Form()), "revealOnLoad"), nullptr);
    EXPECT_NE(MarkupProperties::Describe(MarkupProperties::TypeOf(Form()), "background"), nullptr);
}

TEST(MarkupProperty, NonScalarRowHasNoSetter) {
    const auto* columns = MarkupProperties::Describe(&Types::Grid, "Columns");
    ASSERT_NE(columns, nullptr);
    auto grid = std::make_shared<Grid>();
    try {
        // Columns can be described but not set through its row. The message speaks of the missing
        // setter, not of the empty value passed in.
        columns->SetValue(grid, vt::Object());
        FAIL();
    } catch (const vt::InvalidOperationException& e) {
        EXPECT_EQ(e.Message(), "Grid.Columns has no public setter.");
    }
    EXPECT_THROW(columns->GetValue(nullptr), vt::ArgumentNullException);
}

// Nothing that builds controls falls back to a registry of its own: each is handed its host's, and
// one given none names the registry it lacks before it builds anything.
TEST(ControlRegistry, EveryBuilderRefusesToBuildWithoutTheHostsRegistry) {
    // Turns a build into a word to compare: the name of the null parameter, or "built" when
    // nothing was thrown. Any other exception passes through and fails the test.
    auto refused = [](auto&& build) {
        try {
            build();
        } catch (const vt::ArgumentNullException& e) {
            return e.ParamName();
        }
        // Both returns must deduce the same type, so the literal is made a std::string.
        return std::string("built");
    };
    const auto pattern = PatternLibrary::LoadPattern("page");
    const auto document = FormJson::Deserialize(R"({"root":{"type":"Grid"}})");
    // The one layer holds an element that has to be created, which is what makes a registry
    // necessary for this document.
    const auto layered = std::make_shared<const AnimationDocument>(AnimationJson::Deserialize(
        R"({"width":10,"height":10,"layers":[{"element":{"type":"Rectangle"}}]})"));
    const auto label = std::make_shared<Label>();
    EXPECT_EQ(refused([&] { FormLoader loader(nullptr); }), "registry");
    EXPECT_EQ(refused([&] { PatternFrameV2::Build(&pattern, nullptr); }), "registry");
    EXPECT_EQ(refused([&] { SettingsFrame::Build(label, nullptr); }), "registry");
    EXPECT_EQ(refused([&] { WorkbenchFrame::Build(label, nullptr); }), "registry");
    // The view itself is created without complaint; the registry is missed when a document with
    // layers is set.
    EXPECT_EQ(refused([&] { std::make_shared<AnimationView>()->SetDocument(layered); }), "registry");

    // With the host's registry each builds, and a loaded form's animation island takes it too.
    auto* controls = Vantrel::Testing::TestControls().get();
    EXPECT_EQ(refused([&] { PatternFrameV2::Build(&pattern, controls); }), "built");
    // The pointers are compared, so the island must hold the very registry given to the loader and
    // not one like it.
    EXPECT_EQ(FormLoader(controls).Load(document).FormElement->Island()->Registry(), controls);
    // A document without layers needs no controls.
    EXPECT_EQ(refused([&] {
                  std::make_shared<AnimationView>()->SetDocument(std::make_shared<const AnimationDocument>(
                      AnimationJson::Deserialize(R"({"width":10,"height":10,"layers":[]})")));
              }),
              "built");
}

} // namespace
} // namespace Vantrel::Markup
