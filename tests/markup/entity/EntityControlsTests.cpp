/*
 * Checks how the kit's elements are reached by name, first through the markup attribute table and
 * then through the inspector's rows. Each test that sets or lists something holds a registry from
 * EntityControls::Registry() in a local while it works. Values travel boxed in vt::Object, are
 * written through a row, and are then compared with what the element's own members answer. The
 * last test does the same for richer values: rows as lists of dictionaries, and hooks as
 * callbacks.
 */
#include "Markup/Entity/EntityControls.h"

#include "Toolkit/Core/Grid.h"
#include "Toolkit/Core/InspectableTypes.h"
#include "Markup/Entity/BladeEmptyState.h"
#include "Markup/Entity/BladeSummary.h"
#include "Markup/Entity/CollectionTab.h"
#include "Markup/ControlRegistry.h"
#include "Markup/Entity/Generated/CatalogueTypes.h"
#include "Markup/Entity/PartiesTab.h"
#include "Markup/Entity/RecordFormContract.h"

#include "TestSupport/TestControls.h"
#include "vt/live_list.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace Vantrel::Markup {
namespace {

namespace Rows = ::Vantrel::Markup::Generated::Entity::Types;

TEST(EntityControls, AttributeRowsJoinTheMarkupTable) {
    // However many registries name the kit, its rows join once.
    auto registry = EntityControls::Registry();
    // The first registry is still held, so the inequality shows that a second call makes another
    // one. Rows() on the next line gives the same address both times: registries differ, the row
    // set is shared.
    EXPECT_NE(EntityControls::Registry(), registry);
    EXPECT_EQ(&EntityControls::Rows(), &EntityControls::Rows());
    auto& table = MarkupPropertyTable::Shared();
    for (TypeHandle type : {&Rows::BladeSummary, &Rows::CollectionTab, &Rows::MainView}) {
        // The check below is one line run for three types, so the trace puts the type's name into
        // a failure message.
        SCOPED_TRACE(type->Name);
        EXPECT_TRUE(table.Knows(type));
    }
    // Found in any letter case, base types' rows included, each once.
    ASSERT_NE(MarkupProperties::Describe(&Rows::CollectionTab, "linkkey"), nullptr);
    // The row found keeps the spelling it was declared with, whatever case was asked for:
    // "ADDREFUSAL" comes back as "AddRefusal".
    EXPECT_EQ(MarkupProperties::Describe(&Rows::CollectionTab, "ADDREFUSAL")->Name, "AddRefusal");
    EXPECT_EQ(MarkupProperties::Describe(&Rows::MainView, "collapsewidth")->Name, "CollapseWidth");
    // RowSpacing is the base type case: it is not among the names that the inspector test below
    // expects MainView itself to declare.
    EXPECT_NE(MarkupProperties::Describe(&Rows::MainView, "RowSpacing"), nullptr);
    // The inspector lists Lines for BladeSummary, yet markup has no attribute of that name. The
    // two tables need not agree, so each has its own checks.
    EXPECT_EQ(MarkupProperties::Describe(&Rows::BladeSummary, "Lines"), nullptr);
}

TEST(EntityControls, AttributesAreSetOnTheElementThroughTheTable) {
    const auto registry = EntityControls::Registry();
    auto summary = std::make_shared<BladeSummary>(std::make_shared<Grid>());
    // The rows below are looked up by type handle, so the element must first report that same
    // handle for its rows to apply to it.
    ASSERT_EQ(MarkupProperties::TypeOf(*summary), &Rows::BladeSummary);
    const auto* text = MarkupProperties::Describe(&Rows::BladeSummary, "text");
    const auto* size = MarkupProperties::Describe(&Rows::BladeSummary, "fontSize");
    // These assert rather than expect, because both pointers are dereferenced below.
    ASSERT_NE(text, nullptr);
    ASSERT_NE(size, nullptr);
    text->SetValue(summary, vt::Object(std::string("Three open orders")));
    // The number is boxed as a float, not as the double that a plain 13.0 would be; a row does not
    // convert between types.
    size->SetValue(summary, vt::Object(13.0f));
    EXPECT_EQ(summary->Text(), "Three open orders");
    EXPECT_EQ(summary->FontSize(), 13.0f);
    EXPECT_EQ(text->GetValue(summary).As<std::string>(), "Three open orders");
    // Another element or a value of another type is refused, not converted.
    EXPECT_ANY_THROW(text->SetValue(std::make_shared<Grid>(), vt::Object(std::string("x"))));
    EXPECT_ANY_THROW(size->SetValue(summary, vt::Object(std::string("big"))));
}

// The lists compare as whole vectors, so a row added, removed, renamed or moved in the kit fails
// here until the expected names follow it.
TEST(EntityControls, InspectorListsTheKitElements) {
    const auto registry = EntityControls::Registry();
    const auto names = [](TypeHandle type) {
        std::vector<std::string> list;
        // A type without declared rows gives a null pointer and so an empty list, which then shows
        // up as a plain mismatch against the expected names.
        if (const auto* rows = InspectableTypes::DeclaredBy(type))
            for (const auto* row : *rows)
                list.emplace_back(row->Name());
        return list;
    };
    EXPECT_EQ(names(&Rows::BladeEmptyState), (std::vector<std::string>{"Title", "Count", "Body"}));
    EXPECT_EQ(names(&Rows::BladeSummary), (std::vector<std::string>{"Text", "FontSize", "Lines"}));
    EXPECT_EQ(names(&Rows::ReadOnlyTable), (std::vector<std::string>{"Columns", "Rows"}));
    EXPECT_EQ(names(&Rows::CollectionTab),
              (std::vector<std::string>{"RecordValue", "HeaderActEnabled", "RuleBroken", "RuleRefusal", "RuleText",
                                        "ParentSaved", "Contract", "Values", "RowRule", "Derive", "OptionRows",
                                        "AddRefusal", "CanAdd", "ActEnabled", "RequiredMissing", "HostOwned",
                                        "OpenDialogView", "DialogForm", "DialogRow", "DialogToken", "DialogRule",
                                        "Picker", "IsPicking", "PickerRows", "PickerFilter", "LinkKey"}));
    EXPECT_EQ(names(&Rows::MainView),
              (std::vector<std::string>{"Contract", "Ticked", "Frame", "List", "Foot", "Strip", "CollapseWidth",
                                        "Components", "BladeFigure", "NotDrawn", "Problems", "Selected", "Source",
                                        "SourceCount", "Counts", "FootLine", "VisibleColumns"}));
    EXPECT_EQ(names(&Rows::ScaleTable), (std::vector<std::string>{"Rows", "Value"}));
    EXPECT_EQ(names(&Rows::PartiesTab), (std::vector<std::string>{"Contract", "Organizations", "Contacts", "CardField",
                                                                  "Values", "RequiredMissing"}));
}

// Finds an inspector row or throws. A gtest ASSERT cannot be used in a function that returns a
// value, while an exception that leaves the test body still fails the test, with the missing name
// in its message.
const InspectableProperty& Member(TypeHandle type, std::string_view name) {
    const auto* row = InspectableTypes::Find(type, name);
    if (!row) throw std::runtime_error("no inspector row " + std::string(name));
    return *row;
}

// Wraps the JSON of a single tab in a document whose "tabs" array holds just that tab, which is
// why callers read Tabs.at(0).
std::shared_ptr<const RecordFormContract> Contract(const std::string& tab) {
    return RecordFormContract::Parse(std::optional<std::string>(R"({"tabs":[)" + tab + "]}"));
}

// The rows of a collection tab and the picks of a parties tab are dictionaries; the hooks that take a row
// are written and read back through the inspector as the callbacks they are.
TEST(EntityControls, RecordRowsCrossTheInspectorAsDictionaries) {
    const auto registry = EntityControls::Registry();
    auto contract = Contract(
        R"({"label":"Charges","kind":"collection","columns":[{"key":"code","label":"Code","width":"120px"}],
            "rowActions":[{"act":"remove","label":"Remove"}]})");
    // The collection pointer is built with shared_ptr's aliasing constructor: it points at the
    // collection inside the contract but shares ownership of the whole contract, so the collection
    // lives as long as the tab holds the pointer.
    auto tab = std::make_shared<CollectionTab>(
        "Charges", std::shared_ptr<const RecordFormCollection>(contract, &*contract->Tabs.at(0).Collection),
        Vantrel::Testing::TestControls().get(), true);
    // One row with a value under "code" and none under "note", so that an absent value makes the
    // crossing too.
    tab->Show({{{"code", "THC"}, {"note", std::nullopt}}});
    const vt::Object target{ElementRef(tab)};

