/*
 * Derives heading and code-block spacings from a density's paragraph and message spacings, and
 * maps between the presets and their names. PresetName and Preset undo each other for the three
 * presets, but "Custom" is only ever an answer: Preset returns nothing for it.
 */
#include "Chat/Data/ChatDensity.h"

#include <cmath>

namespace Vantrel::Chat {

namespace {

float Even(double value) {
    // The default rounding mode rounds halves to even.
    return static_cast<float>(std::nearbyint(value));
}

struct Named {
    std::string_view Name;
    // A reference is enough because the presets are function-local statics, which outlive the loop
    // in PresetName.
    const ChatDensity& Density;
};

} // namespace

float ChatDensity::HeadingSpacingAbove() const {
    return Even(static_cast<double>(ParagraphSpacing) * 2);
}

float ChatDensity::HeadingSpacingBelow() const {
    // Compact's 6 gives 4.2, so 4; Relaxed's 14 gives 9.8, so 10.
    return Even(static_cast<double>(ParagraphSpacing) * 0.7);
}

float ChatDensity::CodeBlockSpacing() const {
    // Comfortable's 18 gives 12.06, so 12.
    return Even(static_cast<double>(MessageSpacing) * 0.67);
}

const ChatDensity& ChatDensity::Compact() {
    static const ChatDensity preset{1.4f, 6, 4, 12};
    return preset;
}

const ChatDensity& ChatDensity::Comfortable() {
    static const ChatDensity preset{1.55f, 10, 6, 18};
    return preset;
}

const ChatDensity& ChatDensity::Relaxed() {
    static const ChatDensity preset{1.7f, 14, 8, 24};
    return preset;
}

std::string ChatDensity::PresetName() const {
    for (const Named& named :
         {Named{"Compact", Compact()}, Named{"Comfortable", Comfortable()}, Named{"Relaxed", Relaxed()}}) {
        if (*this == named.Density) return std::string(named.Name);
    }
    return "Custom";
}

std::optional<ChatDensity> ChatDensity::Preset(std::string_view name) {
    if (name == "Compact") return Compact();
    if (name == "Comfortable") return Comfortable();
    if (name == "Relaxed") return Relaxed();
    return std::nullopt;
}

} // namespace Vantrel::Chat
