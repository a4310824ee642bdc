// The framed elements the markdown view builds for code blocks, quotes, list items and tables.
#include "Toolkit/Views/MarkdownView.h"
#include "Toolkit/Core/Theme.h"

#include "Gfx/Canvas.h"
#include "Gfx/RoundRect.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Vantrel {

namespace {

// Whether a scanner that carries state from line to line could be in that state after `prefix`:
// only then must an extension lex the code again from its start.
bool MayCarryState(std::string_view normalisedLanguage, std::string_view prefix) {
    // Errs towards lexing again: a comment opened and closed within the prefix also counts, which
    // costs time but cannot give wrong colours.
    if (normalisedLanguage == "csharp") return prefix.find("/*") != std::string_view::npos;
    if (normalisedLanguage == "xml") return prefix.find("<!--") != std::string_view::npos;
    return false;
}

} // namespace

// --- code surface ----------------------------------------------------------------------------------

MarkdownView::CodeSurface::CodeSurface(std::string language, std::string literal, bool wrap)
    : m_language(std::move(language)), m_literal(std::move(literal)),
      m_lines(std::make_shared<CodeLines>(CodeLexers::Tokenize(m_language, m_literal))),
      m_code(std::make_shared<CodeView>()), m_wrapButton(std::make_shared<Button>()),
      m_copyButton(std::make_shared<Button>()) {
    SetCornerRadius(6);
    m_label = CodeLexers::DisplayName(m_language);
    // The view shares this vector rather than a copy, which is what lets TryExtend change the
    // lines in place.
    m_code->SetLines(std::shared_ptr<const CodeLines>(m_lines));
    m_code->SetWrap(wrap);
    for (const auto& [button, glyph, text] : {std::tuple{m_wrapButton, IconGlyph::WrapLayout, "Wrap"},
                                              std::tuple{m_copyButton, IconGlyph::Copy, "Copy"}}) {
        button->SetVariant(ButtonVariant::Subtle);
        button->SetFontSize(10.5f);
        button->SetGlyph(glyph);
        button->SetText(text);
    }
    // The buttons are this surface's own children and never outlive it.
    m_wrapButton->Clicked.Add([this] { ToggleWrap(); });
    m_copyButton->Clicked.Add([this] { Copy(); });
    Children().Add(m_code);
    Children().Add(m_wrapButton);
    Children().Add(m_copyButton);
}

// Takes a longer version of the same code without building a new surface. It returns false, with
// nothing changed, when the language differs or the old text is not a prefix of the new one; equal
// text returns true without any work.
bool MarkdownView::CodeSurface::TryExtend(const std::string& language, const std::string& literal) {
    if (language != m_language || literal.size() < m_literal.size() ||
        literal.compare(0, m_literal.size(), m_literal) != 0)
        return false;
    if (literal.size() == m_literal.size()) return true;
    const auto name = CodeLexers::Normalize(m_language);
    // The old text's lines, as the lexer split them (trailing line breaks dropped).
    size_t keep = m_lines->empty() ? 0 : m_lines->size() - 1;
    // The last old line may have been cut short, so it is lexed again and only the lines before it
    // are kept. Going from "a\nb" to "a\nbc\nd" keeps 1 line, moves offset to 2 and lexes "bc\nd",
    // which gives 3 lines in total.
    size_t offset = 0;
    for (size_t line = 0; line < keep; ++line)
        offset = literal.find('\n', offset) + 1;
    // Lexing from the middle is right only if the scanner would start there in its initial state;
    // otherwise everything is lexed from the top.
    if (MayCarryState(name, std::string_view(literal).substr(0, offset))) {
        keep = 0;
        offset = 0;
    }
    auto tail = CodeLexers::Tokenize(m_language, std::string_view(literal).substr(offset));
    // The view is the only other reader and reads on this thread: the lines change in place, so a
    // growing block costs its new lines, not all of them.
    m_lines->resize(keep);
    for (auto& line : tail)
        m_lines->push_back(std::move(line));
    // The same vector as before, handed over again now that its contents have changed.
    m_code->SetLines(std::shared_ptr<const CodeLines>(m_lines));
    m_literal = literal;
    // Index of the first line that was lexed anew, 0 when all of them were.
    m_lexedFrom = static_cast<int32_t>(keep);
    // Run at once so that the bounds already have the new height on return.
    Layout();
    return true;
}

void MarkdownView::CodeSurface::ToggleWrap() {
    const bool wrap = !m_code->Wrap();
    m_code->SetWrap(wrap);
    // Raised before Layout, so handlers still see the surface at its old height.
    WrapToggled.Raise(wrap);
    Layout();
}

