/*
 * Covers animations from their JSON text to the values they write into elements. A document is
 * read into nested layers, each with an optional element and tracks of timed keys; a track is
 * evaluated at a time to give a float. A channel named with the "prop:" prefix is resolved to a
 * property row, bound to an element, and then applied with such floats, converted to the
 * property's own kind. Elements under test are loaded from form JSON, except for one made here to
 * exercise properties known by description alone.
 */
#include "Markup/AnimationChannels.h"
#include "Markup/AnimationDocument.h"

#include "Catalogue/Generated/CatalogueTypes.h"
#include "Markup/FormLoader.h"
#include "TestSupport/TestControls.h"
#include "Toolkit/Controls/Rectangle.h"
#include "Toolkit/Controls/RegularPolygon.h"
#include "Toolkit/Core/InspectableTypes.h"
#include "vt/exception.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace Vantrel::Markup {
namespace {

TEST(AnimationJson, DefaultsAndMembers) {
    const auto empty = AnimationJson::Deserialize("{}");
    EXPECT_EQ(empty.Version, 1);
    EXPECT_EQ(empty.Duration, 2);
    EXPECT_EQ(empty.Width, 400);
    EXPECT_EQ(empty.Height, 300);
    EXPECT_TRUE(empty.Layers.empty());

    // Member names match in any case and unknown members are skipped whatever they hold. A null
    // list reads as an empty one, and a null element as none.
    const auto document = AnimationJson::Deserialize(R"({
        "Version": 2, "DURATION": 1.5, "width": 640, "height": 480, "unknown": [1, {"a": 2}],
        "layers": [
          {"name": "sun", "hidden": true, "locked": true,
           "element": {"type": "Rectangle", "name": "disc", "properties": {"fill": "#FFFFCC00"}},
           "tracks": [{"channel": "x", "keys": [{"time": 0, "value": 1}, {"time": 1, "value": 2, "easing": "easeOut"}]},
                      {"channel": "y", "keys": [{"time": 0, "value": 0, "easing": 0}]},
                      {"channel": "opacity", "keys": null}],
           "layers": [{"name": "ray"}]},
          {"name": "no element", "element": null, "tracks": null, "layers": null}]})");
    EXPECT_EQ(document.Version, 2);
    EXPECT_FLOAT_EQ(document.Duration, 1.5f);
    EXPECT_EQ(document.Width, 640);
    ASSERT_EQ(document.Layers.size(), 2u);
    const auto& sun = document.Layers[0];
    EXPECT_EQ(sun.Name, "sun");
    EXPECT_TRUE(sun.Hidden);
    EXPECT_TRUE(sun.Locked);
    ASSERT_TRUE(sun.Element);
    EXPECT_EQ(sun.Element->Type, "Rectangle");
    EXPECT_EQ(sun.Element->Name, "disc");
    // The size is asserted before the tracks are indexed, since a failed EXPECT would let the test
    // go on and read past the end.
    ASSERT_EQ(sun.Tracks.size(), 3u);
    EXPECT_EQ(sun.Tracks[0].Keys[0].Easing, AnimationEasing::EaseInOut)
        << "a key without easing eases in and out";
    EXPECT_EQ(sun.Tracks[0].Keys[1].Easing, AnimationEasing::EaseOut);
    EXPECT_EQ(sun.Tracks[1].Keys[0].Easing, AnimationEasing::Linear) << "an integer names the easing too";
    EXPECT_TRUE(sun.Tracks[2].Keys.empty());
    ASSERT_EQ(sun.Layers.size(), 1u);
    EXPECT_EQ(sun.Layers[0].Name, "ray");
    EXPECT_FALSE(document.Layers[1].Element);

    EXPECT_EQ(AnimationJson::Deserialize(R"({"duration": 1, "duration": 3})").Duration, 3)
        << "a repeated member takes its last value";
    // Easing names match in any case too, and a key may leave out its time and value.
    EXPECT_EQ(AnimationJson::Deserialize(R"({"layers":[{"tracks":[{"keys":[{"easing":"EASEIN"}]}]}]})")
                  .Layers[0]
                  .Tracks[0]
                  .Keys[0]
                  .Easing,
              AnimationEasing::EaseIn);
}

