#include "Toolkit/Core/Elevation.h"

#include "Gfx/Canvas.h"
#include "Gfx/Surface.h"

#include <algorithm>
#include <cmath>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

// Shadows under cards, menus and bars. A shadow is the same picture wherever its surface sits: it is
// blurred once into an image for its size, corner, spec and scale, and that image is blended around
// the surface on later frames. A shape asked for only once (a hover on its way, an entrance scaling
// in) is drawn straight away and never kept.

namespace Vantrel {

namespace {

// How far a shadow spreads beyond its surface.
float Reach(const ShadowSpec& shadow) {
    return 1.5f * std::max(shadow.AmbientBlur, shadow.KeyBlur) + std::abs(shadow.KeyOffsetY) + 2;
}

// How far inside its rectangle a surface's body starts: clear of the rounded corners and of the
// antialiased edge.
float BodyInset(float radius) {
    return 0.3f * std::max(radius, 0.0f) + 1.5f;
}

// Where a kept image of the device area over rect lands: at a whole device pixel (origin), the area
// starting a fraction of a pixel (in 64ths) inside it. None under a transform that rotates, skews or
// stretches.
struct Placement {
    float Scale = 1;
    float OriginX = 0, OriginY = 0;
    std::int32_t FractionX = 0, FractionY = 0;
    float ShiftX = 0, ShiftY = 0;
    int Width = 0, Height = 0;
};

std::optional<Placement> Place(const Gfx::Matrix& m, const Gfx::Rect& area) {
    if (m.SkewX != 0 || m.SkewY != 0 || m.ScaleX != m.ScaleY || !(m.ScaleX > 0)) return std::nullopt;
    Placement p;
    p.Scale = m.ScaleX;
    const float left = m.TransX + p.Scale * area.Left;
    const float top = m.TransY + p.Scale * area.Top;
    p.OriginX = std::floor(left);
    p.OriginY = std::floor(top);
    p.FractionX = static_cast<std::int32_t>(std::lround((left - p.OriginX) * 64));
    p.FractionY = static_cast<std::int32_t>(std::lround((top - p.OriginY) * 64));
    p.ShiftX = float(p.FractionX) / 64;
    p.ShiftY = float(p.FractionY) / 64;
    p.Width = static_cast<int>(std::ceil(p.ShiftX + p.Scale * area.Width()));
    p.Height = static_cast<int>(std::ceil(p.ShiftY + p.Scale * area.Height()));
    return p;
}

// The ambient halo, then the key shadow moved down, blended only in four bands around the body of
// rect: the surface drawn over it straight after hides the rest.
void DrawBands(Gfx::Canvas& canvas, const Gfx::Rect& rect, float radius, const ShadowSpec& shadow) {
    Gfx::Paint ambient(shadow.AmbientColor, true);
    ambient.BlurSigma = 0.5f * shadow.AmbientBlur;
    Gfx::Paint key(shadow.KeyColor, true);
    key.BlurSigma = 0.5f * shadow.KeyBlur;
    const Gfx::Rect keyRect = rect.Offset(0, shadow.KeyOffsetY);
    // Blending a large shadow in full costs more than the rest of a card.
    const float inset = BodyInset(radius);
    const Gfx::Rect body =
        Gfx::Rect::FromLTRB(rect.Left + inset, rect.Top + inset, rect.Right - inset, rect.Bottom - inset);
    if (body.IsEmpty()) {
        canvas.DrawRoundRect(rect, radius, radius, ambient);
        canvas.DrawRoundRect(keyRect, radius, radius, key);
        return;
    }
    const float reach = Reach(shadow);
    const Gfx::Rect all = rect.Inflate(reach, reach);
    const Gfx::Rect bands[] = {
        Gfx::Rect::FromLTRB(all.Left, all.Top, all.Right, body.Top),
        Gfx::Rect::FromLTRB(all.Left, body.Bottom, all.Right, all.Bottom),
        Gfx::Rect::FromLTRB(all.Left, body.Top, body.Left, body.Bottom),
        Gfx::Rect::FromLTRB(body.Right, body.Top, all.Right, body.Bottom),
    };
    // The halo in every band, then the key shadow: the bands do not overlap, so each pixel gets the
    // two in turn as when drawn whole, and each shape's blurred mask serves its four bands in a row.
    for (const auto& [shape, paint] : {std::pair{rect, &ambient}, std::pair{keyRect, &key}})
        for (const auto& band : bands) {
            canvas.Save();
            canvas.ClipRect(band);
            canvas.DrawRoundRect(shape, radius, radius, *paint);
            canvas.Restore();
        }
}

// Everything a kept image's pixels depend on, as bytes.
class ImageKey {
public:
    template <class T> ImageKey& Add(const T& value) {
        m_bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
        return *this;
    }
    const std::string& Bytes() const { return m_bytes; }

private:
    std::string m_bytes;
};

// A piece of a kept image and where it lands, in device pixels from the image's origin.
struct KeptPiece {
    std::shared_ptr<Gfx::Image> Image;
    float X = 0, Y = 0;
};
using KeptPieces = std::vector<KeptPiece>;

// Per thread, as canvases are: the shadows asked for lately, the images of those asked for again. The
// budget holds what a few frames draw (cards of one size share an image); the sizes a resize passes
// through fall out of it rather than staying.
class KeptImages {
public:
    static constexpr std::size_t ByteBudget = 6u << 20;
    static constexpr std::size_t MaxEntries = 2048;