// Copies the source text as given, not the lexed lines. The button's new label stays until Update
// has counted the timer down; another click starts the time afresh.
void MarkdownView::CodeSurface::Copy() {
    CopyToClipboard(m_literal);
    m_copyButton->SetText("Copied");
    m_copiedTimer = 1.2f;
    RequestFrame();
}

void MarkdownView::CodeSurface::Update(float dt) {
    if (m_copiedTimer > 0) {
        m_copiedTimer -= dt;
        if (m_copiedTimer <= 0) {
            m_copiedTimer = 0;
            m_copyButton->SetText("Copy");
        } else {
            // Asks for one frame at the moment the label is due to change back instead of drawing
            // all the while. After 0.5 of the 1.2 has passed, the next frame is wanted in 0.7.
            RequestFrameIn(m_copiedTimer);
        }
    }
    Panel::Update(dt);
}

// The code view first gets a provisional slot, the base class then lays out the children, and only
// after that is the view's height read to size the surface. Reading it earlier would give a stale
// height.
void MarkdownView::CodeSurface::Layout() {
    const auto b = Bounds();
    // Buttons are placed from the right edge inwards. With the right edge at 300, Copy covers 222
    // to 292 and Wrap 148 to 216, which leaves a gap of 6.
    const float copyLeft = b.Right - 8 - 70;
    m_copyButton->Place(Gfx::Rect::FromXYWH(copyLeft, b.Top + 4, 70, 20));
    m_wrapButton->Place(Gfx::Rect::FromXYWH(copyLeft - 6 - 68, b.Top + 4, 68, 20));
    m_code->Place(m_code->AlignInSlot(Gfx::Rect::FromLTRB(b.Left, b.Top + HeaderHeight, b.Right, b.Top + 38)));
    Panel::Layout();
    SelfSize(Gfx::Rect::FromLTRB(b.Left, b.Top, b.Right, b.Top + HeaderHeight + m_code->Bounds().Height()));
}

void MarkdownView::CodeSurface::OnDraw(Gfx::Canvas& canvas) {
    Panel::OnDraw(canvas);
    const auto& theme = Theme();
    const auto& colors = theme.Colors;
    const auto b = Bounds();
    const Gfx::RoundRect rounded(b, 6);
    canvas.Save();
    // The header is painted as plain rectangles; the clip gives it the surface's rounded corners.
    canvas.ClipRoundRect(rounded);
    canvas.DrawRect(Gfx::Rect::FromLTRB(b.Left, b.Top, b.Right, b.Top + HeaderHeight), Gfx::Paint(colors.Surface, false));
    canvas.DrawRect(Gfx::Rect::FromLTRB(b.Left, b.Top + HeaderHeight - 1, b.Right, b.Top + HeaderHeight),
                    Gfx::Paint(colors.Border, false));
    const auto font = theme.Typography.Font(10.5f);
    const auto metrics = font.Metrics();
    canvas.DrawSimpleText(m_label, b.Left + 12, b.Top + 14 - (metrics.Ascent + metrics.Descent) / 2, font,
                          Gfx::Paint(colors.TextMuted));
    canvas.Restore();
    // Drawn after Restore, so the clip does not cut into the outline and the header does not cover
    // it.
    canvas.DrawRoundRect(rounded, Gfx::Paint::MakeStroke(colors.Border, 1));
}

// Paints the surface itself first and then the children under a rounded clip, so code lines cannot
// stick out at the corners. An empty or hidden surface skips its children too.
void MarkdownView::CodeSurface::Draw(Gfx::Canvas& canvas) {
    const auto b = Bounds();
    if (b.Width() <= 0 || b.Height() <= 0 || !IsVisible()) return;
    OnDraw(canvas);
    canvas.Save();
    canvas.ClipRoundRect(Gfx::RoundRect(b, 6));
    for (const auto& child : Children())
        child->Draw(canvas);
    canvas.Restore();
}

Gfx::Color MarkdownView::CodeSurface::ResolveBackground(const ColorTokens& colors) const {
    return colors.ControlDisabled;
}

// --- quote and list row ------------------------------------------------------------------------------

MarkdownView::QuoteBlock::QuoteBlock(std::shared_ptr<UiElement> inner) {
    // Layout relies on the quoted content being child 0.
    Children().Add(std::move(inner));
}

