/*
 * Draws one day's terminal appointments as a matrix of terminals by time windows, with the
 * containers still needing a window listed beside it, and turns clicks into commands. A click in a
 * cell starts a flow raised through Working; the flow sends its command, and Finish reads the
 * board again. Both Finish and the page's own reload take a number from one counter, so a slow
 * older read cannot replace a newer board. They put the board up through Show, which refills the
 * needs, redraws the matrix and has Picked decide which open cells offer a button. Layout then
 * fits the columns and pins names and headers against scrolling.
 */
#include "Ziverur/Presentation/AppointmentsPage.h"

#include "Markup/PatternDocument.h"
#include "Markup/PatternFrameV2.h"
#include "Ziverur/Application/Order.h"
#include "Ziverur/Presentation/PageHelpers.h"

#include "Gfx/Canvas.h"
#include "Toolkit/Controls/PageHost.h"
#include "Toolkit/Core/FrameSwitchAwaitable.h"
#include "Toolkit/Core/GlyphFallback.h"
#include "Toolkit/Core/LabelOf.h"
#include "Toolkit/Core/Separator.h"
#include "Toolkit/Core/TextElide.h"
#include "Toolkit/Core/TextOf.h"
#include "Toolkit/Core/Theme.h"

#include "vt/culture.h"
#include "vt/exception.h"
#include "vt/format.h"

#include <algorithm>
#include <cmath>

