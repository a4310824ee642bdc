/*
 * Draws and lays out the workflow list and the body of the dialog that makes a new workflow.
 * SetRows throws away the row views and builds new ones from the rows, the unreadable marks and
 * the selected id; Refresh and SetNodeCount go through it again with the rows kept from last time.
 * Clicks and menu picks are only passed on as events, so the selection stays as it was until the
 * owner sets it and refreshes. In the dialog, a change of the name rewrites the path hint, and the
 * layout and preferred height depend on whether that hint is empty.
 */
#include "Chat/Workspace/Workflows/Ui/WorkflowLibraryPanel.h"

#include "Toolkit/Controls/MenuItem.h"
#include "Toolkit/Core/Theme.h"

#include "Gfx/Canvas.h"

#include "vt/encoding.h"
#include "vt/text.h"

#include <fmt/format.h>

#include <algorithm>

namespace Vantrel::Workflows::Ui {
namespace {

constexpr std::string_view Ellipsis = "\u2026";
constexpr float NameSize = 12.5f;
constexpr float ErrorSize = 10.5f;
constexpr float MetaSize = 11;
constexpr float RowHeight = 30;

// Names are cut by whole code points, so that shortening cannot split a multi-byte UTF-8
// character. DecodeUtf8 moves pos on itself, hence the loop without a step.
std::vector<char32_t> CodePoints(std::string_view text) {
    std::vector<char32_t> points;
    for (size_t pos = 0; pos < text.size();) points.push_back(vt::encoding::DecodeUtf8(text, pos));
    return points;
}

std::string Join(const std::vector<char32_t>& points, size_t count) {
    std::string text;
    for (size_t i = 0; i < count && i < points.size(); ++i) vt::encoding::AppendUtf8(text, points[i]);
    return text;
}

// Ascent is negative (upwards), so subtracting it leads down from the top of the centred text to
// its baseline. With an ascent of -10 and a descent of 3 in a row 30 high: (30 - 13) / 2 + 10 =
// 18.5 below the top.
float Baseline(const Gfx::Font& font, const Gfx::Rect& b) {
    const auto m = font.Metrics();
    return b.Top + (b.Height() - (m.Descent - m.Ascent)) / 2 - m.Ascent;
}

} // namespace

// --- one row -------------------------------------------------------------------------------------------

Gfx::Color LibraryRowView::NameColorForTest() const {
    return IsSelected ? Theme().Colors.AccentText : Theme().Colors.TextMuted;
}

std::string LibraryRowView::FittedName() const {
    const auto& type = Theme().Typography;
    const auto font = type.Font(NameSize);
    // The room kept free must match what OnDraw puts after the name: the pill's text with 6 of
    // padding on each side, or the dotted meta text, and a gap of 8 before either.
    float reserved = 0;
    if (!ErrorText.empty())
        reserved = type.Font(ErrorSize).MeasureText(ErrorText) + 12 + 8;
    else if (!MetaText.empty())
        reserved = type.Font(MetaSize).MeasureText("\u00b7  " + MetaText) + 8;
    const float available = Bounds().Width() - 16 - reserved;
    if (available <= 0 || font.MeasureText(Name) <= available) return Name;
    std::vector<char32_t> points = CodePoints(Name);
    // Stops at one code point even if that is still too wide, so the result is never the ellipsis
    // alone.
    while (points.size() > 1) {
        points.pop_back();
        while (points.size() > 1 && vt::text::IsWhiteSpace(points.back())) points.pop_back();
        if (font.MeasureText(Join(points, points.size()) + std::string(Ellipsis)) <= available) break;
    }
    return Join(points, points.size()) + std::string(Ellipsis);
}

void LibraryRowView::OnDraw(Gfx::Canvas& canvas) {
    const auto& b = Bounds();
    const auto& colors = Theme().Colors;
    const auto& type = Theme().Typography;
    // The dark fill the library names is a dark theme's; a light theme marks the row with its pressed surface.
    if (IsSelected)
        canvas.DrawRoundRect(b, 4, 4, Gfx::Paint(Theme().IsLight ? colors.SurfacePressed : SelectedFill));
    else if (IsHovered())
        canvas.DrawRoundRect(b, 4, 4, Gfx::Paint(colors.SurfaceHover));
    const auto nameFont = type.Font(NameSize);
    const std::string name = FittedName();
    canvas.DrawSimpleText(name, b.Left + 8, Baseline(nameFont, b), nameFont, Gfx::Paint(NameColorForTest()));
    const float x = b.Left + 8 + nameFont.MeasureText(name) + 8;
    if (!ErrorText.empty()) {
        const auto font = type.Font(ErrorSize);
        const float width = font.MeasureText(ErrorText) + 12;
        const Gfx::Rect pill = Gfx::Rect::FromXYWH(x, b.CenterY() - 9, width, 18);
        canvas.DrawRoundRect(pill, 4, 4, Gfx::Paint(colors.StatusFail.WithAlpha(30)));
        canvas.DrawSimpleText(ErrorText, x + 6, Baseline(font, pill), font, Gfx::Paint(colors.StatusFail));
    } else if (!MetaText.empty()) {
        const auto font = type.Font(MetaSize);
        canvas.DrawSimpleText("\u00b7  " + MetaText, x, Baseline(font, b), font, Gfx::Paint(colors.TextDisabled));
    }
}

// --- the panel -----------------------------------------------------------------------------------------

WorkflowLibraryPanel::WorkflowLibraryPanel() {
    m_header = std::make_shared<Label>("WORKFLOWS");
    m_header->SetFontSize(10.5f);
    m_header->SetColorToken(&ColorTokens::TextMuted);
    m_new = std::make_shared<Button>("New");
    m_new->SetFontSize(13);
    m_new->SetVariant(ButtonVariant::Secondary);
    m_stack = std::make_shared<StackPanel>();
    m_stack->SetSpacing(2);
    // Each row as wide as the panel, so that a wider panel shows more of a long name.
    m_stack->SetStretchCross(true);
    m_scroll = std::make_shared<ScrollView>();
    m_scroll->SetContent(m_stack);
    m_empty = std::make_shared<Label>();
    m_empty->SetFontSize(11.5f);
    m_empty->SetColorToken(&ColorTokens::TextMuted);
    Children().Add(m_header);
    Children().Add(m_new);
    Children().Add(m_scroll);
    Children().Add(m_empty);
    m_new->Clicked.Add([this] { NewWorkflowRequested.Raise(); });
}

// The marks are kept apart from the rows, so they outlast SetRows, and an id can be marked before
// it is listed. Marking the same id twice changes nothing.
void WorkflowLibraryPanel::MarkUnreadable(const std::string& id) {
    if (std::find(m_unreadable.begin(), m_unreadable.end(), id) == m_unreadable.end()) m_unreadable.push_back(id);
}

void WorkflowLibraryPanel::ClearUnreadable(const std::string& id) {
    std::erase(m_unreadable, id);
}

void WorkflowLibraryPanel::Refresh() {
    // The rows are copied out first because SetRows clears m_rows before it reads its argument.
    std::vector<WorkflowLibraryRow> rows;
    for (const auto& [row, view] : m_rows) rows.push_back(row);
    SetRows(rows);
}

// A count equal to the stored one rebuilds nothing. On a row that shows errors or "unreadable" the
// new count is stored but does not appear.
void WorkflowLibraryPanel::SetNodeCount(const std::string& id, int32_t count) {
    for (auto& [row, view] : m_rows)
        if (row.Id == id && row.NodeCount != count) {
            row.NodeCount = count;
            Refresh();
            // Refresh has replaced the contents of m_rows, so the loop's references are no longer
            // valid and it has to end here.
            return;
        }
}

void WorkflowLibraryPanel::SetRows(const std::vector<WorkflowLibraryRow>& rows) {
    m_stack->Children().Clear();
    m_rows.clear();
    for (const auto& row : rows) {
        // The unreadable mark beats the counts, and errors beat steps: 1 error and 5 steps shows
        // "1 error". The same test picks the field to fill, ErrorText for the pill or MetaText for
        // the muted text, never both.
        const bool unreadable =
            std::find(m_unreadable.begin(), m_unreadable.end(), row.Id) != m_unreadable.end();
        const bool errors = unreadable || row.ErrorCount > 0;
        const std::string meta = unreadable ? std::string("unreadable")
                                 : errors   ? fmt::format("{} error{}", row.ErrorCount, row.ErrorCount == 1 ? "" : "s")
                                        : fmt::format("{} step{}", row.NodeCount, row.NodeCount == 1 ? "" : "s");
        auto view = std::make_shared<LibraryRowView>();
        view->SetBounds(Gfx::Rect::FromXYWH(0, 0, 160, RowHeight));
        // The row cuts the name to the room it leaves beside the counts, at whatever width it is given.
        view->Name = row.Name;
        (errors ? view->ErrorText : view->MetaText) = meta;
        view->IsSelected = row.Id == m_selectedId;
        // Copied because the handlers run after the loop, when the caller's rows may be gone.
        const std::string id = row.Id;
        view->Clicked.Add([this, id] { WorkflowSelected.Raise(id); });
        std::vector<std::shared_ptr<MenuItem>> menu;
        const auto action = [&](const char* text, WorkflowRowAction kind) {
            auto item = std::make_shared<MenuItem>(text);
            item->Clicked.Add([this, id, kind] { RowActionRequested.Raise(id, kind); });
            return item;
        };
        menu.push_back(action("Rename", WorkflowRowAction::Rename));
        menu.push_back(action("Duplicate", WorkflowRowAction::Duplicate));
        menu.push_back(MenuItem::MakeSeparator());
        auto remove = action("Delete", WorkflowRowAction::Delete);
        remove->SetTextColor(Theme().Colors.StatusFail);
        menu.push_back(remove);
        view->SetContextMenu(vt::ReadOnlyList<std::shared_ptr<MenuItem>>(std::move(menu)));
        m_stack->Children().Add(view);
        m_rows.emplace_back(row, view);
    }
    // Layout reads this text to choose between the label and the list, so it is set before Layout
    // runs.
    m_empty->SetText(rows.empty() ? "None yet" : "");
    Layout();
}

void WorkflowLibraryPanel::Layout() {
    const auto& b = Bounds();
    const float x = b.Left + 10;
    const float w = std::max(0.0f, b.Width() - 20);
    const float top = b.Top + 14;
    // In a panel 180 wide, w is 160: the button takes 44 and the header 160 - 44 - 6 = 110. Below
    // 44 the button takes all there is.
    const float newWidth = std::min(44.0f, w);
    m_header->Place(Gfx::Rect::FromXYWH(x, top, std::max(0.0f, w - newWidth - 6), 16));
    m_new->Place(Gfx::Rect::FromXYWH(x + w - newWidth, top - 4, newWidth, 24));
    if (!m_empty->Text().empty()) {
        m_empty->Place(Gfx::Rect::FromXYWH(x, top + 26, w, 48));
        m_scroll->Place({});
    } else {
        m_empty->Place({});
        m_scroll->Place(Gfx::Rect::FromLTRB(x, top + 26, x + w, std::max(top + 26, b.Bottom - 10)));
    }
    Panel::Layout();
}

// --- the new-workflow dialog's body --------------------------------------------------------------------

WorkflowNewDialogBody::WorkflowNewDialogBody() {
    m_name = std::make_shared<TextBox>();
    m_name->SetPlaceholder("Name");
    m_hint = std::make_shared<Label>();
    m_hint->SetFontSize(11.5f);
    m_hint->SetColorToken(&ColorTokens::TextMuted);
    m_group = std::make_shared<RadioGroup>();
    m_blank = std::make_shared<RadioButton>();
    m_blank->SetText("Blank");
    m_blank->SetGroup(m_group);
    m_sample = std::make_shared<RadioButton>();
    m_sample->SetText("From sample \u2014 Triage a bug report");
    m_sample->SetGroup(m_group);
    m_blank->SetIsChecked(true);
    m_blankText = std::make_shared<TextBlock>("An empty canvas \u2014 right-click to add the first step.");
    m_blankText->SetFontSize(11.5f);
    m_sampleText = std::make_shared<TextBlock>(
        "A COPY of the built-in sample (9 steps \u00b7 condition, fan-out, approval). Your document from the first "
        "save \u2014 the sample itself never opens.");
    m_sampleText->SetFontSize(11.5f);
    for (const std::shared_ptr<UiElement>& child : std::initializer_list<std::shared_ptr<UiElement>>{
             m_name, m_hint, m_blank, m_blankText, m_sample, m_sampleText})
        Children().Add(child);
    // The hint comes first, since Layout places it and moves the cards down only when it has text.
    m_name->TextChanged.Add([this](const std::string& text) {
        UpdateHint(text);
        Layout();
    });
}

std::pair<std::string, bool> WorkflowNewDialogBody::Choice() const {
    return {vt::text::Trim(m_name->Text()), m_sample->IsChecked()};
}

// Repeats the sums of Layout with both cards at their minimum: 34 + 56 + 10 + 72 = 172, and 22
// more for the hint's line. The two must change together.
float WorkflowNewDialogBody::PreferredHeight() const {
    return m_hint->Text().empty() ? 172 : 194;
}

// Joins the words of the name, each with its first letter raised. "triage bug-report" gives
// "Workflows/TriageBugreport.workflow.json": the blank starts a new word, the hyphen is dropped
// without starting one, and other letters keep their case. A name with no letter or digit becomes
// "Untitled".
std::string WorkflowNewDialogBody::PathFor(const std::string& name) {
    std::string joined;
    bool pieceStart = true;
    for (size_t pos = 0; pos < name.size();) {
        const char32_t c = vt::encoding::DecodeUtf8(name, pos);
        if (c == U' ') {
            pieceStart = true;
            continue;
        }
        // pieceStart is left as it is, so in "(beta" the b is still raised after the dropped
        // bracket.
        if (!vt::text::IsLetterOrDigit(c)) continue;
        std::string one;
        vt::encoding::AppendUtf8(one, c);
        joined += pieceStart ? vt::text::ToUpperInvariant(one) : one;
        pieceStart = false;
    }
    return "Workflows/" + (joined.empty() ? std::string("Untitled") : joined) + ".workflow.json";
}

void WorkflowNewDialogBody::UpdateHint(const std::string& text) {
    const std::string trimmed = vt::text::Trim(text);
    m_hint->SetText(trimmed.empty() ? std::string() : PathFor(trimmed) + " will be created");
}

void WorkflowNewDialogBody::Layout() {
    const auto& b = Bounds();
    const float x = b.Left + 2;
    const float w = std::max(0.0f, b.Width() - 4);
    m_name->Place(Gfx::Rect::FromXYWH(x, b.Top, w, 30));
    float y = b.Top + 34;
    if (!m_hint->Text().empty()) {
        m_hint->Place(Gfx::Rect::FromXYWH(x, y, w, 16));
        y += 22;
    } else {
        m_hint->Place({});
    }
    // Places one card at y and moves y on past it, so the calls must come in order from top to
    // bottom.
    const auto card = [&](const std::shared_ptr<RadioButton>& radio, const std::shared_ptr<TextBlock>& text,
                          float minimum, Gfx::Rect& area) {
        const float inner = std::max(0.0f, w - 20 - RadioButton::TextOffset);
        // A first placement with no height gives the text its width, so that Layout can break it
        // into lines; the line count then sets the height for the second placement.
        text->Place(Gfx::Rect::FromXYWH(x + 10 + RadioButton::TextOffset, y + 32, inner, 0));
        text->Layout();
        const float textHeight = text->LineHeight() * static_cast<float>(std::max<size_t>(1, text->Lines().size()));
        // 10 above the button, 20 for it, 4 between and 10 below make 44 plus the text: three
        // lines of 15 give 89, over the sample's minimum of 72.
        const float height = std::max(minimum, 10 + 20 + 4 + textHeight + 10);
        radio->Place(Gfx::Rect::FromXYWH(x + 10, y + 10, std::max(0.0f, w - 20), 20));
        text->Place(Gfx::Rect::FromXYWH(x + 10 + RadioButton::TextOffset, y + 34, inner, textHeight));
        // Kept for OnDraw, as a card has no element of its own and the body draws its border.
        area = Gfx::Rect::FromXYWH(x, y, w, height);
        y += height + 10;
    };
    card(m_blank, m_blankText, 56, m_blankCard);
    card(m_sample, m_sampleText, 72, m_sampleCard);
    Panel::Layout();
}

void WorkflowNewDialogBody::OnDraw(Gfx::Canvas& canvas) {
    Panel::OnDraw(canvas);
    const auto& colors = Theme().Colors;
    const auto border = [&](const Gfx::Rect& r, bool checked) {
        if (r.IsEmpty()) return;
        canvas.DrawRoundRect(r, 6, 6, Gfx::Paint::MakeStroke(checked ? colors.Accent : colors.Border, 1));
    };
    border(m_blankCard, m_blank->IsChecked());
    border(m_sampleCard, m_sample->IsChecked());
}

} // namespace Vantrel::Workflows::Ui