    const auto& values = Member(&Rows::CollectionTab, "Values");
    // The declared type names the read-only interfaces, while the value read below reports the
    // concrete List and Dictionary types.
    EXPECT_EQ(values.PropertyType()->FullName,
              "System.Collections.Generic.IReadOnlyList`1[System.Collections.Generic.IReadOnlyDictionary`2["
              "System.String,System.String]]");
    // There is no setter: the inspector can read the rows but not replace them.
    EXPECT_EQ(values.Setter(), nullptr);
    const auto rows = values.GetValue(target);
    EXPECT_EQ(rows.TypeFullName(),
              "System.Collections.Generic.List`1[System.Collections.Generic.Dictionary`2[System.String,System.String]]");
    const auto* live = rows.TryAs<vt::LiveList<CollectionTab::Row>>();
    ASSERT_NE(live, nullptr);
    EXPECT_EQ(live->Items(), tab->Values());

    // Each hook: written through its row, it is the element's own hook; a value of another kind is refused.
    const auto& rowRule = Member(&Rows::CollectionTab, "RowRule");
    // The lambda is wrapped in the hook's full std::function type before boxing, so the object
    // carries the callback type and not the lambda's own unnamed type.
    rowRule.SetValue(target, vt::Object(std::function<std::optional<RecordFormRowRule>(const CollectionTab::Row&)>(
                                 [](const CollectionTab::Row& row) {
                                     return row.count("code") ? std::optional(RecordFormRowRule{.ReadOnly = true})
                                                              : std::nullopt;
                                 })));
    ASSERT_TRUE(tab->RowRule);
    // The row shown has a "code" key, so the rule just written answers for it and Locked has a
    // value.
    EXPECT_TRUE(tab->Locked(tab->Values()[0]).has_value());
    EXPECT_FALSE(rowRule.GetValue(target).IsNull());
    EXPECT_ANY_THROW(rowRule.SetValue(target, vt::Object(std::string("read-only"))));
    const auto& derive = Member(&Rows::CollectionTab, "Derive");
    derive.SetValue(target, vt::Object(std::function<std::optional<std::string>(
                                           const CollectionTab::Row&, int32_t, const RecordFormCollectionColumn&)>(
                                [](const CollectionTab::Row&, int32_t index, const RecordFormCollectionColumn&) {
                                    return std::optional(std::to_string(index));
                                })));
    ASSERT_TRUE(tab->Derive);
    // The index 4 comes back as "4", which shows that the element now runs the lambda written
    // through the row.
    EXPECT_EQ(tab->Derive(tab->Values()[0], 4, contract->Tabs.at(0).Collection->Columns.at(0)), "4");
    const auto& actEnabled = Member(&Rows::CollectionTab, "ActEnabled");
    EXPECT_EQ(actEnabled.PropertyType()->Kind, TypeKind::Callback);
    actEnabled.SetValue(target, vt::Object(std::function<bool(const RecordFormRowAction&, const CollectionTab::Row&)>(
                                    [](const RecordFormRowAction&, const CollectionTab::Row&) { return false; })));
    ASSERT_TRUE(tab->ActEnabled);
    // An empty object stands for null and clears the hook. The assertion before it makes sure
    // there was a hook to clear.
    actEnabled.SetValue(target, vt::Object());
    EXPECT_FALSE(tab->ActEnabled);

