#pragma once

// The typographic roles the screens set their texts in, each one size, weight and tone, so that a page
// says what a text is (a page title, a column header, a hint) instead of repeating its numbers. The
// factories are LabelOf(role, text) for one line and TextOf(role, text) for a paragraph.

#include "Gfx/Color.h"

namespace Vantrel {

struct ColorTokens;

enum class TextRole {
    PageTitle,    // a page's or a dialog's own title
    Heading,      // a section's or a detail pane's title
    CardTitle,    // the title of a card or a tile group
    Large,        // a larger plain line: an empty page's message, an unpicked detail title
    Strong,       // a body line that stands out: a name, a value that matters
    Overline,     // a small bold line above content: a column header, an upper-case kicker
    Lead,         // the line read first: a dialog's field captions, a total, a note, an empty state
    Body,         // ordinary text
    Detail,       // secondary text beside or under the body: field labels, statuses, cells
    Small,        // a smaller line: rules, kickers, section names in capitals
    Fine,         // the smallest text: positions, sources, captions under a field
    Figure,       // a large figure on a dashboard tile
    Meta,         // secondary text in the theme's muted colour: details of a row, field labels
    SectionLabel, // a small section or column label in the theme's muted colour
    Hint,         // a line about what is not there yet, in the theme's disabled colour
};

struct TextStyle {
    // Logical pixels, before the typography scale.
    float Size = 13;
    bool Bold = false;
    // The theme colour the text draws in; none follows the element's own default (a label's Text, a
    // text block's TextMuted, either's TextDisabled while disabled).
    Gfx::Color ColorTokens::*Tone = nullptr;
};

TextStyle StyleOf(TextRole role);

} // namespace Vantrel