void MarkdownView::QuoteBlock::Layout() {
    const auto b = Bounds();
    const auto& inner = Children()[0];
    // The 10 high slot is only provisional; the quote takes its height from the content once that
    // is laid out. In a quote narrower than 12 the content gets width 0, not a negative one.
    inner->Place(inner->AlignInSlot(
        Gfx::Rect::FromLTRB(b.Left + 12, b.Top, b.Left + 12 + std::max(0.0f, b.Width() - 12), b.Top + 10)));
    Panel::Layout();
    SelfSize(Gfx::Rect::FromLTRB(b.Left, b.Top, b.Right, b.Top + inner->Bounds().Height()));
}

void MarkdownView::QuoteBlock::OnDraw(Gfx::Canvas& canvas) {
    Panel::OnDraw(canvas);
    const auto b = Bounds();
    canvas.DrawRoundRect(Gfx::Rect::FromLTRB(b.Left, b.Top, b.Left + 3, b.Bottom), 1.5f, 1.5f,
                         Gfx::Paint(Theme().Colors.Accent.WithAlpha(170)));
}

Gfx::Color MarkdownView::QuoteBlock::ResolveBackground(const ColorTokens&) const {
    return Gfx::Color(0x00000000);
}

MarkdownView::ListRow::ListRow(std::shared_ptr<UiElement> marker, std::shared_ptr<UiElement> body, float markerWidth)
    : m_markerWidth(markerWidth) {
    // The order matters: Layout takes child 0 as the marker and child 1 as the body.
    Children().Add(std::move(marker));
    Children().Add(std::move(body));
}

void MarkdownView::ListRow::Layout() {
    const auto b = Bounds();
    const auto& marker = Children()[0];
    const auto& body = Children()[1];
    const float w = m_markerWidth;
    marker->Place(Gfx::Rect::FromLTRB(b.Left, b.Top, b.Left + w, b.Top + 18));
    body->Place(body->AlignInSlot(
        Gfx::Rect::FromLTRB(b.Left + w, b.Top, b.Left + w + std::max(0.0f, b.Width() - w), b.Top + 10)));
    Panel::Layout();
    // A row is at least as high as the marker's 18, even beside an empty or lower body.
    SelfSize(Gfx::Rect::FromLTRB(b.Left, b.Top, b.Right, b.Top + std::max(18.0f, body->Bounds().Height())));
}

Gfx::Color MarkdownView::ListRow::ResolveBackground(const ColorTokens&) const {
    return Gfx::Color(0x00000000);
}

// --- pan surface and table ---------------------------------------------------------------------------

float MarkdownView::PanSurface::Overflow() {
    // How far the content reaches past the view: 600 wide in 400 gives 200, and content that fits
    // gives 0.
    return std::max(0.0f, ContentWidth() - Bounds().Width());
}

float MarkdownView::PanSurface::ClampedOffset() {
    // m_offset may date from a narrower view or wider content, so readers take it through this
    // limit.
    return std::clamp(m_offset, 0.0f, Overflow());
}

// Moves by delta and tells whether anything moved. With overflow 100 and offset 90, a delta of 40
// stops at 100 and returns true; the same call again returns false, so a scroll at the end counts
// as not handled.
bool MarkdownView::PanSurface::PanBy(float delta) {
    const float overflow = Overflow();
    const float old = std::clamp(m_offset, 0.0f, overflow);
    const float next = std::clamp(old + delta, 0.0f, overflow);
    m_offset = next;
    if (std::fabs(next - old) < 0.01f) return false;
    Layout();
    return true;
}

bool MarkdownView::PanSurface::OnScroll(float dy, float dx, KeyModifiers modifiers) {
    if (Overflow() <= 0.5f) return false;
    float delta = 0;
    // Sideways scrolling wins over Shift with the vertical wheel. A plain vertical scroll leaves
    // delta at 0 and is returned as not handled.
    if (std::fabs(dx) > 0.01f)
        delta = -40 * dx;
    else if ((static_cast<int32_t>(modifiers) & static_cast<int32_t>(KeyModifiers::Shift)) != 0)
        delta = -40 * dy;
    return delta != 0 && PanBy(delta);
}

void MarkdownView::PanSurface::OnPointerDown(const PointerEvent& e) {
    Panel::OnPointerDown(e);
    // A drag begins only in the bottom 10 units, the strip in which Draw paints the bar.
    if (Overflow() > 0.5f && e.Y >= Bounds().Bottom - 10) {
        m_dragging = true;
        m_dragStartX = e.X;
        m_dragStartOffset = ClampedOffset();
    }
}

void MarkdownView::PanSurface::OnPointerMove(const PointerEvent& e) {
    Panel::OnPointerMove(e);
    const float width = Bounds().Width();
    if (!m_dragging || width <= 0) return;
    // Pointer movement is scaled from the view to the content: 600 wide content in a view of 300
    // moves 20 for 10 dragged. Measuring from the start of the drag, not from the last move, keeps
    // the content in step after the pointer has gone past an end.
    m_offset = std::clamp(m_dragStartOffset + (e.X - m_dragStartX) * ContentWidth() / width, 0.0f, Overflow());
    Layout();
}