    auto parties = std::make_shared<PartiesTab>(*Contract(
        R"({"label":"Parties","kind":"parties","roles":[{"key":"shipper","label":"Shipper"}]})")->Tabs.at(0).Parties);
    const auto& picks = Member(&Rows::PartiesTab, "Values");
    // Each pick is a pair of strings under a string key, which the type name spells as a
    // ValueTuple inside the dictionary.
    EXPECT_EQ(picks.PropertyType()->FullName,
              "System.Collections.Generic.IReadOnlyDictionary`2[System.String,System.ValueTuple`2[System.String,"
              "System.String]]");
    EXPECT_EQ(picks.Setter(), nullptr);
    const auto read = picks.GetValue(vt::Object(ElementRef(parties)));
    EXPECT_EQ(read.TypeFullName(), "System.Collections.Generic.Dictionary`2[System.String,System.ValueTuple`2["
                                   "System.String,System.String]]");
    using Picks = std::map<std::string, PartiesTab::Pick>;
    EXPECT_EQ(read.As<Picks>(), parties->Values());
    // The target is the collection tab, which has a "Values" of its own. The row found for
    // PartiesTab still refuses it, since a row belongs to its type and not just to its name.
    EXPECT_ANY_THROW(picks.GetValue(target));
}

} // namespace
} // namespace Vantrel::Markup
