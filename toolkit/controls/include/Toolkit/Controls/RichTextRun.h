#pragma once

// The content model of a rich text block: style flags and the immutable styled run.

#include "Gfx/Color.h"

#include "vt/enum.h"

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include "vt/type_name.h"

namespace Vantrel {

VT_DEFINE_FLAGS(RichTextStyle, int32_t, "Vantrel.RichTextStyle",
                (None, Bold, Italic, Strikethrough, Code, Link))

// A stretch of text in one style. "\n" inside Text breaks the line. A run is a clickable link only
// when it has both a LinkUrl and the Link flag; Color, when set, wins over every other colour rule.
struct RichTextRun {
    std::string Text;
    RichTextStyle Style = RichTextStyle::None;
    std::optional<std::string> LinkUrl;
    std::optional<Gfx::Color> Color;
};
// Value equality over all four fields; printed as
// "RichTextRun { Text = Total, Style = Bold, LinkUrl = , Color = #ff7ba5f5 }" (absent values empty).
bool operator==(const RichTextRun& a, const RichTextRun& b);
std::string ToString(const RichTextRun& run);
std::ostream& operator<<(std::ostream& stream, const RichTextRun& run);

} // namespace Vantrel

VT_TYPE_NAME(Vantrel::RichTextRun)