void MarkdownView::PanSurface::OnPointerUp(const PointerEvent& e) {
    Panel::OnPointerUp(e);
    m_dragging = false;
}

void MarkdownView::PanSurface::Draw(Gfx::Canvas& canvas) {
    const auto b = Bounds();
    if (b.Width() <= 0 || b.Height() <= 0 || !IsVisible()) return;
    OnDraw(canvas);
    canvas.Save();
    canvas.ClipRoundRect(Gfx::RoundRect(b, CornerRadius()));
    for (const auto& child : Children())
        child->Draw(canvas);
    canvas.Restore();
    // The bar is painted last, over the children. The early return also keeps the divisions below
    // away from a zero overflow or content width.
    const float overflow = Overflow();
    const float width = b.Width();
    if (overflow <= 0.5f || width <= 0) return;
    const auto& colors = Theme().Colors;
    const float track = width - 6;
    // The thumb shows the visible share but is at least 24 long. A view of 300 on 600 has a track
    // of 294 and a thumb of 147; offset 150 of 300 then puts it at 73.5, half of its travel.
    const float thumb = std::max(24.0f, width / ContentWidth() * track);
    const float travel = std::max(0.0f, track - thumb);
    const float position = ClampedOffset() / overflow * travel;
    canvas.DrawRoundRect(Gfx::Rect::FromLTRB(b.Left + 3, b.Bottom - 7, b.Left + 3 + track, b.Bottom - 3), 2, 2,
                         Gfx::Paint(colors.Border.WithAlpha(102)));
    canvas.DrawRoundRect(
        Gfx::Rect::FromLTRB(b.Left + 3 + position, b.Bottom - 7, b.Left + 3 + position + thumb, b.Bottom - 3), 2, 2,
        Gfx::Paint(colors.TextMuted.WithAlpha(170)));
}

MarkdownView::TableSurface::TableSurface(std::shared_ptr<Vantrel::Grid> grid) : m_grid(std::move(grid)) {
    Children().Add(m_grid);
}

float MarkdownView::TableSurface::ContentWidth() {
    const auto sizes = m_grid->ResolvedColumnSizes();
    float width = 0;
    for (const float size : sizes)
        width += size;
    // Spacing lies between columns only: three columns of 100 with spacing 8 make 316. The test
    // also stops the unsigned size() - 1 from wrapping when there are no columns.
    if (sizes.size() >= 2) width += m_grid->ColumnSpacing() * static_cast<float>(sizes.size() - 1);
    return width;
}

void MarkdownView::TableSurface::Layout() {
    const auto b = Bounds();
    const float width = std::max(b.Width(), ContentWidth());
    // Panning shifts the grid itself to the left; the table's own bounds stay put and Draw clips
    // what falls outside.
    const float left = b.Left - ClampedOffset();
    m_grid->Place(m_grid->AlignInSlot(Gfx::Rect::FromLTRB(left, b.Top, left + width, b.Bottom)));
    Panel::Layout();
    // Height comes from the lowest cell after layout, plus 4. An overflowing table adds 10 more,
    // so that the bar does not cover the last row.
    float bottom = b.Top;
    for (const auto& child : m_grid->Children())
        bottom = std::max(bottom, child->Bounds().Bottom);
    float height = std::max(18.0f, bottom - b.Top + 4);
    if (Overflow() > 0.5f) height += 10;
    SelfSize(Gfx::Rect::FromLTRB(b.Left, b.Top, b.Right, b.Top + height));
}

void MarkdownView::TableSurface::OnDraw(Gfx::Canvas& canvas) {
    Panel::OnDraw(canvas);
    if (m_grid->Children().empty()) return;
    const auto b = Bounds();
    // The rule goes under the tallest cell of row 0, the header. It spans the table's bounds and
    // not the grid's, so it stays in place while the columns are panned.
    float h = b.Top;
    for (const auto& child : m_grid->Children())
        if (child->GridRow() == 0) h = std::max(h, child->Bounds().Bottom);
    canvas.DrawRect(Gfx::Rect::FromLTRB(b.Left, h + 3, b.Right, h + 4),
                    Gfx::Paint(Theme().Colors.Border, false));
}

Gfx::Color MarkdownView::TableSurface::ResolveBackground(const ColorTokens&) const {
    return Gfx::Color(0x00000000);
}

} // namespace Vantrel