namespace Vantrel::Ziverur::Presentation {

using namespace Vantrel::Ziverur::Application;

namespace {

// A size of 0 leaves the button's own font size alone, as OpenCell wants; the narrower buttons of
// a filled cell pass 11.
std::shared_ptr<Button> SubtleButton(std::string text, float size) {
    auto button = std::make_shared<Button>();
    button->SetText(std::move(text));
    button->SetVariant(ButtonVariant::Subtle);
    if (size > 0) button->SetFontSize(size);
    return button;
}

// The card-coloured ground under a terminal's name, so that the window cells scrolled sideways pass
// under the name instead of through it.
class NameGround final : public UiElement {
public:
    void OnDraw(Gfx::Canvas& canvas) override {
        canvas.DrawRect(Bounds(), Gfx::Paint(Theme().Colors.Surface, true));
    }
};

// The invariant culture keeps the month names the same whatever the machine's locale: the fifth of
// May gives "5 May".
std::string ShortDay(const vt::DateOnly& day) {
    return vt::ToString(day, "d MMM", vt::CultureInfo::InvariantCulture());
}

} // namespace

// ---- terminal names --------------------------------------------------------------------------------

TerminalNameLabel::TerminalNameLabel(std::string name) : Label(std::move(name)) { SetFontSize(12); }

Gfx::Font TerminalNameLabel::NameFont() const { return Theme().Typography.Font(FontSize()); }

// Breaks a name into one or two lines for the width. A width of zero or less, as before the label
// is placed, returns the name uncut, so Layout sets no tooltip for it. The 0.01 of tolerance in
// fits keeps a name from breaking over a rounding difference when the column is exactly as wide as
// the name.
std::vector<std::string> TerminalNameLabel::LinesOf(const std::string& name, float width, const Gfx::Font& font) {
    const auto fits = [&](std::string_view text) { return GlyphFallback::Measure(text, font) <= width + 0.01f; };
    const auto cut = [&](const std::string& text) { return TextElide::Fit(text, font, width).value_or(""); };
    if (width <= 0 || fits(name)) return {name};
    // The longest first line that fits, broken at a space; the rest on the second line.
    for (auto space = name.rfind(' '); space != std::string::npos && space > 0; space = name.rfind(' ', space - 1)) {
        // Breaks are tried from the last space backwards: "North Harbour Terminal" tries "North
        // Harbour" first, then "North". The first hit therefore leaves the shortest possible rest,
        // and if that rest is still too wide no other break would have saved it. The loop's test
        // that space is above 0 also keeps space - 1 from wrapping around and a leading space from
        // giving an empty first line.
        const std::string first = name.substr(0, space);
        if (!fits(first)) continue;
        // Skips a run of several spaces, so the second line does not begin with one; a name with
        // nothing but spaces after the break is a single line.
        const auto start = name.find_first_not_of(' ', space);
        if (start == std::string::npos) return {first};
        const std::string rest = name.substr(start);
        return {first, fits(rest) ? rest : cut(rest)};
    }
    return {cut(name)};
}

// Finds the narrowest width that shows the name whole on at most two lines: for each break the
// wider half counts, and the smallest of those wins. With breaks measuring 40 and 70, or 90 and
// 20, the answer is 70. The unbroken width is the starting value, so a name without spaces needs
// all of it.
float TerminalNameLabel::NeededWidth(std::string_view name, const Gfx::Font& font) {
    float best = GlyphFallback::Measure(name, font);
    for (size_t space = name.find(' '); space != std::string_view::npos; space = name.find(' ', space + 1)) {
        const auto rest = name.find_first_not_of(' ', space);
        if (rest == std::string_view::npos) break;
        best = std::min(best, std::max(GlyphFallback::Measure(name.substr(0, space), font),
                                       GlyphFallback::Measure(name.substr(rest), font)));
    }
    return best;
}

std::vector<std::string> TerminalNameLabel::Lines() const { return LinesOf(Text(), Bounds().Width(), NameFont()); }

void TerminalNameLabel::Layout() {
    Label::Layout();
    const auto lines = Lines();
    // The lines are joined again and compared with the text, so a cut made by the elision shows up
    // as a difference and brings the tooltip with the full name. A name that had several spaces at
    // its break also differs and gets the tooltip.
    const bool whole = lines.size() == 1 ? lines[0] == Text() : lines[0] + " " + lines[1] == Text();
    SetTooltip(whole ? std::nullopt : std::optional<std::string>(Text()));
}

void TerminalNameLabel::OnDraw(Gfx::Canvas& canvas) {
    const auto font = NameFont();
    const auto lines = LinesOf(Text(), Bounds().Width(), font);
    // A name that fits uncut on one line is left to the base label; the drawing below serves
    // broken or cut names.
    if (lines.size() == 1 && lines[0] == Text()) return Label::OnDraw(canvas);
    const auto& colors = Theme().Colors;
    const Gfx::Paint paint(Color().value_or(IsEffectivelyEnabled() ? colors.Text : colors.TextDisabled), true);
    const auto metrics = font.Metrics();
    const float step = std::round(font.LineSpacing() * 1.1f);
    const auto& b = Bounds();
    // Centres the block of lines on the label's middle: the baseline of a single centred line is
    // raised by half a step for each line beyond the first. With two lines and a step of 16, the
    // first sits 8 above that baseline and the second 8 below.
    float baseline = b.CenterY() - (metrics.Ascent + metrics.Descent) / 2 - step * (static_cast<float>(lines.size()) - 1) / 2;
    for (const auto& line : lines) {
        GlyphFallback::DrawTracked(canvas, line, b.Left, baseline, 0, font, paint);
        baseline += step;
    }
}

// Without a separate reader the page reads through the board port. The fallback takes m_boardPort
// and not the parameter, which has been moved from by then, so m_boardPort has to be declared
// ahead of m_reads for it to be set in time.
AppointmentsPage::AppointmentsPage(std::shared_ptr<Markup::ControlRegistry> controls,
                                   std::shared_ptr<IAppointmentBoard> board,
                                   std::shared_ptr<IAppointmentCommands> commands,
                                   std::shared_ptr<IAppointmentBoard> reads)
    : m_controls(std::move(controls)), m_boardPort(std::move(board)), m_commands(std::move(commands)),
      m_reads(reads ? std::move(reads) : m_boardPort) {
    // Creates m_needs, m_boardGrid and the labels that the rest of the constructor and Show use,
    // so it has to come first.
    BuildBoard();
    m_needs->SetItemTemplate(PickableCards::Template([this](const ViewItem& item) -> std::shared_ptr<UiElement> {
        const auto* row = item ? item->TryAs<NeedsRow>() : nullptr;
        return row ? NeedCard(*row) : nullptr;
    }));
    m_needs->SetItemHeight(78);
    m_needs->SetItemSpacing(8);
    m_needs->SetShowBorder(false);
    m_needs->SetActivateOnClick(true);
    // m_clicked tells a click that picked a card from a click on a card already picked. The first
    // click changes the selection, which sets the flag, and the invocation that follows clears it.
    // A second click changes no selection, so the invocation finds the flag down and unpicks. This
    // depends on SelectionChanged arriving before ItemInvoked.
    m_selectionToken = m_needs->SelectionChanged.Add([this](const int32_t& index) {
        m_clicked = index >= 0;
        Picked();
    });
    // A second click on the picked need unpicks it.
    m_invokedToken = m_needs->ItemInvoked.Add([this](const int32_t&) {
        if (!m_clicked)
            m_needs->SetSelectedIndex(-1);
        else
            m_clicked = false;
    });

    const auto pattern = Markup::PatternLibrary::LoadPattern("page");
    m_pattern = Markup::PatternFrameV2::Build(&pattern, m_controls.get());
    if (auto slot = m_pattern->Slot("content"))
        slot->SetContent(m_boardGrid);
    Children().Add(m_pattern->Root());
    // Showing no board gives the page its empty state: the NoBoard text as introduction and a
    // header row with the default windows.
    Show(std::nullopt, std::nullopt);
}

AppointmentsPage::~AppointmentsPage() {
    // Both handlers capture the bare page pointer, so they are taken off the list before the page
    // goes, in case something else still holds the list.
    m_needs->SelectionChanged.Remove(m_selectionToken);
    m_needs->ItemInvoked.Remove(m_invokedToken);
}

// Lays the page out in four rows: header, info bar, body and status line. The info bar's row is
// only a 12 pixel gap until Say raises it to 52. The side by side arrangement of the body is
// written here and again in StackFor, which restores it after stacking, so a change to its widths
// or padding belongs in both places.
void AppointmentsPage::BuildBoard() {
    m_boardGrid = std::make_shared<Grid>();
    m_boardGrid->SetColumnSpacing(0);
    m_boardGrid->SetRowSpacing(8);
    m_boardGrid->SetColumns({GridLength::Star()});
    m_boardGrid->SetRows({GridLength::Pixel(71), GridLength::Pixel(12), GridLength::Star(), GridLength::Pixel(24)});

    auto header = std::make_shared<Grid>();
    header->SetPadding(16);
    header->SetRowSpacing(4);
    header->SetColumns({GridLength::Star()});
    header->SetRows({GridLength::Pixel(22), GridLength::Pixel(18)});
    auto title = TextOf("Appointments", 15);
    title->SetBold(true);
    header->Add(title, 0);
    m_intro = TextOf("", 12);
    header->Add(m_intro, 1);
    std::shared_ptr<Separator> rule;
    m_boardGrid->Add(HeaderRule::Under(header, rule), 0);

    auto info = std::make_shared<Grid>();
    info->SetPadding(6);
    info->SetColumnSpacing(10);
    info->SetColumns({GridLength::Pixel(0), GridLength::Star()});
    info->SetRows({GridLength::Star()});
    m_info = std::make_shared<InfoBar>();
    m_info->SetWrapMessage(true);
    m_info->SetIsClosable(true);
    m_info->SetIsOpen(false);
    info->Add(m_info, 0, 1);
    m_boardGrid->Add(info, 1);

    auto body = std::make_shared<Grid>();
    m_body = body;
    body->SetColumnSpacing(0);
    body->SetColumns({GridLength::Star(), GridLength::Pixel(320)});
    body->SetRows({GridLength::Star()});
    auto matrixHolder = std::make_shared<Grid>();
    matrixHolder->SetPadding(16);
    matrixHolder->SetColumns({GridLength::Star()});
    matrixHolder->SetRows({GridLength::Star()});
    auto matrixCard = std::make_shared<Card>();
    matrixCard->SetCornerRadius(8);
    matrixCard->SetPadding(8);
    matrixCard->SetElevated(false);
    matrixCard->SetShowBorder(true);
    m_matrix = std::make_shared<Grid>();
    m_matrix->SetColumnSpacing(0);
    m_matrix->SetAutoSize(true);
    m_matrix->SetPaddingBottom(ScrollView::BarWidth);
    m_matrixScroll = std::make_shared<ScrollView>();
    m_matrixScroll->SetHorizontalScroll(true);
    // The thumbs are drawn over the view's right and bottom edges: the last window column and the
    // last terminal row keep clear of them, so no card sits under a thumb.
    m_matrixScroll->SetContentInsetRight(ScrollView::BarWidth);
    m_matrixScroll->SetContent(m_matrix);
    matrixCard->Children().Add(m_matrixScroll);
    matrixHolder->Add(matrixCard);
    body->Add(matrixHolder, 0, 0);

    auto needsCard = std::make_shared<Card>();
    m_needsCard = needsCard;
    needsCard->SetCornerRadius(8);
    needsCard->SetPadding(0);
    needsCard->SetElevated(false);
    needsCard->SetShowBorder(true);
    auto needsGrid = std::make_shared<Grid>();
    needsGrid->SetPadding(16);
    needsGrid->SetRowSpacing(6);
    needsGrid->SetColumns({GridLength::Star()});
    needsGrid->SetRows({GridLength::Pixel(16), GridLength::Pixel(16), GridLength::Star()});
    auto caption = TextOf("NEEDS AN APPOINTMENT", 11);
    caption->SetBold(true);
    caption->SetTracking(0.6f);
    needsGrid->Add(caption, 0);
    needsGrid->Add(TextOf("Pick one, then pick an open window.", 11.5f), 1);
    m_needs = std::make_shared<ListView>();
    needsGrid->Add(m_needs, 2);
    m_notice = TextOf("", 12);
    // The notice lies in the same grid cell as the needs list, on top of it; without this it would
    // catch the clicks meant for the cards.
    m_notice->SetIsHitTestVisible(false);
    needsGrid->Add(m_notice, 2);
    needsCard->Children().Add(needsGrid);
    // Kept off the page's edges as the matrix's card is, so its outline shows whole.
    m_needsHolder = std::make_shared<Grid>();
    m_needsHolder->SetPadding(16);
    m_needsHolder->SetPaddingHorizontal(0);
    m_needsHolder->SetColumns({GridLength::Star(), GridLength::Pixel(8)});
    m_needsHolder->SetRows({GridLength::Star()});
    m_needsHolder->SetColumnSpacing(0);
    m_needsHolder->Add(needsCard, 0, 0);
    body->Add(m_needsHolder, 0, 1);
    m_boardGrid->Add(body, 2);

    auto status = std::make_shared<Grid>();
    status->SetPadding(4);
    status->SetColumns({GridLength::Pixel(12), GridLength::Star()});
    status->SetRows({GridLength::Star()});
    m_status = TextOf("", 11.5f);
    status->Add(m_status, 0, 1);
    m_boardGrid->Add(status, 3);
}

// Only remembers the terminal. The scrolling happens in Layout, once the terminal's row has a
// place to scroll to.
void AppointmentsPage::SetFocusTerminal(std::optional<std::string> value) {
    m_focusTerminal = std::move(value);
    RequestFrame();
}

std::string AppointmentsPage::Intro(vt::DateOnly date) {
    return "Terminal windows for " + vt::ToString(date, "ddd d MMM", vt::CultureInfo::InvariantCulture()) +
           ". A slot holds one container; the terminal confirms it, this screen only requests it.";
}

// Returns a pointer into an item held by the needs list, or null when nothing is picked. Show
// clears that list, so the pointer must not be kept across a call to Show or across an await; copy
// what is needed from it.
const NeedsRow* AppointmentsPage::Pick() const {
    auto item = m_needs->SelectedItem();
    return item ? item->TryAs<NeedsRow>() : nullptr;
}

// ---- showing ------------------------------------------------------------------------------------

void AppointmentsPage::Show(std::optional<AppointmentBoard> board, std::optional<std::string> keep) {
    // Decides which container stays picked: the one the caller names, else the one another page
    // asked for, else the one picked now. Its number is copied out before the items are cleared
    // below, because Pick points into them. An empty string still counts as named, so it stops the
    // fallback to the current pick.
    if (!keep) {
        keep = m_focusContainer;
        if (!keep)
            if (const auto* picked = Pick()) keep = picked->Container.Num;
    }
    // A request from another page serves one showing; left set, it would pull the selection back
    // to that container at each later reload.
    m_focusContainer.reset();

    m_board = std::move(board);
    m_intro->SetText(m_board ? Intro(m_board->Date) : std::string(NoBoard));

    auto& items = m_needs->Items();
    items.clear();
    int32_t index = -1;
    if (m_board)
        for (const auto& need : m_board->Needs) {
            if (index < 0 && keep && need.Container.Num == *keep) index = static_cast<int32_t>(items.size());
            items.push_back(MakeViewItem(NeedsRow(need)));
        }
    // Clearing first drops an index that belonged to the previous list, so nothing stays picked
    // when the kept container is no longer among the needs.
    m_needs->SetSelectedIndex(-1);
    if (index >= 0) m_needs->SetSelectedIndex(index);
    // Selecting in code raises the same event as a click and sets the flag. Left up, it would make
    // the user's next click on that card count as the first one, and the card would not unpick.
    m_clicked = false;

    m_notice->SetText(m_board && m_board->Needs.empty() ? AllRequested : "");
    // The matrix comes before Picked because new request buttons start hidden, and Picked goes
    // over the cells just drawn to show the right ones.
    DrawMatrix();
    Picked();
}

// Rebuilds the whole matrix from m_board; without a board only the header row is drawn. Later
// children lie over earlier ones, so the order of the Add calls is what layers it: cells, then
// names, then header, then corner, then the ground for the sideways bar. Layout moves these
// elements but does not restack them.
void AppointmentsPage::DrawMatrix() {
    m_matrix->Children().Clear();
    m_cells.clear();
    m_terminalLabels.clear();
    m_pinned.clear();
    m_header.clear();
    // Column 0 stays at the matrix's left edge while the windows scroll sideways (Layout): a ground
    // over the cells, the name over the ground, both added after their row's cells.
    auto pin = [this](std::shared_ptr<UiElement> element, int32_t row) {
        m_matrix->Add(element, row, 0);
        m_pinned.push_back(std::move(element));
    };

    const auto windows = m_board ? m_board->Columns() : Appointments::DefaultWindows();
    // Column 0 holds the names, so the window at index k stands in column k + 1. The widths given
    // here are starting values; Layout replaces the first and FitWindows the others.
    std::vector<GridLength> columns{GridLength::Pixel(MinNameWidth)};
    for (size_t k = 0; k < windows.size(); ++k) columns.push_back(GridLength::Star().WithMin(MinWindowWidth));
    std::vector<GridLength> rows{GridLength::Pixel(30)};
    m_matrix->SetColumns(columns);

    if (m_board) {
        int32_t j = 0;
        for (const auto& terminal : m_board->Terminals) {
            const int32_t row = ++j;
            rows.push_back(GridLength::Pixel(90));
            auto name = std::make_shared<TerminalNameLabel>(terminal.Name);
            m_terminalLabels[terminal.Id] = name;
            const auto offered = m_board->WindowsOf(terminal.Id);
            for (size_t k = 0; k < windows.size(); ++k) {
                const auto window = windows[k];
                // A window this terminal does not offer stays blank: no element, and no entry in
                // m_cells for Picked to visit.
                if (std::find(offered.begin(), offered.end(), window) == offered.end()) continue;
                const auto* held = m_board->Slots.TryGetValue(AppointmentSlot{terminal.Id, window});
                const int32_t column = static_cast<int32_t>(k + 1);
                if (!held) {
                    auto cell = OpenCell(terminal.Id, window);
                    m_matrix->Add(cell.Request, row, column);
                    m_cells[{terminal.Id, window}] = std::move(cell);
                } else {
                    std::shared_ptr<Card> card;
                    auto cell = FilledCell(*held, card);
                    m_matrix->Add(card, row, column);
                    m_cells[{terminal.Id, window}] = std::move(cell);
                }
            }
            pin(std::make_shared<NameGround>(), row);
            pin(name, row);
        }
    }
    // The header row after every terminal's row, so that the rows scrolled up pass under it; its corner
    // last, over the names.
    auto ground = std::make_shared<NameGround>();
    // Spans the name column as well as the windows, so cards scrolled up are covered along the
    // full width of the header row.
    m_matrix->Add(ground, 0, 0, 1, static_cast<int32_t>(windows.size() + 1));
    m_header.push_back(ground);
    for (size_t k = 0; k < windows.size(); ++k) {
        auto label = TextOf(Appointments::WindowLabel(windows[k]), 11.5f);
        label->SetBold(true);
        label->SetTextAlignment(Alignment::Center);
        m_matrix->Add(label, 0, static_cast<int32_t>(k + 1));
        m_header.push_back(std::move(label));
    }
    auto corner = std::make_shared<NameGround>();
    pin(corner, 0);
    m_header.push_back(std::move(corner));
    // Added last so that it covers cards and names alike; its position does not come from the grid
    // but is set at the end of Layout.
    m_barGround = std::make_shared<NameGround>();
    m_matrix->Add(m_barGround, 0, 0, 1, static_cast<int32_t>(windows.size() + 1));
    m_matrix->SetRows(rows);
    RequestFrame();
}

// The button starts hidden and Picked shows it when a click would mean something. The handler
// holds its own copies of terminal and window, since the parameter refers into m_board, which Show
// replaces.
AppointmentCell AppointmentsPage::OpenCell(const std::string& terminalId, vt::TimeOnly window) {
    AppointmentCell cell;
    cell.Request = SubtleButton("Request here", 0);
    cell.Request->SetIsVisible(false);
    cell.Request->Clicked.Add([this, terminalId, window] { Request(terminalId, window); });
    return cell;
}

// Builds the card of a held window and hands it back through card, while the returned cell keeps
// the parts. It needs m_board to be set, because it looks the reference up among the missed ones.
// Any status other than Confirmed is treated as merely requested.
AppointmentCell AppointmentsPage::FilledCell(const Appointment& appointment, std::shared_ptr<Card>& card) {
    const bool confirmed = appointment.Status == AppointmentStatus::Confirmed;
    AppointmentCell cell;
    cell.Filled = appointment;
    card = std::make_shared<Card>();
    card->SetCornerRadius(8);
    card->SetPadding(5);
    card->SetElevated(false);
    card->SetShowBorder(true);
    auto grid = std::make_shared<Grid>();
    grid->SetColumnSpacing(4);
    grid->SetRowSpacing(2);
    grid->SetColumns({GridLength::Star(), GridLength::Star()});
    grid->SetRows({GridLength::Pixel(15), GridLength::Pixel(13), GridLength::Pixel(13), GridLength::Pixel(26)});

    cell.Number = LabelOf(appointment.ContainerNum, 11.5f);
    cell.Number->SetMono(true);
    grid->Add(cell.Number, 0, 0, 1, 2);

    const bool missed = std::find(m_board->Missed.begin(), m_board->Missed.end(), appointment.Ref) !=
                        m_board->Missed.end();
    // A missed appointment shows its warning in the second row in place of the kind, which is why
    // only one of Missed and Note is set.
    if (missed) {
        cell.Missed = LabelOf(AppointmentRules::Missed(appointment), 10.5f);
        cell.Missed->SetColorToken(&ColorTokens::StatusWarnText);
        grid->Add(cell.Missed, 1, 0, 1, 2);
    } else {
        cell.Note = LabelOf(Appointments::Label(appointment.Kind), 10.5f);
        cell.Note->SetColorToken(confirmed ? &ColorTokens::StatusPassText : &ColorTokens::TextMuted);
        grid->Add(cell.Note, 1, 0, 1, 2);
    }

    cell.Reference = LabelOf(appointment.Ref + (confirmed ? " \u00b7 confirmed" : ""), 10.5f);
    cell.Reference->SetMono(true);
    cell.Reference->SetColorToken(confirmed ? &ColorTokens::StatusPassText : &ColorTokens::TextMuted);
    grid->Add(cell.Reference, 2, 0, 1, 2);

    const std::string ref = appointment.Ref;
    // A confirmed appointment can be moved and a requested one confirmed or cancelled, so the last
    // row carries either one button or two. The reference is captured as a copy because the
    // appointment lives in m_board.
    if (confirmed) {
        cell.Move = SubtleButton(m_moving == ref ? "Moving\u2026" : "Move", 11);
        cell.Move->Clicked.Add([this, ref] { StartMove(ref); });
        grid->Add(cell.Move, 3, 0);
    } else {
        cell.Confirm = SubtleButton("Confirm", 11);
        cell.Confirm->Clicked.Add([this, ref] { Confirm(ref); });
        grid->Add(cell.Confirm, 3, 0);
        cell.Cancel = SubtleButton("Cancel", 11);
        cell.Cancel->Clicked.Add([this, ref] { Cancel(ref); });
        grid->Add(cell.Cancel, 3, 1);
    }
    card->Children().Add(grid);
    return cell;
}

// Brings the page in line with the current pick or move. The list is refreshed because NeedCard
// looks at the pick while building a card, and the accent border has to change cards.
void AppointmentsPage::Picked() {
    m_needs->Refresh();
    const Appointment* moving = nullptr;
    if (m_board && m_moving)
        for (const auto& [slot, appointment] : m_board->Slots)
            if (appointment.Ref == *m_moving) {
                moving = &appointment;
                break;
            }
    const auto* pick = Pick();
    for (auto& [key, cell] : m_cells) {
        if (!cell.Request) continue;
        cell.Request->SetText(moving ? "Move here" : "Request here");
        // A move stays within its terminal, as MoveFlow sends only a new window: moving an
        // appointment at T1 lights up T1's open cells and no others. Without a move, a picked
        // container known to be at T1 also lights up T1 alone, one with no known terminal lights
        // up every open cell, and no pick lights up none.
        cell.Request->SetIsVisible(moving ? key.first == moving->TerminalId
                                          : pick && CanRequestAt(*pick, key.first));
    }
}

std::shared_ptr<UiElement> AppointmentsPage::NeedCard(const NeedsRow& row) const {
    const auto* pick = Pick();
    auto card = std::make_shared<Card>();
    card->SetCornerRadius(8);
    card->SetPadding(10);
    if (pick && pick->Container.Num == row.Container.Num) card->SetBorderToken(&ColorTokens::Accent);
    auto grid = std::make_shared<Grid>();
    grid->SetRowSpacing(3);
    grid->SetColumns({GridLength::Star()});
    // The three rows with two gaps of 3 and a padding of 10 above and below come to 72, which has
    // to stay within the item height of 78 set in the constructor.
    grid->SetRows({GridLength::Pixel(16), GridLength::Pixel(15), GridLength::Pixel(15)});
    grid->Add(LabelOf(row.Container.Num, 12.5f, true), 0);

    std::string facts;
    for (const std::string& part :
         {row.Container.Size, row.Line, row.Terminal.empty() ? std::string("no terminal") : row.Terminal}) {
        // Empty parts are dropped along with their separator: size "40", no line and no terminal
        // give "40 · no terminal".
        if (part.empty()) continue;
        if (!facts.empty()) facts += " \u00b7 ";
        facts += part;
    }
    grid->Add(LabelOf(facts, 11.5f), 1);

    auto lfd = LabelOf(row.Container.LastFreeDay ? "Last free day " + ShortDay(*row.Container.LastFreeDay)
                                                   : std::string("No last free day"),
                         11.5f);
    lfd->SetColorToken(row.LastFreeDayDue ? &ColorTokens::StatusWarnText : &ColorTokens::TextMuted);
    grid->Add(lfd, 2);
    card->Children().Add(grid);
    return card;
}

// Sets the window columns for the room the last layout pass gave the scroll view, so it has to run
// after one. It returns true only when a track really changed, which is Layout's sign that a
// second pass is needed; comparing first saves that pass when nothing moved.
bool AppointmentsPage::FitWindows() {
    auto& columns = m_matrix->Columns();
    if (columns.size() < 2) return false;
    const size_t windows = columns.size() - 1;
    // The room beside the names, short of the vertical bar when the terminals scroll, so that no
    // window sits under it.
    const float bar = m_matrixScroll->MaxOffset() > 0 ? ScrollView::BarWidth : 0.0f;
    const float room = m_matrixScroll->Bounds().Width() - bar - columns[0].Value;
    if (room <= 0) return false;
    // At least one window is counted, so a view narrower than MinWindowWidth still gets a track as
    // wide as its room, and the share below never divides by zero.
    const auto fit = std::max<size_t>(1, static_cast<size_t>(std::floor(room / MinWindowWidth)));
    // Every window fits: they share the room. Otherwise as many whole windows as fit fill it exactly
    // (whole pixels, the last of them taking what is left), so the view at rest ends on a window's
    // edge instead of inside the next one's label and cards, and so does every further view's width.
    bool changed = false;
    const float share = room / static_cast<float>(fit);
    for (size_t k = 1; k < columns.size(); ++k) {
        GridLength track = GridLength::Star().WithMin(MinWindowWidth);
        if (fit < windows) {
            // With room for 3 of 6 windows in 350 pixels the share is about 116.67, and the tracks
            // become 116, 117 and 117, adding up to exactly 350. The place restarts after each
            // group of 3, so windows four to six repeat the same widths.
            const size_t place = (k - 1) % fit;
            const float end = place + 1 == fit ? room : std::floor(share * static_cast<float>(place + 1));
            track = GridLength::Pixel(end - std::floor(share * static_cast<float>(place)));
        }
        if (!(columns[k] == track)) {
            columns[k] = track;
            changed = true;
        }
    }
    return changed;
}

// Puts the needs under the matrix when the page is narrow, and back beside it otherwise. A width
// of 0, before the page is placed, counts as wide. The grids are touched only when the arrangement
// flips, since this runs at every layout.
bool AppointmentsPage::StackFor(float width) {
    const bool stacked = width > 0 && width < StackBelowWidth;
    if (stacked == m_stacked) return false;
    m_stacked = stacked;
    if (stacked) {
        m_body->SetColumns({GridLength::Star()});
        m_body->SetRows({GridLength::Star(), GridLength::Pixel(StackedNeedsHeight)});
        m_needsHolder->SetGridRow(1);
        m_needsHolder->SetGridColumn(0);
        // The matrix's holder above already leaves 16 pixels at its bottom, so a top padding here
        // would double the gap. Going back to side by side clears this override, and the general
        // padding of 16 applies again.
        m_needsHolder->SetPaddingTop(0);
        m_needsHolder->SetPaddingHorizontal(16);
        m_needsHolder->SetColumns({GridLength::Star()});
    } else {
        m_body->SetColumns({GridLength::Star(), GridLength::Pixel(320)});
        m_body->SetRows({GridLength::Star()});
        m_needsHolder->SetGridRow(0);
        m_needsHolder->SetGridColumn(1);
        m_needsHolder->SetPaddingTop(std::nullopt);
        m_needsHolder->SetPaddingHorizontal(0);
        m_needsHolder->SetColumns({GridLength::Star(), GridLength::Pixel(8)});
    }
    return true;
}

// Makes the column as wide as the widest name needs on two lines, within the two limits. The font
// size of 12 must match the one TerminalNameLabel sets for itself, or names would be measured in
// one size and drawn in another. A name needing more than MaxNameWidth is cut and gets its
// tooltip.
float AppointmentsPage::NameColumnWidth() const {
    float needed = 0;
    if (m_board) {
        const auto font = Theme().Typography.Font(12);
        for (const auto& terminal : m_board->Terminals)
            needed = std::max(needed, TerminalNameLabel::NeededWidth(terminal.Name, font));
    }
    return std::clamp(std::ceil(needed + NameGap), MinNameWidth, MaxNameWidth);
}

// The order matters. Stacking and the name column come before the first pass, because FitWindows
// subtracts the name column's width from the room that pass yields. The shifts for scrolling come
// last: they are added to the bounds the grid has just given, and a grid pass after them would put
// the elements back.
void AppointmentsPage::Layout() {
    StackFor(Bounds().Width());
    if (auto& columns = m_matrix->Columns(); !columns.empty()) {
        const auto names = GridLength::Pixel(NameColumnWidth());
        if (!(columns[0] == names)) columns[0] = names;
    }
    if (const auto& root = m_pattern->Root()) {
        root->Place(Bounds());
        root->SetIsArranged(true);
    }
    Panel::Layout();
    if (FitWindows()) Panel::Layout();
    // A card's outline is drawn on its edges, half of it outside: a card whose window starts where the
    // view ends would show that half as a line at the edge. Each card keeps its outline inside its
    // window instead (drawn on whole pixels, too).
    for (const auto& child : m_matrix->Children())
        if (dynamic_cast<const Card*>(child.get()) && child->GridColumn() >= 1) {
            const auto& b = child->Bounds();
            child->Place({b.Left + 0.5f, b.Top, b.Right - 0.5f, b.Bottom});
            child->Layout();
        }
    // The terminal names keep to the left edge of the matrix's view as its windows scroll sideways.
    // A ground reaches a pixel past its row, over the outline a card draws on the row's edges.
    if (const float shift = m_matrixScroll->HorizontalOffset(); shift > 0)
        for (const auto& element : m_pinned) {
            // With the view scrolled 120 pixels sideways, a name placed from 20 to 140 moves to
            // 140 to 260, which is again the left edge of what is visible.
            const auto& b = element->Bounds();
            const float reach = dynamic_cast<const NameGround*>(element.get()) ? 1.0f : 0.0f;
            element->Place({b.Left + shift, b.Top - reach, b.Right + shift, b.Bottom + reach});
        }
    // The header row stays at the top of the view as the terminals scroll up under it.
    if (const float down = m_matrixScroll->ScrollOffset(); down > 0)
        for (const auto& element : m_header) {
            // The corner ground is in both m_pinned and m_header, so it takes both shifts and
            // stays in the view's top left corner.
            const auto& b = element->Bounds();
            element->Place({b.Left, b.Top + down, b.Right, b.Bottom + down});
        }
    // Where the sideways bar runs along the view's bottom edge the cards pass under a ground, not
    // under the thumb; without a sideways bar the ground takes no room.
    if (m_barGround) {
        const auto view = m_matrixScroll->Bounds();
        const auto matrix = m_matrix->Bounds();
        m_barGround->Place(m_matrixScroll->MaxHorizontalOffset() > 0
                               ? Gfx::Rect::FromLTRB(matrix.Left, view.Bottom - ScrollView::BarWidth, matrix.Right,
                                                     view.Bottom)
                               : Gfx::Rect{});
        m_barGround->SetIsArranged(true);
    }
    if (!m_focusTerminal) return;
    auto found = m_terminalLabels.find(*m_focusTerminal);
    // The request stays pending while the terminal is not on the board or its name has no height
    // yet, and a later layout tries again.
    if (found == m_terminalLabels.end() || found->second->Bounds().Height() <= 0) return;
    m_matrixScroll->ScrollIntoView(found->second->Bounds());
    m_focusTerminal.reset();
    // The pinned names and header were shifted above by the old scroll offset, so another frame is
    // needed to place them for the new one.
    RequestFrame();
}

// ---- reload -------------------------------------------------------------------------------------

vt::Task<> AppointmentsPage::RequeryAsync(vt::CancellationToken token) {
    return Requery(SelfAs<AppointmentsPage>(), std::move(token));
}

// Reads today's board, or a later day's when that is where the requested container has its window,
// and shows it. Everything read stays in local variables until the switch to the frame; only then
// are labels and the board touched.
vt::Task<> AppointmentsPage::Requery(std::shared_ptr<AppointmentsPage> self, vt::CancellationToken token) {
    if (!self->m_boardPort) co_return;
    // Tickets number the reads in the order they start. If reads 4 and 5 overlap and 5 is shown
    // first, m_shown is 5, and read 4 is recognised as older when it arrives.
    const uint64_t ticket = ++self->m_tickets;
    // The container another page asked for: when it needs no window it may hold one on a later day,
    // and that day's board is the one to show.
    std::optional<std::string> focus;
    if (self->m_focusContainer) focus = Container::Normalise(*self->m_focusContainer);
    std::optional<AppointmentBoard> board;
    std::optional<Appointment> held;
    std::string status;
    ReadFault fault;
    try {
        const auto date = co_await self->m_reads->TodayAsync(token);
        board = co_await self->m_reads->BoardAsync(date, token);
        if (focus && !NeedOf(*board, *focus)) {
            held = HeldBy(*board, *focus);
            // The search stops at the first day on which the container holds a window, and that
            // day's board replaces today's. When no day has one, today's board is kept and the
            // page says the container needs no appointment.
            for (int32_t day = 1; !held && day <= LookAheadDays; ++day) {
                auto later = co_await self->m_reads->BoardAsync(date.AddDays(day), token);
                if ((held = HeldBy(later, *focus))) board = std::move(later);
            }
        }
        status = co_await self->ReadStatusAsync();
    } catch (...) {
        // The fault is only stored here, since C++ does not allow co_await inside a catch handler
        // and reporting it has to wait for the frame switch below.
        fault = ReadFault::Caught();
    }
    co_await FrameSwitchAwaitable(self->m_frame);
    // A board never read says why where its needs would be; a later load already on screen wins.
    if (!fault.Settled(ticket >= self->m_shown, !self->m_board, *self->m_notice, *self->m_status)) co_return;
    self->m_shown = ticket;
    self->m_status->SetText(status);
    self->Show(std::move(board), std::nullopt);
    if (!focus || self->Pick()) co_return;
    // The container asked for is not among the needs: say where its window is, or why it has none.
    if (held) {
        self->SetFocusTerminal(held->TerminalId);
        self->Say(InfoBarSeverity::Info, HeldSentence(*held, self->TerminalName(held->TerminalId)));
    } else {
        self->Say(InfoBarSeverity::Warning, NotNeeded(*focus));
    }
}

// The number is compared exactly, so the caller passes it normalised. The pointer leads into the
// given board and is valid only as long as that board is unchanged.
const NeedsRow* AppointmentsPage::NeedOf(const AppointmentBoard& board, const std::string& container) {
    for (const auto& need : board.Needs)
        if (need.Container.Num == container) return &need;
    return nullptr;
}

// Returns a copy, so the appointment stays usable after the board it was found on has been moved
// elsewhere.
std::optional<Appointment> AppointmentsPage::HeldBy(const AppointmentBoard& board,
                                                    const std::string& container) {
    for (const auto& [slot, appointment] : board.Slots)
        if (appointment.ContainerNum == container) return appointment;
    return std::nullopt;
}

std::string AppointmentsPage::HeldSentence(const Appointment& appointment, const std::string& terminal) {
    return appointment.ContainerNum + " already holds " + appointment.Ref + " at " + terminal + ", " +
           Appointments::WindowLabel(appointment.Window) + " on " +
           vt::ToString(appointment.Date, "ddd d MMM", vt::CultureInfo::InvariantCulture()) +
           (appointment.Status == AppointmentStatus::Confirmed ? " (confirmed)" : " (requested)") +
           "; move or cancel it there.";
}

std::string AppointmentsPage::NotNeeded(const std::string& container) {
    return container +
           " needs no appointment now: only a container available at its terminal, with no "
           "window held from today on, can ask for one, and it holds none in the next " +
           std::to_string(LookAheadDays) + " days.";
}

// Puts the whole sentence in the bar's title and empties the message, so nothing from earlier
// remains. Row 1 must grow from its 12 pixels for the bar to have room.
void AppointmentsPage::Say(InfoBarSeverity severity, const std::string& title) {
    m_info->SetSeverity(severity);
    m_info->SetTitle(title);
    m_info->SetMessage("");
    m_info->SetIsOpen(true);
    auto rows = m_boardGrid->Rows();
    rows[1] = GridLength::Pixel(52);
    m_boardGrid->SetRows(std::move(rows));
}

// ---- actions ------------------------------------------------------------------------------------

bool AppointmentsPage::CanRequestAt(const NeedsRow& need, const std::string& terminalId) {
    // An import is picked up where it was discharged, so the install refuses any other terminal; a
    // container whose terminal is not known may be asked for anywhere.
    return need.Container.TerminalId.empty() || need.Container.TerminalId == terminalId;
}

// Guards each action that starts a flow. The board must be there because the actions read its
// date, and Working must have a handler because the flow's task is handed to that handler.
bool AppointmentsPage::CanAct() const { return m_boardPort && m_commands && m_board && Working.HasHandlers(); }

std::string AppointmentsPage::TerminalName(const std::string& id) const {
    if (m_board)
        for (const auto& terminal : m_board->Terminals)
            if (terminal.Id == id) return terminal.Name;
    return id;
}

// One button serves two purposes: during a move it places the moved appointment in this window,
// otherwise it requests the window for the picked container. The date is taken from the board at
// the click, so a reload to another day meanwhile does not change what was asked for.
void AppointmentsPage::Request(const std::string& terminalId, vt::TimeOnly window) {
    if (!CanAct()) return;
    if (m_moving) {
        // The reference is copied out before the reset destroys it, and the move ends here whether
        // or not the command is later refused.
        auto ref = *m_moving;
        m_moving.reset();
        Working.Raise(MoveFlow(SelfAs<AppointmentsPage>(), std::move(ref), window, m_board->Date));
        return;
    }
    const auto* pick = Pick();
    if (!pick) return;
    Working.Raise(
        RequestFlow(SelfAs<AppointmentsPage>(), pick->Container.Num, terminalId, m_board->Date, window));
}

void AppointmentsPage::Confirm(const std::string& ref) {
    if (!CanAct()) return;
    Working.Raise(ConfirmFlow(SelfAs<AppointmentsPage>(), ref, m_board->Date));
}

void AppointmentsPage::Cancel(const std::string& ref) {
    if (!CanAct()) return;
    Working.Raise(CancelFlow(SelfAs<AppointmentsPage>(), ref, m_board->Date));
}

// A second click on the same appointment's button gives the move up; a click on another one
// switches the move to it. Nothing is sent until an open window is chosen.
void AppointmentsPage::StartMove(const std::string& ref) {
    if (m_moving == ref)
        m_moving.reset();
    else
        m_moving = ref;
    Picked();
}

// The flows take their arguments by value because they outlive the click: the closing Show
// discards the buttons and the board those values came from.
vt::Task<> AppointmentsPage::RequestFlow(std::shared_ptr<AppointmentsPage> self, std::string container,
                                         std::string terminalId, vt::DateOnly date, vt::TimeOnly window) {
    auto answer = co_await self->m_commands->RequestAsync(container, terminalId, date, window);
    Outcome outcome;
    outcome.Refused = answer.Refusal.has_value();
    if (answer.Appointment) {
        const auto& made = *answer.Appointment;
        outcome.Title = made.ContainerNum + " requested at " + self->TerminalName(made.TerminalId) + ", " +
                        Appointments::WindowLabel(made.Window) + " (" + made.Ref + "). The terminal confirms it.";
    }
    if (outcome.Refused) outcome.Title = *answer.Refusal;
    // After a refusal the container stays picked so another window can be tried. After a success
    // an empty string is passed, which keeps Show from falling back to the current pick.
    outcome.Keep = outcome.Refused ? container : std::string();
    co_await Finish(self, date, std::move(outcome));
}

// The sentence is put together from what the answer holds, for example "A7 is confirmed; " then
// "C1 is" with its status, then what became of the trip. Container and trip may each be absent, so
// each has wording of its own.
vt::Task<> AppointmentsPage::ConfirmFlow(std::shared_ptr<AppointmentsPage> self, std::string ref, vt::DateOnly date) {
    auto answer = co_await self->m_commands->ConfirmAsync(ref);
    Outcome outcome;
    outcome.Refused = answer.Refusal.has_value();
    if (outcome.Refused) {
        outcome.Title = *answer.Refusal;
    } else {
        outcome.Title = ref + " is confirmed; ";
        if (answer.Container)
            outcome.Title += answer.Container->Num + " is " + Order::Label(answer.Container->Status);
        else
            outcome.Title += "its container is unchanged";
        if (answer.Trip && answer.Trip->Start)
            outcome.Title += ", and " + answer.Trip->Ref + " is set to " + Appointments::WindowLabel(*answer.Trip->Start) + ".";
        else if (answer.Trip)
            // A trip without a start time has no window to name.
            outcome.Title += ", and " + answer.Trip->Ref + " carries it; its window is not set.";
        else
            outcome.Title += ". No open order's pull trip carries it.";
    }
    co_await Finish(self, date, std::move(outcome));
}

// Sends only the new window; terminal and day stay as they are, which is why Picked offers a move
// only within the appointment's own terminal.
vt::Task<> AppointmentsPage::MoveFlow(std::shared_ptr<AppointmentsPage> self, std::string ref, vt::TimeOnly window,
                                      vt::DateOnly date) {
    auto answer = co_await self->m_commands->MoveAsync(ref, window);
    Outcome outcome;
    outcome.Refused = answer.Refusal.has_value();
    outcome.Title = outcome.Refused ? *answer.Refusal
                                    : ref + " moves to " + Appointments::WindowLabel(window) +
                                          "; the pull trip's window follows.";
    co_await Finish(self, date, std::move(outcome));
}

// Unlike the other commands this one answers with the refusal alone, so an empty answer means the
// appointment was cancelled.
vt::Task<> AppointmentsPage::CancelFlow(std::shared_ptr<AppointmentsPage> self, std::string ref, vt::DateOnly date) {
    auto refusal = co_await self->m_commands->CancelAsync(ref);
    Outcome outcome;
    outcome.Refused = refusal.has_value();
    outcome.Title = outcome.Refused ? *refusal : ref + " is cancelled; the window is open again.";
    co_await Finish(self, date, std::move(outcome));
}

// The common end of the flows: reads the board again for the day the action was taken on, after a
// refusal too, since the board may have changed underneath it. The ticket is taken once the
// command has answered, so a reload begun before that has a lower number and cannot put its older
// board over this one.
vt::Task<> AppointmentsPage::Finish(std::shared_ptr<AppointmentsPage> self, vt::DateOnly date, Outcome outcome) {
    const uint64_t ticket = ++self->m_tickets;
    auto board = co_await self->m_reads->BoardAsync(date);
    auto status = co_await self->ReadStatusAsync();
    co_await FrameSwitchAwaitable(self->m_frame);
    self->m_status->SetText(status);
    self->Say(outcome.Refused ? InfoBarSeverity::Error : InfoBarSeverity::Success, outcome.Title);
    // The outcome always shows; the board only when no later load is on screen already.
    if (ticket < self->m_shown) co_return;
    self->m_shown = ticket;
    self->Show(std::move(board), std::move(outcome.Keep));
}

} // namespace Vantrel::Ziverur::Presentation
