/*
 * Builds the small parts around the message composer: drawers for staged prompts and slash
 * commands, folder badges, a link that answers to the keyboard, and the fades at the transcript's
 * edges. Opening a drawer rebuilds its rows and sets its desired height and open flag, and a later
 * Layout places the rows from the drawer's bounds. The rows are held twice, as children of an
 * inner panel and in m_rows, and both must be refilled together. A staged row reports its index
 * through an event, whereas a command row runs the action stored with its item.
 */
#include "Chat/Workspace/Presentation/ComposerDrawers.h"

#include "Chat/Workspace/Presentation/ElementPlacement.h"

#include "Gfx/Canvas.h"
#include "Gfx/Shader.h"
#include "Toolkit/Core/Theme.h"

#include "vt/text.h"

#include <algorithm>
#include <array>

namespace Vantrel::Chat::Presentation {

namespace {

std::shared_ptr<Button> CrossButton(std::string tooltip) {
    auto button = std::make_shared<Button>("\u00d7");
    button->SetVariant(ButtonVariant::Subtle);
    button->SetFontSize(13);
    button->SetTooltip(std::move(tooltip));
    return button;
}

float MeasuredText(const UiElement& element, const std::string& text, float size) {
    return element.Theme().Typography.Font(size).MeasureText(text);
}

} // namespace

// Line breaks turn into spaces before the length is checked, so the label stays on one line. A
// prompt of 60 UTF-16 units keeps its first 52 and gains an ellipsis; one of exactly 52 stays
// whole.
std::string StagedLabel(const std::string& prompt) {
    std::string label = vt::text::Replace(prompt, "\n", " ");
    if (vt::text::Utf16Length(label) > 52) label = vt::text::Utf16Left(label, 52) + "\u2026";
    return label;
}

// Keeps the end of the path, where the folder's own name stands. A path of 30 units starts at unit
// 9, which leaves 21 units and, with the ellipsis, 22 in all, the same as the longest path shown
// whole.
std::string FolderLabel(const std::string& path) {
    const int32_t length = vt::text::Utf16Length(path);
    if (length <= 22) return path;
    return "\u2026" + vt::text::Utf16Substring(path, length - 21);
}

bool KeyLink::OnKeyDown(const KeyEvent& e) {
    // Shortcut combinations, other keys and a disabled link go on to the base class; a plain Enter
    // or Space acts as a click and is reported as handled.
    if ((e.Key != Key::Enter && e.Key != Key::Space) || e.IsShortcut() || !IsEffectivelyEnabled())
        return HyperlinkButton::OnKeyDown(e);
    OnClick();
    return true;
}

// Paints a band of the background colour at the top and the bottom of the view, each fading
// towards the middle, so text seems to dissolve at the edges.
void TranscriptFades::OnDraw(Gfx::Canvas& canvas) {
    const auto& view = Bounds();
    // Bands that would meet or overlap are left out: with a Height of 20, a view of 40 or less
    // gets none.
    if (2 * Height >= view.Height() || view.Width() <= 0) return;
    const auto background = Theme().Colors.AppBackground;
    // The clear end is the background colour itself at zero alpha, so the fade changes only in
    // opacity and takes on no other tint midway.
    const std::array<Gfx::Color, 2> down{background, background.WithAlpha(0)};
    const std::array<Gfx::Color, 2> up{background.WithAlpha(0), background};
    Gfx::Paint top;
    top.Shader = Gfx::Shader::MakeLinearGradient({view.Left, view.Top}, {view.Left, view.Top + Height}, down);
    canvas.DrawRect(Gfx::Rect::FromLTRB(view.Left, view.Top, view.Right, view.Top + Height), top);
    Gfx::Paint bottom;
    bottom.Shader = Gfx::Shader::MakeLinearGradient({view.Left, view.Bottom - Height}, {view.Left, view.Bottom}, up);
    canvas.DrawRect(Gfx::Rect::FromLTRB(view.Left, view.Bottom - Height, view.Right, view.Bottom), bottom);
}

// --- staged prompts -------------------------------------------------------------------------------------

StagedRow::StagedRow(std::string label)
    : m_link(std::make_shared<KeyLink>(std::move(label))), m_discard(CrossButton("Discard")) {
    m_link->SetFontSize(11.5f);
    m_link->Clicked.Add([this] { Restored.Raise(); });
    m_discard->Clicked.Add([this] { Removed.Raise(); });
    Children().Add(m_link);
    Children().Add(m_discard);
}

void StagedRow::Layout() {
    const auto& b = Bounds();
    // The 40 taken off leave room for the cross. In a row 200 wide the link spans 4 to 164 and the
    // cross 170 to 192.
    Placement::Show(*m_link, Gfx::Rect::FromXYWH(b.Left + 4, b.Top + 4, std::max(0.0f, b.Width() - 40), 16));
    Placement::Show(*m_discard, Gfx::Rect::FromXYWH(b.Right - 30, b.Top + 2, 22, 22));
    Panel::Layout();
}

StagedDrawer::StagedDrawer()
    : m_title(std::make_shared<TextBlock>("Staged prompts")), m_rowsPanel(std::make_shared<Panel>()) {
    SetCornerRadius(10);
    m_title->SetFontSize(11);
    m_title->SetBold(true);
    Children().Add(m_title);
    Children().Add(m_rowsPanel);
}

// Each row keeps the index its prompt had in this call. Once the caller's list changes, the drawer
// has to be opened again, or Restore and Remove would name the wrong prompt.
void StagedDrawer::Open(const std::vector<std::string>& prompts) {
    m_rowsPanel->Children().Clear();
    m_rows.clear();
    for (size_t i = 0; i < prompts.size(); ++i) {
        auto row = std::make_shared<StagedRow>(StagedLabel(prompts[i]));
        const auto index = static_cast<int32_t>(i);
        row->Restored.Add([this, index] { Restore.Raise(index); });
        row->Removed.Add([this, index] { Remove.Raise(index); });
        m_rowsPanel->Children().Add(row);
        m_rows.push_back(std::move(row));
    }
    m_desiredHeight = static_cast<float>(prompts.size()) * 28 + 44;
    m_isOpen = true;
}

void StagedDrawer::Layout() {
    const auto& b = Bounds();
    Placement::Show(*m_title, Gfx::Rect::FromXYWH(b.Left + 10, b.Top + 8, std::max(0.0f, b.Width() - 20), 14));
    // The max keeps the rectangle from turning inside out when the drawer is shorter than its 26
    // high title band.
    Placement::Show(*m_rowsPanel, Gfx::Rect::FromLTRB(b.Left, b.Top + 26, b.Right, std::max(b.Top + 26, b.Bottom)));
    // The rows stack 4 apart inside 8 of padding.
    float y = b.Top + 26 + 8;
    for (const auto& row : m_rows) {
        Placement::Show(*row, Gfx::Rect::FromXYWH(b.Left + 8, y, std::max(0.0f, b.Width() - 16), 26));
        y += 26 + 4;
    }
    Panel::Layout();
}

Gfx::Color StagedDrawer::ResolveBackground(const ColorTokens& colors) const {
    return Background().value_or(colors.Surface);
}

// --- slash commands -------------------------------------------------------------------------------------

CommandDrawer::CommandDrawer() : m_rowsPanel(std::make_shared<Panel>()) {
    SetCornerRadius(10);
    Children().Add(m_rowsPanel);
}

// Replaces the items and rows together, since each row finds its action by index in m_items. The
// selection returns to the first row, and an empty list leaves the drawer closed.
void CommandDrawer::Open(std::vector<DrawerItem> items) {
    m_rowsPanel->Children().Clear();
    m_rows.clear();
    m_items = std::move(items);
    for (size_t i = 0; i < m_items.size(); ++i) {
        auto row = std::make_shared<KeyLink>(m_items[i].Label);
        row->SetFontSize(12);
        row->Clicked.Add([this, i] {
            // The action may refill the drawer: it runs from a copy.
            auto action = m_items[i].Action;
            // Nothing of the drawer is used after this call, because the action may already have
            // replaced the rows and items.
            if (action) action();
        });
        m_rowsPanel->Children().Add(row);
        m_rows.push_back(std::move(row));
    }
    m_selected = 0;
    // Each row takes 22 plus a gap of 2, so three rows ask for 3 * 24 + 16 = 88.
    m_desiredHeight = static_cast<float>(m_items.size()) * 24 + 16;
    m_isOpen = !m_items.empty();
}

// Stops at the ends instead of wrapping: in a list of three, moving down from index 2 stays at 2.
// The empty case returns first because std::clamp needs a lower bound no greater than the upper,
// and here the upper would be -1.
void CommandDrawer::MoveSelection(int32_t delta) {
    if (m_items.empty()) return;
    m_selected = std::clamp(m_selected + delta, 0, static_cast<int32_t>(m_items.size()) - 1);
}

// Returns false only when there is nothing to choose, so the caller can treat the key in another
// way; an item without an action still counts as chosen. The action is copied first for the same
// reason as in a row's click.
bool CommandDrawer::Choose() {
    if (!m_isOpen || m_items.empty()) return false;
    auto action = m_items[static_cast<size_t>(m_selected)].Action;
    if (action) action();
    return true;
}

void CommandDrawer::Layout() {
    const auto& b = Bounds();
    Placement::Show(*m_rowsPanel, Gfx::Rect::FromLTRB(b.Left, b.Top + 6, b.Right, std::max(b.Top + 6, b.Bottom - 6)));
    float y = b.Top + 6 + 8;
    for (const auto& row : m_rows) {
        Placement::Show(*row, Gfx::Rect::FromXYWH(b.Left + 8, y, std::max(0.0f, b.Width() - 16), 22));
        y += 22 + 2;
    }
    Panel::Layout();
}

// Draws the selection from the row's last placed bounds, 4 wider on either side. A row that has
// not been laid out yet has no height and gets no highlight.
void CommandDrawer::OnDraw(Gfx::Canvas& canvas) {
    Panel::OnDraw(canvas);
    if (m_selected < 0 || m_selected >= static_cast<int32_t>(m_rows.size())) return;
    const auto& row = m_rows[static_cast<size_t>(m_selected)]->Bounds();
    if (row.Height() <= 0) return;
    Gfx::Paint paint(Theme().Colors.SurfaceHover);
    canvas.DrawRoundRect(Gfx::Rect::FromLTRB(row.Left - 4, row.Top, row.Right + 4, row.Bottom), 4, 4, paint);
}

Gfx::Color CommandDrawer::ResolveBackground(const ColorTokens& colors) const {
    return Background().value_or(colors.Surface);
}

// --- folder badges --------------------------------------------------------------------------------------

FolderBadge::FolderBadge(std::string path, bool write)
    : FolderBadge(path, FolderLabel(path), write ? "rw" : "r", "Unlink this folder") {
    m_writable = write;
}

FolderBadge::FolderBadge(std::string key, std::string label, std::string note, std::string tooltip)
    : m_path(std::move(key)), m_label(std::make_shared<TextBlock>(std::move(label))),
      m_access(std::make_shared<TextBlock>(std::move(note))), m_unlink(CrossButton(std::move(tooltip))) {
    SetCornerRadius(12);
    m_label->SetFontSize(11);
    m_access->SetFontSize(10.5f);
    m_unlink->Clicked.Add([this] { Unlink.Raise(); });
    Children().Add(m_label);
    Children().Add(m_access);
    Children().Add(m_unlink);
}

// The sum must mirror the offsets in Layout, or the cross would leave the badge. With a label of
// 100 and a note of 12, margins included, it gives 158; Layout then puts the cross at 132 to 152,
// with 6 to spare.
float FolderBadge::DesiredWidth() const {
    const float label = MeasuredText(*this, m_label->Text(), 11) + 2;
    const float access = MeasuredText(*this, m_access->Text(), 10.5f) + 2;
    return 10 + label + 6 + access + 4 + 20 + 6;
}

void FolderBadge::Layout() {
    const auto& b = Bounds();
    // A badge without room hides its parts explicitly, so they do not linger at the place of an
    // earlier layout.
    if (b.Width() <= 0 || b.Height() <= 0) {
        Placement::Hide(*m_label);
        Placement::Hide(*m_access);
        Placement::Hide(*m_unlink);
        return;
    }
    // The colour is looked up at each layout, not in the constructor, so it follows the theme and
    // m_writable as they are now.
    m_access->SetColor(m_writable ? Theme().Colors.StatusPassText : Theme().Colors.TextMuted);
    const float labelWidth = MeasuredText(*this, m_label->Text(), 11) + 2;
    const float accessWidth = MeasuredText(*this, m_access->Text(), 10.5f) + 2;
    Placement::Show(*m_label, Gfx::Rect::FromXYWH(b.Left + 10, b.Top + 5, labelWidth, 14));
    const float accessLeft = b.Left + 10 + labelWidth + 6;
    Placement::Show(*m_access, Gfx::Rect::FromXYWH(accessLeft, b.Top + 5.5f, accessWidth, 13));
    Placement::Show(*m_unlink, Gfx::Rect::FromXYWH(accessLeft + accessWidth + 4, b.Top + 2, 20, 20));
    Panel::Layout();
}

Gfx::Color FolderBadge::ResolveBackground(const ColorTokens& colors) const {
    return Background().value_or(colors.Surface);
}

} // namespace Vantrel::Chat::Presentation
