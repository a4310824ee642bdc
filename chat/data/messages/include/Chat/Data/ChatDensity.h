#pragma once

// The vertical rhythm of a transcript, in logical pixels (LineHeight as a multiple of the font size),
// with the three named presets the settings offer.

#include "vt/record.h"

#include <optional>
#include <string>
#include <string_view>

namespace Vantrel::Chat {

struct ChatDensity {
    float LineHeight = 0;
    float ParagraphSpacing = 0;
    float ListItemSpacing = 0;
    float MessageSpacing = 0;

    // Rounded to whole pixels, ties to even.
    float HeadingSpacingAbove() const;
    float HeadingSpacingBelow() const;
    float CodeBlockSpacing() const;
    // "Compact", "Comfortable" or "Relaxed" when all four values are that preset's, else "Custom".
    std::string PresetName() const;

    static const ChatDensity& Compact();
    static const ChatDensity& Comfortable();
    static const ChatDensity& Relaxed();
    // The preset of exactly that name (case-sensitive), else nothing.
    static std::optional<ChatDensity> Preset(std::string_view name);
};
VT_RECORD(ChatDensity, "Vantrel.Chat.ChatDensity",
          (LineHeight, ParagraphSpacing, ListItemSpacing, MessageSpacing),
          (HeadingSpacingAbove, HeadingSpacingBelow, CodeBlockSpacing, PresetName))

} // namespace Vantrel::Chat
