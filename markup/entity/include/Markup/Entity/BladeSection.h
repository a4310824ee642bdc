#pragma once

// What the blade beside an entity list draws, as values: a section (pairs, rows, a note, stanzas or a
// component's element), one label/value pair and one action button. The list view builds them from the
// contract and the records adapter; module pages may build them themselves and hand them to the frame.

#include "Toolkit/Controls/IconGlyph.h"
#include "Toolkit/Core/UiElement.h"

#include "vt/collections.h"
#include "vt/enum.h"
#include "vt/record.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace Vantrel::Markup {

VT_DEFINE_ENUM(BladeSectionKind, int32_t, "Vantrel.Markup.BladeSectionKind",
               (Pairs, Rows, Note, Stanzas, Component))

struct BladePair {
    std::string Label;
    std::string Value;
    // Computed rather than stored; the frame hints such a row as "derived".
    bool Derived = false;
};
VT_RECORD(BladePair, "Vantrel.Markup.BladePair", (Label, Value, Derived), ())

struct BladeAction {
    std::string Name;
    std::string Label;
    bool Enabled = true;
    std::optional<std::string> Rule;
    IconGlyph Glyph = IconGlyph::None;
};
VT_RECORD(BladeAction, "Vantrel.Markup.BladeAction", (Name, Label, Enabled, Rule, Glyph), ())

struct BladeSection {
    std::string Label;
    BladeSectionKind Kind = BladeSectionKind::Pairs;
    bool Open = true;
    vt::ReadOnlyList<BladePair> Pairs = vt::ReadOnlyList<BladePair>::Empty();
    vt::ReadOnlyList<std::string> Columns = vt::ReadOnlyList<std::string>::Empty();
    vt::ReadOnlyList<vt::ReadOnlyList<std::string>> Rows = vt::ReadOnlyList<vt::ReadOnlyList<std::string>>::Empty();
    std::optional<std::string> EmptyNote;
    std::optional<std::string> Note;
    vt::ReadOnlyList<std::string> Lines = vt::ReadOnlyList<std::string>::Empty();
    IconGlyph Glyph = IconGlyph::None;
    std::shared_ptr<UiElement> Content;
};
VT_RECORD(BladeSection, "Vantrel.Markup.BladeSection",
          (Label, Kind, Open, Pairs, Columns, Rows, EmptyNote, Note, Lines, Glyph, Content), ())

} // namespace Vantrel::Markup
