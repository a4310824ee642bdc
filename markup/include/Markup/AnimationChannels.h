#pragma once

// The "prop:" channels of animation tracks: a track named "prop:<Name>" drives the markup property of
// that name on its layer's element. Only numbers and booleans can be driven; a binding remembers the
// property's row, the kind of value it takes and the value it had when it was bound.

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "Markup/ControlRegistry.h"
#include "vt/enum.h"

namespace Vantrel::Markup {

VT_DEFINE_ENUM(ChannelKind, int32_t, "Vantrel.Markup.ChannelKind", (Single, Double, Int32, Boolean))

struct PropertyBinding {
    // The driven row, compared by identity.
    const MarkupProperty* Property = nullptr;
    ChannelKind Kind = ChannelKind::Single;
    // The property's value when it was bound.
    float Authored = 0;

    // Two authored values that are both not a number are equal.
    friend bool operator==(const PropertyBinding& a, const PropertyBinding& b);
    std::string ToString() const;
    friend std::ostream& operator<<(std::ostream& out, const PropertyBinding& binding) {
        return out << binding.ToString();
    }
};

class AnimationChannels final {
public:
    AnimationChannels() = delete;
    static constexpr std::string_view PropertyPrefix = "prop:";

    // "prop:" (its letters in any case, the colon exact) and a name; the name trimmed, or none when the
    // channel is not a property channel or its name is empty.
    static std::optional<std::string> IsProperty(std::string_view channel);
    // The binding of a property channel to the element's property of that name; none for any other
    // channel, a property that cannot be set, or one whose type cannot be driven.
    static std::optional<PropertyBinding> Bind(const ElementRef& element, std::string_view channel);
    // The attribute row of that name (any letter case) for the type and its base types; null for none.
    static const MarkupProperty* Resolve(TypeHandle elementType, std::string_view propertyName);
    // The kind of channel that drives a value type: 32-bit and 64-bit floats, 32-bit integers and
    // booleans; none for every other type, enumerations and optional values included.
    static std::optional<ChannelKind> KindOf(TypeHandle valueType);
    // The value as a float (true 1, false 0); 0 for a missing value or one of another type.
    static float ToFloat(const vt::Object& value, ChannelKind kind);
    // The sample as a value of the binding's kind, written through the property's setter: integers
    // rounded half away from zero and saturated, booleans true from 0.5 on.
    static void Apply(const ElementRef& element, const PropertyBinding& binding, float sample);
    // The sample rounded half away from zero, saturated to the 32-bit range; 0 for not-a-number.
    static int32_t RoundToInt32(float sample);
};

} // namespace Vantrel::Markup
