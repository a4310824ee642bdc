// Every generated accessor, group by group: it reads and writes its member on the row's own type and
// on derived types, and fails with an invalid-cast error for a target of another type and with a
// null-reference error for a missing one.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Catalogue/Generated/CatalogueTypes.h"
#include "CatalogueSamples.h"
#include "Catalogue/Generated/ToolkitControlTable.h"
#include "vt/exception.h"
#include "vt/live_list.h"

namespace Vantrel::Testing {
namespace {

using Generated::GeneratedSources;
using Generated::RowsSource;

const RowsSource& Source(std::string_view subject) {
    for (const RowsSource* source : GeneratedSources())
        if (source->Subject == subject) return *source;
    throw vt::InvalidOperationException("no rows group " + std::string(subject));
}

// A value of a type no member of this row holds.
vt::Object WrongValueFor(TypeHandle valueType) {
    if (valueType->FullName == "System.String") return vt::Object(int32_t(3));
    return vt::Object(std::string("not a value of this member"));
}

bool TakesAnything(TypeHandle valueType) {
    return valueType->FullName == "System.Object";
}

class RowsGroup : public ::testing::TestWithParam<std::string_view> {};

TEST_P(RowsGroup, InspectorAccessorsReachTheirMemberAndRefuseOtherTargets) {
    const RowsSource& source = Source(GetParam());
    ASSERT_FALSE(source.Inspector.empty());
    for (const InspectableProperty& row : source.Inspector) {
        SCOPED_TRACE(row.ToString());
        const vt::Object target = SampleOf(row.DeclaringType());
        ASSERT_FALSE(target.IsNull()) << "no sample of " << row.DeclaringType()->Name;
        vt::Object value;
        ASSERT_NO_THROW(value = row.GetValue(target));
        EXPECT_THROW(row.GetValue(vt::Object()), vt::NullReferenceException);
        const vt::Object stranger = StrangerTo(row.DeclaringType());
        if (!stranger.IsNull()) {
            EXPECT_THROW(row.GetValue(stranger), vt::InvalidCastException);
        }
        // Items are no elements: every element row refuses them.
        if (row.DeclaringType()->IsElement()) {
            EXPECT_THROW(row.GetValue(SampleOf(&Generated::Types::MenuItem)), vt::InvalidCastException);
        }
        if (!row.Setter()) {
            EXPECT_THROW(row.SetValue(target, value), vt::InvalidOperationException);
            continue;
        }
        // Writing back what was read is accepted; the type check on the target comes first.
        EXPECT_NO_THROW(row.SetValue(target, value));
        if (!stranger.IsNull()) {
            EXPECT_THROW(row.SetValue(stranger, value), vt::InvalidCastException);
        }
        if (!TakesAnything(row.PropertyType())) {
            EXPECT_THROW(row.SetValue(target, WrongValueFor(row.PropertyType())), vt::InvalidCastException);
        }
        EXPECT_THROW(row.SetValue(vt::Object(), value), vt::NullReferenceException);
    }
}

TEST_P(RowsGroup, MarkupAccessorsReachTheirMemberAndRefuseOtherElements) {
    const RowsSource& source = Source(GetParam());
    for (const Generated::MarkupRow& row : source.Markup) {
        SCOPED_TRACE(std::string(row.ControlType->Name) + "." + std::string(row.AttributeName));
        const vt::Object sample = SampleOf(row.ControlType);
        const auto element = sample.As<Generated::ElementRef>();
        vt::Object value;
        ASSERT_NO_THROW(value = row.Getter(element));
        EXPECT_THROW(row.Getter(nullptr), vt::NullReferenceException);
        const vt::Object strangerObject = StrangerTo(row.ControlType);
        const auto stranger = strangerObject.IsNull() ? nullptr : strangerObject.As<Generated::ElementRef>();
        if (stranger) {
            EXPECT_THROW(row.Getter(stranger), vt::InvalidCastException);
        }
        if (!row.IsScalar) {
            // A collection is the element's own list: the same one on every read, open for filling.
            EXPECT_EQ(row.Setter, nullptr);
            ASSERT_NE(value.AsLiveList(), nullptr);
            EXPECT_FALSE(value.AsLiveList()->IsReadOnly());
            EXPECT_EQ(value, row.Getter(element));
            continue;
        }
        ASSERT_NE(row.Setter, nullptr);
        EXPECT_NO_THROW(row.Setter(element, value));
        if (stranger) {
            EXPECT_THROW(row.Setter(stranger, value), vt::InvalidCastException);
        }
        if (!TakesAnything(row.ValueType)) {
            EXPECT_THROW(row.Setter(element, WrongValueFor(row.ValueType)), vt::InvalidCastException);
        }
        EXPECT_THROW(row.Setter(nullptr, value), vt::NullReferenceException);
    }
}

INSTANTIATE_TEST_SUITE_P(Catalogue, RowsGroup,
                         ::testing::Values("ShapesAndPrint", "Layout", "Text", "Containers", "Shell",
                                           "Buttons", "Status", "Inputs", "DataViews", "DataStrips",
                                           "DocumentViews"),
                         [](const auto& info) { return std::string(info.param); });

} // namespace
} // namespace Vantrel::Testing
