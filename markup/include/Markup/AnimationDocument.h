#pragma once

// Animation documents ("*.animation.json"): a design canvas of a given size and a tree of layers, each
// of which may hold one markup element, with tracks that move the layer's channels over time through
// keyframes. AnimationJson reads them; a track evaluates to a value at any time.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Markup/FormDocument.h"
#include "vt/enum.h"

namespace Vantrel::Markup {

VT_DEFINE_ENUM(AnimationEasing, int32_t, "Vantrel.Markup.AnimationEasing",
               (Linear, EaseIn, EaseOut, EaseInOut))

struct AnimationKey {
    float Time = 0;
    float Value = 0;
    // A key that does not name its easing eases in and out. Read from an integer, any value is kept;
    // one that names no easing leaves the progress as it is.
    AnimationEasing Easing = AnimationEasing::EaseInOut;
};

struct AnimationTrack {
    std::string Channel;
    // In ascending time, as the document lists them.
    std::vector<AnimationKey> Keys;

    // The value at time t: the first key's value up to its time, the last key's from its time on, and
    // between two neighbours the earlier one's value eased towards the later one's. Without keys, the
    // fallback.
    float Evaluate(float time, float fallback) const;
    // The progress u (0 … 1) shaped by an easing.
    static float Ease(AnimationEasing easing, float u);
};

struct AnimationLayer {
    std::string Name;
    bool Hidden = false;
    bool Locked = false;
    std::optional<MarkupNode> Element;
    std::vector<AnimationLayer> Layers;
    std::vector<AnimationTrack> Tracks;

    // The first track whose channel equals the name in any letter case; null when there is none.
    const AnimationTrack* Track(std::string_view channel) const;
};

struct AnimationDocument {
    int32_t Version = 1;
    float Duration = 2;
    float Width = 400;
    float Height = 300;
    std::vector<AnimationLayer> Layers;
};

class AnimationJson final {
public:
    AnimationJson() = delete;
    // Animation documents sit beside the user's forms and are read with the same bounds.
    static constexpr size_t MaxBytes = FormJson::MaxBytes;
    static constexpr int32_t MaxDepth = FormJson::MaxDepth;
    static constexpr std::string_view NotAnAnimationMessage = "The document is not an animation.";

    // Member names in any letter case, unknown members skipped, a repeated member takes its last value;
    // easings by camelCase name or number. vt::JsonException for text that is not JSON, for a value of
    // the wrong kind and for the literal null.
    static AnimationDocument Deserialize(std::string_view text);
};

} // namespace Vantrel::Markup

// How the property inspector names these values.
VT_TYPE_NAME(Vantrel::Markup::AnimationDocument)
VT_TYPE_NAME_AS(std::shared_ptr<const Vantrel::Markup::AnimationDocument>, "Vantrel.Markup.AnimationDocument")
