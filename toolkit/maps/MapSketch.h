#pragma once
// A list of vector drawing commands, made on the frame thread and replayed onto any canvas, on any
// thread: it holds its paths and paints by value and draws no text, so a replay takes no glyph lock.

#include "Gfx/Canvas.h"
#include "Gfx/Paint.h"
#include "Gfx/Path.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace Vantrel::Maps {

class MapSketch final {
public:
    void DrawPath(Gfx::Path path, const Gfx::Paint& paint) { Push(Op::Path, paint, std::move(path)); }
    // The path that the next DrawLastPath and SaveClipLastPath use, not drawn by itself.
    void SetPath(Gfx::Path path) { Push(Op::SetPath, {}, std::move(path)); }
    // The path drawn again with another paint, without copying it.
    void DrawLastPath(const Gfx::Paint& paint) {
        m_commands.push_back({Op::LastPath, paint, {}, {}, 0, Reach(m_lastExtent, paint)});
    }
    void DrawCircle(float cx, float cy, float r, const Gfx::Paint& paint) {
        m_commands.push_back({Op::Circle,
                              paint,
                              {},
                              Gfx::Rect::FromLTRB(cx, cy, r, 0),
                              0,
                              Reach(Gfx::Rect::FromLTRB(cx - r, cy - r, cx + r, cy + r), paint)});
    }
    void DrawLine(float x0, float y0, float x1, float y1, const Gfx::Paint& paint) {
        m_commands.push_back({Op::Line,
                              paint,
                              {},
                              Gfx::Rect::FromLTRB(x0, y0, x1, y1),
                              0,
                              Reach(Gfx::Rect::FromLTRB(std::min(x0, x1), std::min(y0, y1), std::max(x0, x1),
                                                        std::max(y0, y1)),
                                    paint)});
    }
    void DrawRoundRect(const Gfx::Rect& rect, float radius, const Gfx::Paint& paint) {
        m_commands.push_back({Op::RoundRect, paint, {}, rect, radius, Reach(rect, paint)});
    }
    void SaveClipLastPath() { m_commands.push_back({Op::ClipLastPath, {}, {}, {}, 0}); }
    void SaveLayerAlpha(uint8_t alpha) { m_commands.push_back({Op::Layer, {}, {}, {}, float(alpha)}); }
    void Restore() { m_commands.push_back({Op::Restore, {}, {}, {}, 0}); }
    bool empty() const { return m_commands.empty(); }

    // Replays every command, or with cull only the drawing that reaches into it (state changes always
    // run), so bands of one sketch can be drawn side by side.
    void Replay(Gfx::Canvas& canvas, const Gfx::Rect* cull = nullptr) const {
        const Gfx::Path* last = nullptr;
        for (const auto& c : m_commands) {
            const bool skip = cull && !c.Extent.Intersects(*cull);
            switch (c.Kind) {
            case Op::Path:
                last = &c.Shape;
                if (!skip) canvas.DrawPath(c.Shape, c.Paint);
                break;
            case Op::SetPath:
                last = &c.Shape;
                break;
            case Op::LastPath:
                if (skip) break;
                if (last) canvas.DrawPath(*last, c.Paint);
                break;
            case Op::Circle:
                if (skip) break;
                canvas.DrawCircle(c.Box.Left, c.Box.Top, c.Box.Right, c.Paint);
                break;
            case Op::Line:
                if (skip) break;
                canvas.DrawLine(c.Box.Left, c.Box.Top, c.Box.Right, c.Box.Bottom, c.Paint);
                break;
            case Op::RoundRect:
                if (skip) break;
                canvas.DrawRoundRect(c.Box, c.Value, c.Value, c.Paint);
                break;
            case Op::ClipLastPath:
                canvas.Save();
                if (last) canvas.ClipPath(*last, true);
                break;
            case Op::Layer:
                canvas.SaveLayerAlpha(std::nullopt, uint8_t(c.Value));
                break;
            case Op::Restore:
                canvas.Restore();
                break;
            }
        }
    }

private:
    enum class Op : uint8_t {
        Path,
        SetPath,
        LastPath,
        Circle,
        Line,
        RoundRect,
        ClipLastPath,
        Layer,
        Restore
    };
    struct Command {
        Op Kind;
        Gfx::Paint Paint;
        Gfx::Path Shape;
        Gfx::Rect Box;
        float Value;
        // Where the command can draw: its shape's bounds, widened by half the stroke.
        Gfx::Rect Extent;
    };
    static Gfx::Rect Reach(const Gfx::Rect& r, const Gfx::Paint& paint) {
        const float w = paint.Style == Gfx::PaintStyle::Fill ? 1 : paint.StrokeWidth / 2 + 2;
        return Gfx::Rect::FromLTRB(r.Left - w, r.Top - w, r.Right + w, r.Bottom + w);
    }
    void Push(Op kind, const Gfx::Paint& paint, Gfx::Path path) {
        m_lastExtent = path.Bounds();
        const auto extent = Reach(m_lastExtent, paint);
        m_commands.push_back({kind, paint, std::move(path), {}, 0, extent});
    }
    std::vector<Command> m_commands;
    Gfx::Rect m_lastExtent;
};

} // namespace Vantrel::Maps
