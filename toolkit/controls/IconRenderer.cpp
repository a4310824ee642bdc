/*
 * Draws an icon from the first source that has it: the icon font, then a filled outline, then a
 * stroked procedural drawing. Draw makes that choice and centres the icon in the rectangle.
 * Outlines are parsed once into a process-wide cache behind a mutex, which DrawFluent fills and
 * CachedPathCount reads.
 */
#include "Toolkit/Controls/IconRenderer.h"

#include "Toolkit/Controls/FluentIconData.h"
#include "Gfx/Canvas.h"
#include "Gfx/Font.h"
#include "Gfx/PathData.h"
#include "Gfx/Typeface.h"
#include "Toolkit/Controls/IconFont.h"

#include "controls/IconStrokes.h"

#include <algorithm>
#include <exception>
#include <mutex>
#include <string>
#include <unordered_map>

namespace Vantrel {

namespace {

// Parsed outlines, filled on the first draw of each glyph and kept for the process. Entries are never
// removed, so a pointer to one stays good after the lock is let go.
struct PathCache {
    std::mutex Gate;
    std::unordered_map<IconGlyph, Gfx::Path> Paths;
};

PathCache& Cache() {
    static PathCache cache;
    return cache;
}

Gfx::Path ParseOrEmpty(std::string_view data) {
    // Bad data leaves the glyph blank rather than failing every frame that shows it.
    try {
        return Gfx::PathData::Parse(data);
    } catch (const std::exception&) {
        return {};
    }
}

// Encodes one codepoint as UTF-8: lead byte first, then six bits per byte. 0xE5CD becomes EE 97
// 8D.
std::string Utf8Of(char32_t codepoint) {
    std::string text;
    if (codepoint < 0x80) {
        text += static_cast<char>(codepoint);
    } else if (codepoint < 0x800) {
        text += static_cast<char>(0xC0 | (codepoint >> 6));
        text += static_cast<char>(0x80 | (codepoint & 0x3F));
    } else if (codepoint < 0x10000) {
        text += static_cast<char>(0xE0 | (codepoint >> 12));
        text += static_cast<char>(0x80 | ((codepoint >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (codepoint & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (codepoint >> 18));
        text += static_cast<char>(0x80 | ((codepoint >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((codepoint >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (codepoint & 0x3F));
    }
    return text;
}

// Draws the glyph from the icon font with its ink, not its advance box, centred in the rectangle.
bool DrawFromFont(Gfx::Canvas& canvas, IconGlyph glyph, const Gfx::Rect& rect, Gfx::Color color) {
    // Returning false here or below sends Draw on to the outline.
    const auto* entry = IconFont::Find(glyph);
    if (!entry) return false;
    auto typeface = IconFont::Typeface();
    if (!typeface) return false;
    const float w = rect.Width(), h = rect.Height();
    Gfx::Font font(typeface, std::min(w, h));
    Gfx::Paint paint(color, true);
    const auto ink = font.GlyphBounds(font.GlyphId(entry->Codepoint));
    // Subtracts the ink's own centre: in a rectangle from 0 to 24, ink from 2 to 18 has centre 10,
    // so x is 2 and the ink covers 4 to 20.
    const float x = rect.Left + w / 2 - (ink.Left + ink.Width() / 2);
    const float y = rect.Top + h / 2 - (ink.Top + ink.Height() / 2);
    canvas.DrawSimpleText(Utf8Of(entry->Codepoint), x, y, font, paint);
    return true;
}

} // namespace

void IconRenderer::Draw(Gfx::Canvas& canvas, IconGlyph glyph, const Gfx::Rect& rect, Gfx::Color color,
                        float strokeWidth) {
    const float w = rect.Width(), h = rect.Height();
    // Written so that a NaN size also draws nothing.
    if (glyph == IconGlyph::None || !(w > 0) || !(h > 0)) return;
    if (DrawFromFont(canvas, glyph, rect, color)) return;

    // The other sources draw in a centred square: 40 by 24 gives size 24, starting 8 in from the
    // left.
    const float size = std::min(w, h);
    const float x0 = rect.Left + w / 2 - size / 2;
    const float y0 = rect.Top + h / 2 - size / 2;
    // Once an outline entry exists the strokes are not tried, even if its path turns out empty.
    if (FluentIconData::Find(glyph)) {
        DrawFluent(canvas, glyph, x0, y0, size, color);
        return;
    }
    auto drawing = ProceduralDrawingFor(glyph);
    if (!drawing) return;
    auto paint = Gfx::Paint::MakeStroke(color, strokeWidth, true);
    paint.StrokeCap = Gfx::StrokeCap::Round;
    paint.StrokeJoin = Gfx::StrokeJoin::Round;
    IconStrokes strokes(canvas, paint, x0, y0, size);
    drawing(strokes);
}

void IconRenderer::DrawFluent(Gfx::Canvas& canvas, IconGlyph glyph, float x0, float y0, float size,
                              Gfx::Color color) {
    const auto* entry = FluentIconData::Find(glyph);
    if (!entry) return;
    const Gfx::Path* path = nullptr;
    {
        auto& cache = Cache();
        // Held across lookup and insert, so two threads cannot both fill the same entry; drawing
        // happens after release.
        std::scoped_lock lock(cache.Gate);
        auto found = cache.Paths.find(glyph);
        // Unparsable data is stored as an empty path, so it is not parsed again.
        if (found == cache.Paths.end())
            found = cache.Paths.emplace(glyph, ParseOrEmpty(entry->PathData)).first;
        path = &found->second;
    }
    if (path->IsEmpty()) return;
    Gfx::Paint paint(color, true);
    canvas.Save();
    // Translating before scaling keeps x0 and y0 in canvas units. A design size of 24 drawn at 48
    // scales by 2.
    canvas.Translate(x0, y0);
    const float scale = size / entry->DesignSize;
    canvas.Scale(scale, scale);
    canvas.DrawPath(*path, paint);
    canvas.Restore();
}

// Tells of the stroked drawing alone; Draw may still pick the font or an outline for such a glyph.
bool IconRenderer::HasProceduralDrawing(IconGlyph glyph) {
    return ProceduralDrawingFor(glyph) != nullptr;
}

// Counts blank entries from failed parses too.
int IconRenderer::CachedPathCount() {
    auto& cache = Cache();
    std::scoped_lock lock(cache.Gate);
    return static_cast<int>(cache.Paths.size());
}

} // namespace Vantrel