    // The kept pieces for key, bytes in all (made now by bake on its second use), or none: draw it
    // straight.
    template <class Bake> KeptPieces Find(const ImageKey& key, std::size_t bytes, Bake&& bake) {
        auto found = m_index.find(key.Bytes());
        if (found == m_index.end()) {
            m_order.push_front({key.Bytes(), {}, 0});
            m_index.emplace(key.Bytes(), m_order.begin());
            Trim();
            return {};
        }
        m_order.splice(m_order.begin(), m_order, found->second);
        auto& entry = *found->second;
        if (entry.Pieces.empty() && bytes <= ByteBudget / 4) {
            entry.Pieces = bake();
            entry.Bytes = bytes;
            m_bytes += bytes;
            Trim();
        }
        return entry.Pieces;
    }

private:
    struct Entry {
        std::string Key;
        KeptPieces Pieces;
        std::size_t Bytes;
    };

    void Trim() {
        // The entry just used stays at the front.
        while ((m_bytes > ByteBudget || m_order.size() > MaxEntries) && m_order.size() > 1) {
            auto& last = m_order.back();
            m_bytes -= last.Bytes;
            m_index.erase(last.Key);
            m_order.pop_back();
        }
    }

    std::list<Entry> m_order;
    std::unordered_map<std::string, std::list<Entry>::iterator> m_index;
    std::size_t m_bytes = 0;
};

KeptImages& Images() {
    thread_local KeptImages images;
    return images;
}

// Draws the shadow from its kept image; false when it is to be drawn straight (a transform that
// rotates, skews or stretches, or a shadow not asked for before).
bool DrawKept(Gfx::Canvas& canvas, const Gfx::Rect& rect, float radius, const ShadowSpec& shadow) {
    const float reach = Reach(shadow);
    const Gfx::Rect all = rect.Inflate(reach, reach);
    const auto place = Place(canvas.TotalMatrix(), all);
    if (!place) return false;
    // Plain copies, not a structured binding: the lambda below captures them.
    const float scale = place->Scale, originX = place->OriginX, originY = place->OriginY;
    const float shiftX = place->ShiftX, shiftY = place->ShiftY;
    const std::int32_t fractionX = place->FractionX, fractionY = place->FractionY;
    const int width = place->Width, height = place->Height;
    if (width <= 0 || height <= 0 || width > 4096 || height > 4096) return false;

    // The body of rect is clear in the image, so only the bands around it are kept and blended, in
    // whole device pixels so that they land pixel for pixel: a large surface's shadow at a high
    // density keeps a small part of its image, not all of it.
    const float inset = BodyInset(radius);
    const int bodyLeft = static_cast<int>(std::ceil(shiftX + scale * (reach + inset)));
    const int bodyTop = static_cast<int>(std::ceil(shiftY + scale * (reach + inset)));
    const int bodyRight = static_cast<int>(std::floor(shiftX + scale * (all.Width() - reach - inset)));
    const int bodyBottom = static_cast<int>(std::floor(shiftY + scale * (all.Height() - reach - inset)));
    struct Band {
        int Left, Top, Right, Bottom;
    };
    std::vector<Band> bands;
    if (bodyRight <= bodyLeft || bodyBottom <= bodyTop) {
        bands.push_back({0, 0, width, height});
    } else {
        bands = {{0, 0, width, bodyTop},
                 {0, bodyBottom, width, height},
                 {0, bodyTop, bodyLeft, bodyBottom},
                 {bodyRight, bodyTop, width, bodyBottom}};
        std::erase_if(bands, [](const Band& band) { return band.Right <= band.Left || band.Bottom <= band.Top; });
    }
    std::size_t bytes = 0;
    for (const auto& band : bands)
        bytes += std::size_t(band.Right - band.Left) * std::size_t(band.Bottom - band.Top) * 4;

    ImageKey key;
    key.Add('S').Add(rect.Width()).Add(rect.Height()).Add(radius).Add(scale).Add(shadow.KeyColor.Argb);
    key.Add(shadow.AmbientColor.Argb).Add(shadow.KeyOffsetY).Add(shadow.KeyBlur).Add(shadow.AmbientBlur);
    key.Add(fractionX).Add(fractionY);
    const auto pieces = Images().Find(key, bytes, [&] {
        auto surface = Gfx::Surface::MakeRaster(width, height);
        auto& offscreen = surface->GetCanvas();
        offscreen.Translate(shiftX, shiftY);
        offscreen.Scale(scale, scale);
        offscreen.Translate(-all.Left, -all.Top);
        DrawBands(offscreen, rect, radius, shadow);
        const auto pixels = surface->Pixels();
        const std::size_t rowBytes = surface->RowBytes();
        KeptPieces kept;
        for (const auto& band : bands) {
            const int w = band.Right - band.Left, h = band.Bottom - band.Top;
            const std::size_t start = std::size_t(band.Top) * rowBytes + std::size_t(band.Left) * 4;
            kept.push_back({Gfx::Image::FromPixels(w, h, pixels.subspan(start), rowBytes), float(band.Left),
                            float(band.Top)});
        }
        return kept;
    });
    if (pieces.empty()) return false;

    const int saved = canvas.Save();
    canvas.ResetMatrix();
    for (const auto& piece : pieces)
        canvas.DrawImage(*piece.Image, originX + piece.X, originY + piece.Y);
    canvas.RestoreToCount(saved);
    return true;
}

void DrawSurfaceDirect(Gfx::Canvas& canvas, const Gfx::Rect& rect, float radius, Gfx::Color fill,
                       std::optional<Gfx::Color> border, float borderWidth) {
    if (fill.Alpha() != 0) canvas.DrawRoundRect(rect, radius, radius, Gfx::Paint(fill, true));
    if (border) canvas.DrawRoundRect(rect, radius, radius, Gfx::Paint::MakeStroke(*border, borderWidth));
}

// Draws the surface from its kept image; false when it is to be drawn straight.
bool DrawSurfaceKept(Gfx::Canvas& canvas, const Gfx::Rect& rect, float radius, Gfx::Color fill,
                     std::optional<Gfx::Color> border, float borderWidth) {
    const Gfx::Matrix m = canvas.TotalMatrix();
    // The stroke lies across the edge; one more pixel for its antialiasing.
    const float out = (border ? std::max(borderWidth, 1.0f) : 0.0f) + 1;
    const auto place = Place(m, rect.Inflate(out, out));
    if (!place) return false;
    const float scale = place->Scale, originX = place->OriginX, originY = place->OriginY;
    const std::int32_t fractionX = place->FractionX, fractionY = place->FractionY;
    const int width = place->Width, height = place->Height;
    if (width <= 0 || height <= 0 || std::size_t(width) * std::size_t(height) > (std::size_t(1) << 19)) return false;

    ImageKey key;
    key.Add('C').Add(rect.Width()).Add(rect.Height()).Add(radius).Add(scale).Add(fill.Argb);
    key.Add(border ? border->Argb : 0u).Add(bool(border)).Add(borderWidth).Add(fractionX).Add(fractionY);
    const auto pieces = Images().Find(key, std::size_t(width) * std::size_t(height) * 4, [&] {
        auto surface = Gfx::Surface::MakeRaster(width, height);
        auto& offscreen = surface->GetCanvas();
        // The device transform moved by whole pixels, so the image holds what the canvas would get.
        offscreen.SetMatrix(Gfx::Matrix{scale, 0, m.TransX - originX, 0, scale, m.TransY - originY});
        DrawSurfaceDirect(offscreen, rect, radius, fill, border, borderWidth);
        return KeptPieces{{surface->Snapshot()}};
    });
    if (pieces.empty()) return false;
    const int saved = canvas.Save();
    canvas.ResetMatrix();
    canvas.DrawImage(*pieces.front().Image, originX, originY);
    canvas.RestoreToCount(saved);
    return true;
}

} // namespace

void Elevation::DrawSurface(Gfx::Canvas& canvas, const Gfx::Rect& rect, float radius, Gfx::Color fill,
                            std::optional<Gfx::Color> border, float borderWidth) {
    if (fill.Alpha() == 0 && !border) return;
    if (radius > 0 && !rect.IsEmpty() && DrawSurfaceKept(canvas, rect, radius, fill, border, borderWidth)) return;
    DrawSurfaceDirect(canvas, rect, radius, fill, border, borderWidth);
}

void Elevation::DrawShadow(Gfx::Canvas& canvas, const Gfx::Rect& rect, float radius, const ShadowSpec& shadow) {
    if (!rect.IsEmpty() && DrawKept(canvas, rect, radius, shadow)) return;
    DrawBands(canvas, rect, radius, shadow);
}

} // namespace Vantrel
