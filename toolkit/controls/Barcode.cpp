/*
 * Draws a value as Code 128 bars with an optional line of text below, or as a captioned box when
 * there are no bars to show. State() decides between the two and OnDraw follows it. ModuleWidth
 * and SymbolLeft work out the geometry with the same helpers as DrawBars, so the figures they
 * report match the bars on the canvas. The widths are encoded afresh from m_value when needed;
 * nothing is kept between draws.
 */
#include "DashedStroke.h"

#include "Toolkit/Controls/Barcode.h"
#include "Toolkit/Controls/Code128.h"
#include "Toolkit/Core/GlyphFallback.h"
#include "Toolkit/Core/Theme.h"

#include "Gfx/Canvas.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>

namespace Vantrel {

namespace {

constexpr Gfx::Color FrameGrey = 0xFF9A9DA3;
constexpr Gfx::Color CaptionGrey = 0xFF5A5D63;
constexpr Gfx::Color InvalidRed = 0xFFC8322B;
constexpr float TextSize = 10;
constexpr float BoxTextSize = 9;

float ModuleTotal(const vt::ReadOnlyList<int32_t>& widths) {
    return static_cast<float>(std::accumulate(widths.begin(), widths.end(), 0) +
                              2 * Barcode::QuietZoneModules);
}

// With 120 modules, a width of 250 gives 2.08 and so 2 pixels a module, while a width of 90 gives
// 0.75 and is kept as it is. What rounding down leaves over becomes extra margin in FirstBarLeft.
float ModuleFor(float width, float total) {
    const float m = width / total;
    // Whole pixels keep every bar crisp on the device; below one pixel rounding would erase them.
    return m >= 1 ? std::floor(m) : m;
}

// The first bar's left edge: the symbol with its quiet zones centred in the bounds.
float FirstBarLeft(const Gfx::Rect& b, float total, float m) {
    // For bounds 250 wide, 120 modules and m = 2 the symbol takes 240, which leaves 5 on each side
    // before the quiet zone is stepped over.
    return b.Left + (b.Width() - total * m) / 2 + Barcode::QuietZoneModules * m;
}

} // namespace

// The order of the checks matters: text mode wins whatever the value is, and an empty value is
// Empty, not Invalid, under either symbology. Bars is returned only after CanEncode has accepted
// the value, so callers test for it before they ask Code128::Modules for widths.
BarcodeState Barcode::State() const {
    if (Context() && Context()->TextMode) return BarcodeState::TextMode;
    if (m_value.empty()) return BarcodeState::Empty;
    if (m_symbology == BarcodeSymbology::Code128 && Code128::CanEncode(m_value)) return BarcodeState::Bars;
    return BarcodeState::Invalid;
}

std::string Barcode::Reason() const {
    if (m_symbology == BarcodeSymbology::Qr) return "QR is not available yet";
    return "Code 128 accepts ASCII 0–127 only";
}

float Barcode::ModuleWidth() const {
    // Zero tells the caller that no bars are drawn.
    if (State() != BarcodeState::Bars) return 0;
    return ModuleFor(Bounds().Width(), ModuleTotal(Code128::Modules(m_value)));
}

float Barcode::SymbolLeft() const {
    const auto& b = Bounds();
    if (State() != BarcodeState::Bars) return b.Left;
    const float total = ModuleTotal(Code128::Modules(m_value));
    return FirstBarLeft(b, total, ModuleFor(b.Width(), total));
}

void Barcode::OnDraw(Gfx::Canvas& canvas) {
    const auto state = State();
    if (state == BarcodeState::Bars)
        DrawBars(canvas);
    else
        DrawBox(canvas, state);
}

void Barcode::DrawBars(Gfx::Canvas& canvas) const {
    const auto& b = Bounds();
    const auto widths = Code128::Modules(m_value);
    const float total = ModuleTotal(widths);
    const float m = ModuleFor(b.Width(), total);
    // From the widths already encoded: SymbolLeft would check and encode the value once more.
    float x = FirstBarLeft(b, total, m);
    const auto font = Theme().Typography.MonoFont(TextSize);
    const auto metrics = font.Metrics();
    // Ascent is negative, measured up from the baseline: with Ascent -9 and Descent 2 the band is
    // 2 + 9 + 3 = 14.
    const float textBand = m_showText ? metrics.Descent - metrics.Ascent + 3 : 0;
    const float barHeight = std::max(1.0f, b.Height() - textBand);
    // Bars are not anti-aliased: a scanner reads sharp edges, and grey fringes would shift them.
    const Gfx::Paint ink(Ink, false);
    for (size_t i = 0; i < widths.size(); ++i) {
        const float w = static_cast<float>(widths[i]) * m;
        // Widths alternate between bar and space, starting with a bar, so even indexes are inked
        // and odd ones just move x on. Widths 2, 1, 2 at m = 2 ink 0 to 4 and 6 to 10, counted
        // from the first bar.
        if (i % 2 == 0) canvas.DrawRect(Gfx::Rect::FromLTRB(x, b.Top, x + w, b.Top + barHeight), ink);
        x += w;
    }
    if (m_showText)
        GlyphFallback::Draw(canvas, m_value, b.CenterX(), b.Bottom - metrics.Descent, Gfx::TextAlign::Center,
                            font, Gfx::Paint(Ink, true));
}

void Barcode::DrawBox(Gfx::Canvas& canvas, BarcodeState state) const {
    const auto& b = Bounds();
    const auto& typography = Theme().Typography;
    Gfx::Color frame = FrameGrey;
    Gfx::Color captionColor = CaptionGrey;
    float frameWidth = 1;
    std::string caption = "Barcode";
    std::string detail;
    if (state == BarcodeState::Invalid) {
        frame = captionColor = InvalidRed;
        frameWidth = 1.5f;
        caption = "Invalid value";
        detail = Reason();
    } else if (state == BarcodeState::TextMode) {
        captionColor = FrameGrey;
        caption = "Not printable in text mode";
    }

    // A stroke straddles its path, so the box is pulled in by half the stroke to stay inside the
    // bounds: 0.75 for the invalid frame, 0.5 for the others.
    const float half = frameWidth / 2;
    const auto inset = Gfx::Rect::FromLTRB(b.Left + half, b.Top + half, b.Right - half, b.Bottom - half);
    const auto stroke = Gfx::Paint::MakeStroke(frame, frameWidth, true);
    if (state == BarcodeState::TextMode) {
        const std::array<Gfx::Point, 4> corners = {
            Gfx::Point{inset.Left, inset.Top}, Gfx::Point{inset.Right, inset.Top},
            Gfx::Point{inset.Right, inset.Bottom}, Gfx::Point{inset.Left, inset.Bottom}};
        canvas.DrawPath(Detail::DashPolyline(corners, true, 3, 3), stroke);
    } else {
        canvas.DrawRect(inset, stroke);
    }

    const bool hasDetail = !detail.empty();
    const auto captionFont = hasDetail ? typography.BoldFont(BoxTextSize) : typography.Font(BoxTextSize);
    const auto metrics = captionFont.Metrics();
    const float middle = b.CenterY();
    if (!hasDetail) {
        GlyphFallback::Draw(canvas, caption, b.CenterX(), middle - (metrics.Ascent + metrics.Descent) / 2,
                            Gfx::TextAlign::Center, captionFont, Gfx::Paint(captionColor, true));
        return;
    }
    // The caption sits just above the middle and the detail hangs just below it.
    GlyphFallback::Draw(canvas, caption, b.CenterX(), middle - 2 - metrics.Descent, Gfx::TextAlign::Center,
                        captionFont, Gfx::Paint(captionColor, true));
    GlyphFallback::Draw(canvas, detail, b.CenterX(), middle + 2 - metrics.Ascent, Gfx::TextAlign::Center,
                        typography.Font(BoxTextSize), Gfx::Paint(CaptionGrey, true));
}

} // namespace Vantrel