TEST(AnimationJson, RefusedDocuments) {
    try {
        // "null" is well-formed JSON but holds no animation, so it gets a message of its own
        // rather than a parser error.
        AnimationJson::Deserialize("null");
        FAIL();
    } catch (const vt::JsonException& e) {
        EXPECT_EQ(e.Message(), "The document is not an animation.");
    }
    // Values are not coerced: a quoted number, a fraction for the version or a number for a name
    // is an error. 1e39 is valid JSON but lies beyond the largest float, about 3.4e38.
    const char* refused[] = {
        "",
        "{",
        "[]",
        "\"text\"",
        R"({"version": 1.5})",
        R"({"version": "1"})",
        R"({"duration": "2"})",
        R"({"width": 1e39})",
        R"({"layers": {}})",
        R"({"layers": [1]})",
        R"({"layers": [{"hidden": "yes"}]})",
        R"({"layers": [{"name": 3}]})",
        R"({"layers": [{"element": {"type": "Label", "children": 4}}]})",
        R"({"layers": [{"tracks": [{"channel": 1}]}]})",
        R"({"layers": [{"tracks": [{"keys": [{"time": "0"}]}]}]})",
        R"({"layers": [{"tracks": [{"keys": [{"easing": "bounce"}]}]}]})",
        R"({"layers": [{"tracks": [{"keys": [{"easing": true}]}]}]})",
        R"({"layers": [{"tracks": [{"keys": [{"easing": 2.5}]}]}]})",
    };
    for (const char* text : refused)
        EXPECT_THROW(AnimationJson::Deserialize(text), vt::JsonException) << text;

    // Deeper than a form may nest, and bigger than a form may be.
    std::string deep;
    // Each round opens an object and an array, so forty rounds nest eighty levels, with one more
    // object in the middle. The text is otherwise valid, and so depth is what gets refused.
    for (int i = 0; i < 40; ++i)
        deep += R"({"layers":[)";
    deep += "{}";
    for (int i = 0; i < 40; ++i)
        deep += "]}";
    EXPECT_THROW(AnimationJson::Deserialize(deep), vt::JsonException);
    // The padding alone is MaxBytes long, and the ten characters around it push the text over the
    // limit. "pad" is an unknown member that would be skipped in a smaller document.
    const std::string huge = R"({"pad":")" + std::string(AnimationJson::MaxBytes, 'x') + "\"}";
    EXPECT_THROW(AnimationJson::Deserialize(huge), vt::JsonException);
}

// Keys are given as time, value and easing; one without an easing eases in and out. The channel
// name plays no part in evaluation.
AnimationTrack TrackOf(std::vector<AnimationKey> keys) {
    return AnimationTrack{"x", std::move(keys)};
}

