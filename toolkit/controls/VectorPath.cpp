#include "Toolkit/Core/Theme.h"
#include "Toolkit/Controls/VectorPath.h"

#include "Gfx/Canvas.h"
#include "Gfx/PathData.h"

#include "vt/exception.h"

#include <cmath>

namespace Vantrel {

void VectorPath::SetData(std::string value) {
    if (value == m_data) return;
    m_data = std::move(value);
    m_path.reset();
    m_parseError.reset();
    if (m_data.empty()) return;
    // Parsing here rather than in the frame means a bad document is reported once, on the change that
    // brought it, and the frame only ever sees a path or nothing.
    try {
        m_path = Gfx::PathData::Parse(m_data);
    } catch (const std::bad_alloc&) {
        throw;
    } catch (...) {
        m_parseError = vt::MessageOf(std::current_exception());
    }
    if (m_parseError) ParseFailed.Raise(*m_parseError);
}

std::optional<VectorPath::Fit> VectorPath::FitToBounds() const {
    if (!m_path || m_path->IsEmpty()) return std::nullopt;
    const auto tight = m_path->TightBounds();
    const auto& b = Bounds();
    if (!(tight.Width() > 0) || !(tight.Height() > 0) || !(b.Width() > 0) || !(b.Height() > 0))
        return std::nullopt;
    const float scale = std::min(b.Width() / tight.Width(), b.Height() / tight.Height());
    if (!std::isfinite(scale) || !(scale > 0)) return std::nullopt;
    return Fit{scale, b.CenterX() - tight.CenterX() * scale, b.CenterY() - tight.CenterY() * scale};
}

void VectorPath::OnDraw(Gfx::Canvas& canvas) {
    const auto fit = FitToBounds();
    if (!fit) return;
    const int saved = canvas.Save();
    canvas.Translate(fit->Dx, fit->Dy);
    canvas.Scale(fit->Scale, fit->Scale);
    if (m_fill && m_fill->Alpha() != 0) canvas.DrawPath(*m_path, Gfx::Paint(*m_fill, true));
    if (m_strokeWidth > 0) {
        // Divided by the scale so that the outline keeps its on-screen thickness.
        auto stroke = Gfx::Paint::MakeStroke(m_stroke.value_or(Theme().Colors.Border),
                                             m_strokeWidth / fit->Scale, true);
        canvas.DrawPath(*m_path, stroke);
    }
    canvas.RestoreToCount(saved);
}

} // namespace Vantrel
