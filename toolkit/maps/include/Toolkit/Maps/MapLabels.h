#pragma once
// Label placement of a map frame: the layers propose candidates while they draw, and the placement
// keeps those that do not overlap, in priority order: the selected feature's label first, upper layers
// before lower ones, unconstrained labels (polygons, pins) before road labels, longer straight road runs
// before shorter, then proposal order. A road name is not repeated within 320 pixels of itself.
//
// Collisions are found through a grid of 64-pixel cells over the placed boxes, so a crowded frame
// costs about one cell lookup per candidate rather than a scan of everything placed.

#include "vt/record.h"

#include "Gfx/Rect.h"

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Vantrel::Gfx {
class Canvas;
class Font;
class Image;
} // namespace Vantrel::Gfx

namespace Vantrel {
class ThemeData;
}

namespace Vantrel::Maps {

struct PendingLabel {
    std::string Text;
    // Anchor in screen pixels; Y is the text baseline.
    float X = 0;
    float Y = 0;
    bool Mono = false;
    // Drawn in TextMuted instead of Text.
    bool Muted = false;
    // Index of the proposing layer in the map's Layers.
    int32_t Layer = 0;
    bool Selected = false;
    // Centred on X, else starting at X.
    bool Centered = false;
    // Degrees about (X, Y); 0 for horizontal.
    float Angle = 0;
    // Length of the straight run the label must fit in; infinite when unconstrained.
    float RunLength = std::numeric_limits<float>::infinity();
};
VT_RECORD(PendingLabel, "Vantrel.Maps.PendingLabel",
          (Text, X, Y, Mono, Muted, Layer, Selected, Centered, Angle, RunLength), ())

// One accepted label: where its text starts and its collision box.
struct PlacedLabel {
    const PendingLabel* Candidate = nullptr;
    float TextLeft = 0;
    Gfx::Rect Box;
};

class MapLabelPlacer final {
public:
    static constexpr float FontSize = 11;
    static constexpr float RepeatDistance = 320;

    // Width of a text in the regular or the monospaced label font.
    using Measure = std::function<float(const std::string& text, bool mono)>;

    // The accepted labels in placement order; the candidates must outlive the result.
    static std::vector<PlacedLabel> Place(const std::vector<PendingLabel>& candidates,
                                          const Measure& measure);

    // Places and draws the candidates with the theme's label fonts, a halo in the background colour
    // under each text; returns the placed texts in order.
    static std::vector<std::string> Draw(Gfx::Canvas& canvas, const ThemeData& theme,
                                         const std::vector<PendingLabel>& candidates);
    // Draws labels already placed: the halo, then the text.
    static void DrawPlaced(Gfx::Canvas& canvas, const ThemeData& theme,
                           const std::vector<PlacedLabel>& placed, const Gfx::Font& regular,
                           const Gfx::Font& mono);
};

// Labels drawn once, halo and text, into small images that later frames only copy: stroking the halo
// of glyph outlines costs far more than drawing an image, and a map shows the same labels frame after
// frame. Keyed by text, font and colour at one density; cleared when the theme or density changes.
class LabelSpriteCache final {
public:
    struct Sprite {
        std::shared_ptr<Gfx::Image> Image;
        // Where the text's start and baseline lie in the image, in logical pixels.
        float OriginX = 0;
        float OriginY = 0;
    };
    const Sprite& Get(const ThemeData& theme, const Gfx::Font& font, const std::string& text, bool mono,
                      bool muted, float density);
    // Draws the placed labels from sprites.
    void Draw(Gfx::Canvas& canvas, const ThemeData& theme, const std::vector<PlacedLabel>& placed,
              const Gfx::Font& regular, const Gfx::Font& mono);

private:
    std::unordered_map<std::string, Sprite> m_sprites[4];
    const ThemeData* m_theme = nullptr;
    float m_density = 0;
};

// Text widths of the label fonts, kept between frames: labels rarely change, and measuring each one
// again every frame would cost more than drawing it. Cleared when the fonts change.
class LabelWidthCache final {
public:
    float Width(const Gfx::Font& font, const std::string& text, bool mono);
    void Clear() { m_widths[0].clear(), m_widths[1].clear(); }

private:
    std::unordered_map<std::string, float> m_widths[2];
};

} // namespace Vantrel::Maps