TEST(AnimationTrack, EvaluateAndEase) {
    EXPECT_EQ(TrackOf({}).Evaluate(0.5f, 7), 7) << "no keys: the fallback";
    // A single key holds its value before and after its time, and the fallback is not used.
    EXPECT_EQ(TrackOf({{1, 4}}).Evaluate(-3, 0), 4);
    EXPECT_EQ(TrackOf({{1, 4}}).Evaluate(9, 0), 4);

    // The value runs from 0 to 10 over one second, so each result is ten times the eased fraction.
    // At 0.25, easing in and out gives 3t² - 2t³ = 0.15625, hence 1.5625. An easing outside the
    // enum behaves as linear, and times outside the keys hold the nearest key's value.
    const struct {
        AnimationEasing easing;
        float at;
        float expected;
    } cases[] = {
        {AnimationEasing::EaseInOut, 0.5f, 5},  {AnimationEasing::EaseInOut, 0.25f, 1.5625f},
        {AnimationEasing::EaseIn, 0.5f, 2.5f},  {AnimationEasing::Linear, 0.5f, 5},
        {AnimationEasing::EaseOut, 0.5f, 7.5f}, {static_cast<AnimationEasing>(9), 0.25f, 2.5f},
        {AnimationEasing::Linear, 0, 0},        {AnimationEasing::Linear, 1, 10},
        {AnimationEasing::EaseOut, -1, 0},      {AnimationEasing::EaseIn, 2, 10},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(TrackOf({{0, 0, c.easing}, {1, 10}}).Evaluate(c.at, -1), c.expected)
            << vt::EnumName(c.easing) << " at " << c.at;

    // The earlier key of each pair shapes the span; the later key's easing does not matter there.
    const auto three = TrackOf({{0, 0, AnimationEasing::Linear}, {1, 10, AnimationEasing::EaseIn}, {3, 30}});
    EXPECT_FLOAT_EQ(three.Evaluate(0.5f, 0), 5);
    // Time 2 is halfway from key 1 to key 3, and EaseIn turns 0.5 into 0.25, so the result is 10 +
    // 20 * 0.25 = 15. The last key's own easing would have given 20.
    EXPECT_FLOAT_EQ(three.Evaluate(2, 0), 15);
    // Two keys at one time: the first span ends there and the jump follows it.
    const auto jump =
        TrackOf({{0, 0, AnimationEasing::Linear}, {1, 1, AnimationEasing::Linear}, {1, 5}, {2, 5}});
    // Exactly at the shared time the earlier key wins with 1; the value 5 applies just after it.
    EXPECT_FLOAT_EQ(jump.Evaluate(1, 0), 1);
    EXPECT_FLOAT_EQ(jump.Evaluate(1.5f, 0), 5);
    EXPECT_FLOAT_EQ(jump.Evaluate(0.5f, 0), 0.5f);
}

TEST(AnimationLayer, TrackByChannelInAnyCase) {
    AnimationLayer layer;
    EXPECT_EQ(layer.Track("x"), nullptr);
    layer.Tracks = {{"Opacity", {}}, {"x", {{0, 1}}}, {"X", {{0, 2}}}};
    // Addresses are compared because Track returns a pointer into the layer's own list, not a
    // copy. Changing that list can therefore leave such a pointer dangling.
    EXPECT_EQ(layer.Track("OPACITY"), &layer.Tracks[0]);
    EXPECT_EQ(layer.Track("x"), &layer.Tracks[1]) << "the first match";
    EXPECT_EQ(layer.Track("y"), nullptr);
}

// The prefix matches in any case, and spaces and tabs around the name are trimmed, but the name
// keeps its case. A prefix with nothing after it names no property.
TEST(AnimationChannels, PropertyChannelNames) {
    const struct {
        const char* channel;
        std::optional<std::string> name;
    } cases[] = {
        {"prop:FontSize", "FontSize"}, {"PROP:fontSize", "fontSize"}, {"pRoP:  Sides \t", "Sides"},
        {"prop:", std::nullopt},       {"prop:   ", std::nullopt},    {"prop;Sides", std::nullopt},
        {"property:x", std::nullopt},  {"x", std::nullopt},           {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AnimationChannels::IsProperty(c.channel), c.name) << c.channel;
}

TEST(AnimationChannels, KindsOfValueTypes) {
    namespace Types = Generated::Types;
    EXPECT_EQ(AnimationChannels::KindOf(&Types::V_float), ChannelKind::Single);
    EXPECT_EQ(AnimationChannels::KindOf(&Types::V_int), ChannelKind::Int32);
    EXPECT_EQ(AnimationChannels::KindOf(&Types::V_bool), ChannelKind::Boolean);
    // A descriptor made on the spot is still recognised, so KindOf goes by what a descriptor says
    // and not by its address.
    const TypeDescriptor doubleType{"double", "System.Double", nullptr, TypeKind::Value,
                                    nullptr,  false,           nullptr};
    EXPECT_EQ(AnimationChannels::KindOf(&doubleType), ChannelKind::Double);
    // An optional float is not treated as a float: it has no kind, and so it can't be animated.
    EXPECT_EQ(AnimationChannels::KindOf(&Types::V_float_opt), std::nullopt);
    EXPECT_EQ(AnimationChannels::KindOf(&Types::V_string), std::nullopt);
    EXPECT_EQ(AnimationChannels::KindOf(nullptr), std::nullopt);

    EXPECT_EQ(AnimationChannels::ToFloat(vt::Object(2.5f), ChannelKind::Single), 2.5f);
    EXPECT_EQ(AnimationChannels::ToFloat(vt::Object(2.5), ChannelKind::Double), 2.5f);
    EXPECT_EQ(AnimationChannels::ToFloat(vt::Object(int32_t{-4}), ChannelKind::Int32), -4);
    EXPECT_EQ(AnimationChannels::ToFloat(vt::Object(true), ChannelKind::Boolean), 1);
    // The stored type must match the kind exactly. The double 2.5 asked for as Single gives 0, not
    // 2.5, and an empty object gives 0 as well.
    EXPECT_EQ(AnimationChannels::ToFloat(vt::Object(2.5), ChannelKind::Single), 0) << "another type";
    EXPECT_EQ(AnimationChannels::ToFloat(vt::Object(), ChannelKind::Int32), 0);
}

// Wraps the node in a form and loads it with the test controls, so property values are set by the
// same loader that reads forms.
ElementRef Build(const std::string& node) {
    return FormLoader(Vantrel::Testing::TestControls().get())
        .Load(FormJson::Deserialize("{\"root\":" + node + "}"))
        .Root;
}

// An element type with no attribute rows, known only by the properties its inspector rows describe.
class Gauge : public UiElement {
public:
    // The values used for Level, 0.25 and 0.75, are exact in binary, which is why the test can
    // compare them with EXPECT_EQ.
    float Level = 0.25f;
    int32_t Ticks = 3;
    void OnDraw(Gfx::Canvas&) override {}
};

// Naming UiElement as the base is what lets a lookup on this type reach rows such as IsVisible.
// The typeid ties the descriptor to the C++ class.
const TypeDescriptor GaugeType{
    "Gauge", "Tests.Gauge", &Generated::Types::UiElement, TypeKind::Element, nullptr, false, &typeid(Gauge)};

// The cast is unchecked, so the target must hold a Gauge. The reference is good for as long as the
// element is kept alive by its owner.
Gauge& GaugeOf(const vt::Object& target) {
    return static_cast<Gauge&>(*target.As<std::shared_ptr<UiElement>>());
}

const InspectableProperty GaugeLevel(
    &GaugeType, "Level", &Generated::Types::V_float, std::string_view("How full the gauge is."),
    [](const vt::Object& target) { return vt::Object(GaugeOf(target).Level); },
    [](const vt::Object& target, const vt::Object& value) { GaugeOf(target).Level = value.As<float>(); });
// The null in place of a setter makes the property read-only, and with no description given it
// also covers that case.
const InspectableProperty GaugeTicks(
    &GaugeType, "Ticks", &Generated::Types::V_int, std::nullopt,
    [](const vt::Object& target) { return vt::Object(GaugeOf(target).Ticks); }, nullptr);
// Kept at namespace scope, so the rows outlive the test that registers them.
const InspectableProperty* const GaugeRows[] = {&GaugeLevel, &GaugeTicks};

TEST(AnimationChannels, ATypeWithoutRowsIsAskedForWhatItDescribes) {
    // The rows have to be added before the first lookup, as Resolve has no other source for this
    // type's properties.
    InspectableTypes::Add(GaugeRows, {}, {});
    const auto* level = AnimationChannels::Resolve(&GaugeType, "LEVEL");
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->Name, "Level");
    EXPECT_EQ(level->MarkupName, "level");
    EXPECT_EQ(level->ControlType, &GaugeType);
    EXPECT_EQ(level->PropertyType, &Generated::Types::V_float);
    EXPECT_EQ(level->Description, "How full the gauge is.");
    // A repeated lookup gives the same pointer, even when the name is written in another case.
    // Bindings compare their property by identity, so a new row for each call would make equal
    // bindings differ.
    EXPECT_EQ(level, AnimationChannels::Resolve(&GaugeType, "level")) << "made once, kept by address";

    ElementRef gauge = std::make_shared<Gauge>();
    EXPECT_EQ(level->GetValue(gauge).As<float>(), 0.25f);
    level->SetValue(gauge, vt::Object(0.75f));
    EXPECT_EQ(static_cast<Gauge&>(*gauge).Level, 0.75f);

    // A read-only property is no channel, and its reflected form has no setter.
    EXPECT_EQ(AnimationChannels::Resolve(&GaugeType, "Ticks"), nullptr);
    EXPECT_FALSE(MarkupProperty::FromReflection(GaugeTicks).Setter);
    EXPECT_THROW(MarkupProperty::FromReflection(GaugeTicks).SetValue(gauge, vt::Object(1)),
                 vt::InvalidOperationException);
    // Rows of the base type still come first; a type with rows of its own is never asked.
    EXPECT_EQ(AnimationChannels::Resolve(&GaugeType, "IsVisible")->ControlType, &Generated::Types::UiElement);
    EXPECT_EQ(AnimationChannels::Resolve(&Generated::Types::Label, "Level"), nullptr);
}

TEST(AnimationChannels, BindingToElementProperties) {
    auto polygon = Build(R"({"type":"RegularPolygon","properties":{"sides":5,"strokeWidth":2}})");
    const auto sides = AnimationChannels::Bind(polygon, "PROP: sides ");
    ASSERT_TRUE(sides);
    EXPECT_EQ(sides->Property->Name, "Sides");
    EXPECT_EQ(sides->Kind, ChannelKind::Int32);
    // Authored is the value the element held when it was bound, turned into a float whatever the
    // property's kind; a true bool is therefore 1 below.
    EXPECT_EQ(sides->Authored, 5);
    EXPECT_EQ(sides, AnimationChannels::Bind(polygon, "prop:Sides")) << "the same row, by identity";
    EXPECT_EQ(sides->ToString(),
              "PropertyBinding { Property = RegularPolygon.Sides, Kind = Int32, Authored = 5 }");
    const auto visible = AnimationChannels::Bind(polygon, "prop:IsVisible");
    ASSERT_TRUE(visible) << "rows of the base type";
    EXPECT_EQ(visible->Kind, ChannelKind::Boolean);
    EXPECT_EQ(visible->Authored, 1);

    EXPECT_FALSE(AnimationChannels::Bind(polygon, "prop:"));
    EXPECT_FALSE(AnimationChannels::Bind(polygon, "x"));
    EXPECT_FALSE(AnimationChannels::Bind(polygon, "prop:Wobble"));
    // Binding needs a property whose type has a channel kind. Optional values and enums have none,
    // so the property exists but the result is still empty.
    EXPECT_FALSE(AnimationChannels::Bind(polygon, "prop:Fill")) << "an optional colour";
    EXPECT_FALSE(AnimationChannels::Bind(Build(R"({"type":"Separator"})"), "prop:Orientation")) << "an enum";
    EXPECT_FALSE(AnimationChannels::Bind(Build(R"({"type":"Grid"})"), "prop:PaddingTop"))
        << "an optional number";
    EXPECT_FALSE(AnimationChannels::Bind(nullptr, "prop:Sides"));

    // Halves round away from zero: 2.5 becomes 3 and -2.5 becomes -3. NaN becomes 0, and samples
    // beyond the int32_t range stop at its ends, where a plain cast would be undefined.
    const struct {
        float sample;
        int32_t written;
    } rounding[] = {{2.5f, 3},
                    {-2.5f, -3},
                    {2.49f, 2},
                    {0.4f, 0},
                    {7, 7},
                    {std::nanf(""), 0},
                    {3e9f, std::numeric_limits<int32_t>::max()},
                    {-3e9f, std::numeric_limits<int32_t>::min()}};
    for (const auto& r : rounding)
        EXPECT_EQ(AnimationChannels::RoundToInt32(r.sample), r.written) << r.sample;
    // An Int32 property receives the rounded sample, so 6.5 sets seven sides.
    AnimationChannels::Apply(polygon, *sides, 6.5f);
    EXPECT_EQ(std::dynamic_pointer_cast<RegularPolygon>(polygon)->Sides(), 7);

    // For a Boolean property 0.5 is the threshold, and it counts as true; 0.49 is still false.
    AnimationChannels::Apply(polygon, *visible, 0.49f);
    EXPECT_FALSE(polygon->IsVisible());
    AnimationChannels::Apply(polygon, *visible, 0.5f);
    EXPECT_TRUE(polygon->IsVisible());

    auto rectangle = Build(R"({"type":"Rectangle","properties":{"cornerRadius":4}})");
    const auto radius = AnimationChannels::Bind(rectangle, "prop:cornerRadius");
    ASSERT_TRUE(radius);
    EXPECT_EQ(radius->Kind, ChannelKind::Single);
    // A Single property takes the sample as it is, with no rounding.
    AnimationChannels::Apply(rectangle, *radius, 2.25f);
    EXPECT_EQ(std::dynamic_pointer_cast<Rectangle>(rectangle)->CornerRadius(), 2.25f);
    EXPECT_THROW(AnimationChannels::Apply(polygon, *radius, 1), vt::InvalidCastException)
        << "a binding writes only to an element of its row's type";

    // NaN never equals itself under the float ==, yet two bindings with a NaN authored value must
    // compare equal. The last two checks change one field at a time, the authored value and then
    // the property, to show that both still count.
    const PropertyBinding a{radius->Property, ChannelKind::Single, std::nanf("")};
    EXPECT_EQ(a, (PropertyBinding{radius->Property, ChannelKind::Single, std::nanf("")}));
    EXPECT_NE(a, (PropertyBinding{radius->Property, ChannelKind::Single, 0}));
    EXPECT_NE(a, (PropertyBinding{sides->Property, ChannelKind::Single, std::nanf("")}));
}

} // namespace
} // namespace Vantrel::Markup
