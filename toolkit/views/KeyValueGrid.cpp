#include "Toolkit/Views/KeyValueGrid.h"

#include "Toolkit/Controls/CheckBox.h"
#include "Toolkit/Core/GlyphFallback.h"
#include "Toolkit/Controls/TextBox.h"
#include "Toolkit/Core/TextElide.h"
#include "Toolkit/Core/Theme.h"

#include "Gfx/Canvas.h"

#include "vt/text.h"

#include <algorithm>

namespace Vantrel {

namespace {

constexpr float HintFontSize = 9.5f;
constexpr float FactFontSize = 12;
constexpr float RemoveZone = 26;

bool IsBlank(const std::string& text) {
    return vt::text::Trim(text).empty();
}

} // namespace

// --- grid ---------------------------------------------------------------------------------------

void KeyValueGrid::SetRows(RowList rows) {
    m_rows = std::move(rows);
    Rebuild();
}

void KeyValueGrid::Rebuild() {
    Children().Clear();
    for (const auto& row : m_rows)
        Children().Add(std::make_shared<RowEditor>(*this, row));
    if (!m_isReadOnly) Children().Add(std::make_shared<RowEditor>(*this, nullptr));
}

void KeyValueGrid::CommitAddRow(std::shared_ptr<Row> row) {
    m_rows.push_back(std::move(row));
    Children().Add(std::make_shared<RowEditor>(*this, nullptr));
    RowsChanged.Raise();
}

void KeyValueGrid::Remove(const std::shared_ptr<Row>& row) {
    if (!row || row->Locked) return;
    const auto found = std::find(m_rows.begin(), m_rows.end(), row);
    if (found == m_rows.end()) return;
    m_rows.erase(found);
    Rebuild();
    RowsChanged.Raise();
}

float KeyValueGrid::HintColumn() const {
    const auto font = Theme().Typography.Font(HintFontSize);
    float widest = 0;
    bool any = false;
    for (const auto& row : m_rows) {
        if (!row->HintText || row->HintText->empty()) continue;
        any = true;
        widest = std::max(widest, font.MeasureText(*row->HintText));
    }
    return any ? widest + 8 : 0;
}

std::string KeyValueGrid::Ellipsise(const std::string& text, float width, const Gfx::Font& font) {
    // Cuts between grapheme clusters, so a multi-byte character or a letter with its marks is never
    // split.
    return TextElide::Fit(text, font, width).value_or(std::string(TextElide::Ellipsis));
}

void KeyValueGrid::Layout() {
    const auto& b = Bounds();
    // A container that does not place its children leaves the grid at the size it gave itself last
    // frame; the height given before that stays the one to clip to.
    if (!(m_selfSized && b == *m_selfSized)) m_clipHeight = b.Height();
    m_hintColumn = HintColumn();
    float y = b.Top;
    ForEachChild([&](UiElement& editor) {
        editor.Place(Gfx::Rect{b.Left, y, b.Right, y + RowHeight});
        editor.SetIsArranged(true);
        y += RowHeight;
    });
    const auto count = static_cast<float>(Children().Count());
    const Gfx::Rect content{b.Left, b.Top, b.Right, b.Top + std::max(RowHeight, RowHeight * count)};
    Place(content);
    m_selfSized = content;
    Panel::Layout();
}

std::optional<Gfx::Rect> KeyValueGrid::ClipRegion() const {
    const auto& b = Bounds();
    if (m_clipHeight > 0 && m_clipHeight < b.Height())
        return Gfx::Rect{b.Left, b.Top, b.Right, b.Top + m_clipHeight};
    return std::nullopt;
}

void KeyValueGrid::Draw(Gfx::Canvas& canvas) {
    if (Bounds().IsEmpty() || !IsVisible()) return;
    const int saved = canvas.Save();
    if (const auto clip = ClipRegion()) canvas.ClipRect(*clip);
    OnDraw(canvas);
    // Only the rows that can be seen are drawn: a long list below the given height costs nothing.
    ForEachChild([&canvas](UiElement& editor) {
        if (!canvas.QuickReject(editor.Bounds())) editor.Draw(canvas);
    });
    canvas.RestoreToCount(saved);
}

std::shared_ptr<UiElement> KeyValueGrid::FindElementAt(Gfx::Point point) {
    const auto clip = ClipRegion();
    if (clip && !clip->Contains(point.X, point.Y)) return nullptr;
    return Panel::FindElementAt(point);
}

Gfx::Color KeyValueGrid::ResolveBackground(const ColorTokens&) const {
    return Background().value_or(Gfx::Colors::Transparent);
}

// --- row editor ---------------------------------------------------------------------------------

KeyValueGrid::RowEditor::RowEditor(KeyValueGrid& grid, std::shared_ptr<Row> row)
    : m_grid(grid), m_row(std::move(row)), m_tick(std::make_shared<CheckBox>()),
      m_key(std::make_shared<TextBox>()), m_value(std::make_shared<TextBox>()) {
    m_tick->SetFontSize(15);
    m_tick->SetIsChecked(m_row ? m_row->Ticked : true);
    for (auto* box : {m_key.get(), m_value.get()})
        box->SetFontSize(12);
    if (m_row) {
        m_key->SetText(m_row->KeyText);
        m_value->SetText(m_row->ValueText);
        m_key->SetIsEnabled(!m_row->Locked);
    } else {
        m_key->SetPlaceholder(grid.KeyPlaceholder());
        m_value->SetPlaceholder(grid.ValuePlaceholder());
    }
    if (grid.IsReadOnly()) {
        m_tick->SetIsVisible(false);
        return;
    }
    // The editor owns its boxes, so their handlers may refer to it without keeping it alive.
    m_tick->CheckedChanged.Add([this](bool ticked) {
        if (!m_row) return;
        m_row->Ticked = ticked;
        m_grid.RowsChanged.Raise();
    });
    m_key->TextChanged.Add([this](const std::string& text) { Edit(text, std::nullopt); });
    m_value->TextChanged.Add([this](const std::string& text) { Edit(std::nullopt, text); });
    Children().Add(m_tick);
    Children().Add(m_key);
    Children().Add(m_value);
}

void KeyValueGrid::RowEditor::Edit(std::optional<std::string> key, std::optional<std::string> value) {
    if (!m_row) {
        auto k = key ? *key : m_key->Text();
        auto v = value ? *value : m_value->Text();
        if (IsBlank(k) && IsBlank(v)) return;
        auto row = std::make_shared<Row>();
        row->Ticked = m_tick->IsChecked();
        row->KeyText = std::move(k);
        row->ValueText = std::move(v);
        m_row = row;
        m_grid.CommitAddRow(std::move(row));
        return;
    }
    if (key) m_row->KeyText = std::move(*key);
    if (value) m_row->ValueText = std::move(*value);
    m_grid.RowsChanged.Raise();
}

void KeyValueGrid::RowEditor::Layout() {
    if (!m_grid.IsReadOnly()) {
        const auto& b = Bounds();
        const float c = b.CenterY();
        const float width = std::max(40.0f, (b.Width() - 24 - 24 - m_grid.HintColumnWidth() - 18) / 2);
        m_tick->Place(Gfx::Rect::FromXYWH(b.Left, c - 9, 18, 18));
        m_key->Place(Gfx::Rect::FromXYWH(b.Left + 24, c - 13, width, 26));
        m_value->Place(Gfx::Rect::FromXYWH(b.Left + 24 + width + 6, c - 13, width, 26));
        for (auto* child : {static_cast<UiElement*>(m_tick.get()), static_cast<UiElement*>(m_key.get()),
                            static_cast<UiElement*>(m_value.get())})
            child->SetIsArranged(true);
    }
    UiElement::Layout();
}

void KeyValueGrid::RowEditor::OnDraw(Gfx::Canvas& canvas) {
    if (m_grid.IsReadOnly()) {
        DrawFacts(canvas);
        return;
    }
    if (!m_row) return;
    const auto& theme = Theme();
    const auto& b = Bounds();
    const float c = b.CenterY();
    if (!m_row->Locked) {
        const float x = b.Right - 14;
        auto paint = Gfx::Paint::MakeStroke(theme.Colors.TextMuted, 1.4f);
        paint.StrokeCap = Gfx::StrokeCap::Round;
        canvas.DrawLine(x - 4, c - 4, x + 4, c + 4, paint);
        canvas.DrawLine(x + 4, c - 4, x - 4, c + 4, paint);
    }
    if (m_row->HintText && !m_row->HintText->empty()) {
        canvas.DrawSimpleText(*m_row->HintText, m_value->Bounds().Right + 8, c + 3.5f,
                              theme.Typography.Font(HintFontSize), Gfx::Paint(theme.Colors.TextMuted, true));
    }
}

void KeyValueGrid::RowEditor::DrawFacts(Gfx::Canvas& canvas) {
    if (!m_row) return;
    const auto& theme = Theme();
    const auto& b = Bounds();
    const auto font = theme.Typography.Font(FactFontSize);
    const float baseline = b.CenterY() + FactFontSize / 2.6f;
    const float keyWidth = std::max(60.0f, b.Width() * 0.35f);
    // Through the fallback faces: values such as lanes carry arrows and other signs the interface face lacks.
    GlyphFallback::Draw(canvas, Ellipsise(m_row->KeyText, keyWidth - 8, font), b.Left, baseline, Gfx::TextAlign::Left,
                        font, Gfx::Paint(theme.Colors.TextMuted, true));
    const auto value = Ellipsise(m_row->ValueText, b.Width() - keyWidth, font);
    GlyphFallback::Draw(canvas, value, b.Left + keyWidth, baseline, Gfx::TextAlign::Left, font,
                        Gfx::Paint(theme.Colors.Text, true));
    SetTooltip(value != m_row->ValueText ? std::optional<std::string>(m_row->ValueText) : std::nullopt);
}

void KeyValueGrid::RowEditor::OnPointerDown(const PointerEvent& e) {
    m_pressX = e.X;
}

void KeyValueGrid::RowEditor::OnClick() {
    if (m_grid.IsReadOnly() || !m_row || m_row->Locked) return;
    if (m_pressX <= Bounds().Right - RemoveZone) return;
    // Removing rebuilds the editors, this one included, so the row is copied first.
    const auto row = m_row;
    m_grid.Remove(row);
}

} // namespace Vantrel
