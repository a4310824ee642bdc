/*
 * Compares two rich text runs by text, style, link and colour, and renders one as readable text,
 * which the stream operator reuses.
 */
#include "Toolkit/Controls/RichTextRun.h"

#include "vt/value.h"

namespace Vantrel {

bool operator==(const RichTextRun& a, const RichTextRun& b) {
    return a.Text == b.Text && a.Style == b.Style && a.LinkUrl == b.LinkUrl && a.Color == b.Color;
}

std::string ToString(const RichTextRun& run) {
    std::string text = "RichTextRun { Text = ";
    text += run.Text;
    text += ", Style = ";
    text += vt::EnumName(run.Style);
    text += ", LinkUrl = ";
    // An absent link prints as nothing, so it reads the same as an empty one.
    text += run.LinkUrl.value_or(std::string());
    text += ", Color = ";
    if (run.Color) text += run.Color->ToString();
    text += " }";
    return text;
}

std::ostream& operator<<(std::ostream& stream, const RichTextRun& run) {
    return stream << ToString(run);
}

} // namespace Vantrel
