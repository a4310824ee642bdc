/*
 * Reads an animation from JSON into nested layers, tracks and keys, and computes a track's value
 * at a given time. Deserialize parses the text and descends through one reader per type; each
 * passes its JSON path down, so that a value of the wrong kind is reported with its place. Member
 * names match in any case, unknown members are skipped, and absent ones keep the type's defaults.
 * Keys stay in the order they were written, and Evaluate counts on that being time order.
 */
#include "Markup/AnimationDocument.h"
#include "MarkupJson.h"

#include "vt/exception.h"
#include "vt/json_reader.h"
#include "vt/text.h"

#include <cctype>
#include <cmath>
#include <limits>

namespace Vantrel::Markup {

namespace {

using vt::json::JsonValueKind;
using vt::json::Value;

// Being noreturn lets the readers below end in a call to this without returning a value, so
// ThrowWrongKind has to throw on every call.
[[noreturn]] void WrongKind(std::string_view target, const std::string& path) {
    MarkupJson::ThrowWrongKind(target, path);
}

// Paths grow by one member at a time, and List adds the index, which gives for example
// "$.layers[0].tracks[1].keys".
std::string Member(const std::string& path, std::string_view name) {
    return path + "." + std::string(name);
}

bool Is(std::string_view name, std::string_view wanted) {
    return vt::text::EqualsIgnoreCase(name, wanted);
}

void RequireObject(const Value& value, std::string_view target, const std::string& path) {
    if (value.ValueKind() != JsonValueKind::Object) WrongKind(target, path);
}

float Single(const Value& value, const std::string& path) {
    if (value.ValueKind() != JsonValueKind::Number) WrongKind("System.Single", path);
    // The range is tested on the double, before the cast, which is undefined for a value beyond
    // float: 1e39 is refused here.
    const auto number = value.TryGetDouble();
    // A number beyond the float range is not one the format can hold.
    if (!number || std::fabs(*number) > std::numeric_limits<float>::max()) WrongKind("System.Single", path);
    return static_cast<float>(*number);
}

// Only the JSON literals true and false are taken; null, 0, 1 and "true" are errors.
bool Boolean(const Value& value, const std::string& path) {
    if (value.ValueKind() == JsonValueKind::True) return true;
    if (value.ValueKind() == JsonValueKind::False) return false;
    WrongKind("System.Boolean", path);
}

std::string Text(const Value& value, const std::string& path) {
    // Null reads as an empty string, where Single and Boolean refuse it.
    if (value.IsNull()) return {};
    if (value.ValueKind() != JsonValueKind::String) WrongKind("System.String", path);
    return value.GetString();
}

AnimationEasing Easing(const Value& value, const std::string& path) {
    constexpr std::string_view target = "Vantrel.Markup.AnimationEasing";
    if (value.ValueKind() == JsonValueKind::Number) {
        const auto number = value.TryGetInt32();
        if (!number) WrongKind(target, path);
        // The number is not compared with the named easings. One that matches none is kept, and
        // Ease then treats it as linear.
        return static_cast<AnimationEasing>(*number);
    }
    if (value.ValueKind() != JsonValueKind::String) WrongKind(target, path);
    const auto& text = value.GetString();
    // Names only: a number is written as a number.
    if (!text.empty() && (std::isalpha(static_cast<unsigned char>(text[0])) != 0))
        if (auto easing = vt::EnumTryParse<AnimationEasing>(text, true)) return *easing;
    WrongKind(target, path);
}

// Calls readOne for each item with that item's own path. The error for a value that is no array
// names the list type without its element type.
template <class T, class F> std::vector<T> List(const Value& value, const std::string& path, F&& readOne) {
    std::vector<T> items;
    // A list written as null reads as no items.
    if (value.IsNull()) return items;
    if (value.ValueKind() != JsonValueKind::Array) WrongKind("System.Collections.Generic.List`1", path);
    items.reserve(static_cast<size_t>(value.GetArrayLength()));
    int index = 0;
    for (const auto& item : value.EnumerateArray())
        items.push_back(readOne(item, path + "[" + std::to_string(index++) + "]"));
    return items;
}

AnimationKey ReadKey(const Value& value, const std::string& path) {
    RequireObject(value, "Vantrel.Markup.AnimationKey", path);
    AnimationKey key;
    // Members are applied in the order they are listed, so if both "time" and "Time" are present,
    // the later one stands.
    for (const auto& [name, item] : value.EnumerateObject()) {
        if (Is(name, "time"))
            key.Time = Single(item, Member(path, name));
        else if (Is(name, "value"))
            key.Value = Single(item, Member(path, name));
        else if (Is(name, "easing"))
            key.Easing = Easing(item, Member(path, name));
    }
    return key;
}

AnimationTrack ReadTrack(const Value& value, const std::string& path) {
    RequireObject(value, "Vantrel.Markup.AnimationTrack", path);
    AnimationTrack track;
    for (const auto& [name, item] : value.EnumerateObject()) {
        if (Is(name, "channel"))
            track.Channel = Text(item, Member(path, name));
        else if (Is(name, "keys"))
            track.Keys = List<AnimationKey>(item, Member(path, name), ReadKey);
    }
    return track;
}

// Layers nest no deeper than the reader's depth limit lets the text nest.
AnimationLayer ReadLayer(const Value& value, const std::string& path) {
    RequireObject(value, "Vantrel.Markup.AnimationLayer", path);
    AnimationLayer layer;
    for (const auto& [name, item] : value.EnumerateObject()) {
        const auto at = Member(path, name);
        if (Is(name, "name")) {
            layer.Name = Text(item, at);
        } else if (Is(name, "hidden")) {
            layer.Hidden = Boolean(item, at);
        } else if (Is(name, "locked")) {
            layer.Locked = Boolean(item, at);
        } else if (Is(name, "element")) {
            if (item.IsNull())
                layer.Element.reset();
            else
                layer.Element = MarkupNodeConverter::Read(item, at);
        } else if (Is(name, "layers")) {
            // The recursion happens here: List calls ReadLayer again for each nested layer.
            layer.Layers = List<AnimationLayer>(item, at, ReadLayer);
        } else if (Is(name, "tracks")) {
            layer.Tracks = List<AnimationTrack>(item, at, ReadTrack);
        }
    }
    return layer;
}

} // namespace

// Maps the share of a span that has passed, 0 to 1, onto the share of the value change; the curves
// meet at 0 and at 1. For u = 0.25 they give 0.25 (Linear), 0.0625 (EaseIn), 0.4375 (EaseOut) and
// 0.15625 (EaseInOut).
float AnimationTrack::Ease(AnimationEasing easing, float u) {
    switch (easing) {
    case AnimationEasing::Linear:
        return u;
    case AnimationEasing::EaseIn:
        return u * u;
    case AnimationEasing::EaseOut:
        return 1 - (1 - u) * (1 - u);
    case AnimationEasing::EaseInOut:
        return u * u * (3 - 2 * u);
    }
    return u;
}

float AnimationTrack::Evaluate(float time, float fallback) const {
    if (Keys.empty()) return fallback;
    // Times at or outside the two ends hold the end key's value and are never extrapolated. A
    // track with a single key is constant for this reason.
    if (Keys.front().Time >= time) return Keys.front().Value;
    if (time >= Keys.back().Time) return Keys.back().Value;
    for (size_t i = 1; i < Keys.size(); ++i) {
        const auto& b = Keys[i];
        // Stops at the first key that is not before the time. When two inner keys share a time,
        // the earlier one's value holds at that instant and the later one's starts the next span,
        // which makes a jump.
        if (time > b.Time) continue;
        const auto& a = Keys[i - 1];
        const float span = b.Time - a.Time;
        // A span of zero or less counts as finished, which keeps the division away from zero.
        const float u = span <= 0 ? 1.0f : (time - a.Time) / span;
        // The easing comes from the key that starts the span; the last key's easing has no effect.
        // From value 10 at time 0 to 20 at time 2, time 0.5 gives u = 0.25, hence 12.5 with Linear
        // or 10.625 with EaseIn.
        return a.Value + Ease(a.Easing, u) * (b.Value - a.Value);
    }
    // Keys listed out of time order can leave no pair that holds t; the last value stands.
    return Keys.back().Value;
}

// The first match wins if several tracks share a channel. The pointer leads into Tracks, so adding
// or removing tracks can leave it dangling.
const AnimationTrack* AnimationLayer::Track(std::string_view channel) const {
    for (const auto& track : Tracks)
        if (vt::text::EqualsIgnoreCase(track.Channel, channel)) return &track;
    return nullptr;
}

AnimationDocument AnimationJson::Deserialize(std::string_view text) {
    // The depth and size limits go to the parser, ahead of the recursive readers, so nesting is
    // bounded before ReadLayer descends.
    const Value root = MarkupJson::ParseDocument(text, MaxDepth, MaxBytes, NotAnAnimationMessage);
    RequireObject(root, "Vantrel.Markup.AnimationDocument", "$");
    AnimationDocument document;
    for (const auto& [name, item] : root.EnumerateObject()) {
        const auto at = Member("$", name);
        if (Is(name, "version")) {
            // The kind is checked first, so that a version of another kind, null included, ends in
            // the same WrongKind error as a number that is no int32.
            const auto number = item.ValueKind() == JsonValueKind::Number ? item.TryGetInt32() : std::nullopt;
            if (!number) WrongKind("System.Int32", at);
            document.Version = *number;
        } else if (Is(name, "duration")) {
            document.Duration = Single(item, at);
        } else if (Is(name, "width")) {
            document.Width = Single(item, at);
        } else if (Is(name, "height")) {
            document.Height = Single(item, at);
        } else if (Is(name, "layers")) {
            document.Layers = List<AnimationLayer>(item, at, ReadLayer);
        }
    }
    return document;
}

} // namespace Vantrel::Markup
