/*
 * Connects animation channels that name a property to that property on an element, and writes
 * float samples through it. Bind parses the channel, resolves the property, picks the conversion
 * kind and records the current value; Apply later uses that binding to turn each sample into the
 * property's own type. A binding holds its property by bare address, so whatever Resolve returns
 * has to outlive it.
 */
#include "Markup/AnimationChannels.h"

#include "Toolkit/Core/InspectableTypes.h"
#include "vt/format.h"
#include "vt/text.h"

#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

namespace Vantrel::Markup {

namespace {

// A readable and writable property that the type's inspector rows describe, from the type up.
const InspectableProperty* DescribedProperty(TypeHandle type, std::string_view name) {
    // The nearest type wins. A row without both a getter and a setter is passed over, and the walk
    // goes on to the base types, where a usable row of the same name can still match.
    for (TypeHandle walk = type; walk; walk = walk->Base) {
        const auto* rows = InspectableTypes::DeclaredBy(walk);
        if (!rows) continue;
        for (const auto* row : *rows)
            if (row->Getter() && row->Setter() && vt::text::EqualsIgnoreCase(row->Name(), name)) return row;
    }
    return nullptr;
}

// Bindings hold their property by address, so each one described is made once and kept.
const MarkupProperty* ReflectedProperty(TypeHandle type, std::string_view name) {
    static std::mutex lock;
    static std::map<std::pair<TypeHandle, std::string>, std::unique_ptr<const MarkupProperty>> made;
    const auto* described = DescribedProperty(type, name);
    if (!described) return nullptr;
    std::lock_guard guard(lock);
    // The key uses the described name, not the caller's spelling, so requests that differ only in
    // case share one entry. The unique_ptr keeps the property's address fixed while the map grows.
    auto& slot = made[{type, std::string(described->Name())}];
    if (!slot) slot = std::make_unique<const MarkupProperty>(MarkupProperty::FromReflection(*described));
    return slot.get();
}

} // namespace

bool operator==(const PropertyBinding& a, const PropertyBinding& b) {
    // NaN never equals itself, so without the second test a binding whose authored value is NaN
    // would differ from its own copy.
    const bool sameAuthored = a.Authored == b.Authored || (std::isnan(a.Authored) && std::isnan(b.Authored));
    return a.Property == b.Property && a.Kind == b.Kind && sameAuthored;
}

std::string PropertyBinding::ToString() const {
    return "PropertyBinding { Property = " + (Property ? Property->ToString() : std::string()) +
           ", Kind = " + std::string(vt::EnumName(Kind)) + ", Authored = " + vt::ToString(Authored) + " }";
}

std::optional<std::string> AnimationChannels::IsProperty(std::string_view channel) {
    // This length check also covers the index 4 below, which needs PropertyPrefix to be at least
    // five characters long.
    if (channel.size() < PropertyPrefix.size()) return std::nullopt;
    // The letters in any case; the colon as it stands.
    if (!vt::text::EqualsIgnoreCase(channel.substr(0, 4), PropertyPrefix.substr(0, 4)) || channel[4] != ':')
        return std::nullopt;
    auto name = vt::text::Trim(channel.substr(PropertyPrefix.size()));
    if (name.empty()) return std::nullopt;
    return std::string(name);
}

const MarkupProperty* AnimationChannels::Resolve(TypeHandle elementType, std::string_view propertyName) {
    if (!elementType || propertyName.empty()) return nullptr;
    auto& table = MarkupPropertyTable::Shared();
    if (const auto* row = table.Find(elementType, propertyName)) return row;
    // A type with attribute rows of its own says all markup may set; only a type without any is
    // asked for the properties it describes.
    if (table.Knows(elementType)) return nullptr;
    return ReflectedProperty(elementType, propertyName);
}

std::optional<ChannelKind> AnimationChannels::KindOf(TypeHandle valueType) {
    // An optional is refused because a null has no float to blend from or to.
    if (!valueType || valueType->Kind != TypeKind::Value || valueType->IsOptional) return std::nullopt;
    const auto name = valueType->FullName;
    if (name == "System.Single") return ChannelKind::Single;
    if (name == "System.Double") return ChannelKind::Double;
    if (name == "System.Int32") return ChannelKind::Int32;
    if (name == "System.Boolean") return ChannelKind::Boolean;
    return std::nullopt;
}

// Gives 0 when the value does not hold the type that the kind names. Large numbers lose precision
// on the way: the int32 16777217 becomes 16777216.
float AnimationChannels::ToFloat(const vt::Object& value, ChannelKind kind) {
    switch (kind) {
    case ChannelKind::Single:
        if (const auto* v = value.TryAs<float>()) return *v;
        break;
    case ChannelKind::Double:
        if (const auto* v = value.TryAs<double>()) return static_cast<float>(*v);
        break;
    case ChannelKind::Int32:
        if (const auto* v = value.TryAs<int32_t>()) return static_cast<float>(*v);
        break;
    case ChannelKind::Boolean:
        if (const auto* v = value.TryAs<bool>()) return *v ? 1.0f : 0.0f;
        break;
    }
    return 0;
}

std::optional<PropertyBinding> AnimationChannels::Bind(const ElementRef& element, std::string_view channel) {
    if (!element) return std::nullopt;
    const auto name = IsProperty(channel);
    if (!name) return std::nullopt;
    const auto* property = Resolve(MarkupProperties::TypeOf(*element), *name);
    // Both accessors are needed: the getter for the authored value here, the setter for each later
    // Apply.
    if (!property || !property->Setter || !property->Getter) return std::nullopt;
    const auto kind = KindOf(property->PropertyType);
    if (!kind) return std::nullopt;
    // Authored is whatever the property holds at this moment, so bind before samples are applied;
    // afterwards an animated value could be recorded in its place.
    return PropertyBinding{property, *kind, ToFloat(property->GetValue(element), *kind)};
}

int32_t AnimationChannels::RoundToInt32(float sample) {
    if (std::isnan(sample)) return 0;
    // Rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3. The constant is the largest
    // float below 0.5; adding 0.5 itself would carry 0.49999997 up to 1.
    const float rounded = std::trunc(sample + std::copysign(0.49999997f, sample));
    // Casting a float outside the int32 range is undefined, so such samples, infinities included,
    // are clamped. The tests differ because 2^31 does not fit an int32 while -2^31 does.
    if (rounded >= 2147483648.0f) return std::numeric_limits<int32_t>::max();
    if (rounded < -2147483648.0f) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(rounded);
}

void AnimationChannels::Apply(const ElementRef& element, const PropertyBinding& binding, float sample) {
    if (!binding.Property) return;
    switch (binding.Kind) {
    case ChannelKind::Double:
        binding.Property->SetValue(element, vt::Object(static_cast<double>(sample)));
        return;
    case ChannelKind::Int32:
        binding.Property->SetValue(element, vt::Object(RoundToInt32(sample)));
        return;
    case ChannelKind::Boolean:
        // The switch happens halfway: 0.5 gives true, 0.49 gives false, and so does NaN, which
        // fails the comparison.
        binding.Property->SetValue(element, vt::Object(sample >= 0.5f));
        return;
    case ChannelKind::Single:
        break;
    }
    binding.Property->SetValue(element, vt::Object(sample));
}

} // namespace Vantrel::Markup
