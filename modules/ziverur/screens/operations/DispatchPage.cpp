/*
 * Draws a board of orders beside the drivers on duty and lets the user give a picked trip to a
 * driver, take it back or complete it. A read collects rows into a Reading; Show or Store keeps
 * them, Filter rebuilds the visible list and finds the pick again by trip reference, and Picked
 * redraws what depends on it. Actions run as coroutines that send the command, read the board
 * again and report in the info bar. Generation numbers keep an older read from replacing a newer
 * one, and m_quiet holds back Filter and Picked while the page changes its own controls.
 */
#include "Ziverur/Presentation/DispatchPage.h"

#include "Markup/Entity/ReadAfterAction.h"
#include "Markup/PatternDocument.h"
#include "Markup/PatternFrameV2.h"
#include "Ziverur/Application/DispatchRules.h"
#include "Ziverur/Application/DriverRules.h"
#include "Ziverur/Application/Order.h"
#include "Ziverur/Application/Trips.h"
#include "Ziverur/Presentation/PageHelpers.h"

#include "vt/exception.h"

#include "Toolkit/Controls/IconGlyphNames.h"
#include "Toolkit/Controls/PageHost.h"
#include "Toolkit/Core/FrameSwitchAwaitable.h"
#include "Toolkit/Core/Label.h"
#include "Toolkit/Core/Separator.h"
#include "Toolkit/Core/TextOf.h"

#include "vt/text.h"

#include <algorithm>

namespace Vantrel::Ziverur::Presentation {

using Application::BoardChip;
using Application::BoardFilter;
using Application::BoardRow;
using Application::DispatchRules;
using Application::DutyRow;
using Application::Trip;
using Application::TripStatus;

namespace {

using Token = Gfx::Color ColorTokens::*;

// A one-line text in a theme colour (none: the text colour), cut with an ellipsis when too long, and
// optionally set against the end of its cell.
class ToneLabel final : public Label {
public:
    ToneLabel(std::string text, float size, Token tone = nullptr, bool bold = false, bool alignEnd = false)
        : Label(std::move(text)), m_tone(tone), m_alignEnd(alignEnd) {
        SetFontSize(size);
        SetBold(bold);
    }

    void Layout() override {
        if (m_alignEnd && !IsParked()) {
            const auto bounds = Bounds();
            // Shrinks the box to the text but leaves the right edge: in a cell from 100 to 200, a
            // text 40 wide goes to 160..200, and one 130 wide keeps the whole cell and is cut.
            const float width = std::min(Measure().Width, bounds.Width());
            SetBounds(Gfx::Rect::FromXYWH(bounds.Right - width, bounds.Top, width, bounds.Height()));
        }
        Label::Layout();
    }
    void OnDraw(Gfx::Canvas& canvas) override {
        // The colour is looked up at each draw rather than stored, so a change of theme shows at
        // the next one. m_tone is a pointer to a member of ColorTokens, null meaning none.
        if (m_tone) SetColor(Theme().Colors.*m_tone);
        Label::OnDraw(canvas);
    }

private:
    Token m_tone;
    bool m_alignEnd;
};

// A wrapping text in a theme colour.
class ToneBlock final : public TextBlock {
public:
    ToneBlock(std::string text, float size, Token tone) : TextBlock(std::move(text)), m_tone(tone) { SetFontSize(size); }

    void OnDraw(Gfx::Canvas& canvas) override {
        if (m_tone) SetColor(Theme().Colors.*m_tone);
        TextBlock::OnDraw(canvas);
    }

private:
    Token m_tone;
};

// The picked order's card wears the accent on its border.
class OrderCardFrame final : public Card {
public:
    // Being picked is fixed when the card is built, so a change of pick needs new cards; Picked
    // refreshes the list for that.
    explicit OrderCardFrame(bool picked) : m_picked(picked) {}
    Gfx::Color ResolveBorderColor(const ColorTokens& colors) const override {
        return m_picked ? colors.Accent : Card::ResolveBorderColor(colors);
    }

private:
    bool m_picked;
};

std::shared_ptr<Grid> MakeGrid(std::vector<GridLength> columns, std::vector<GridLength> rows,
                               std::optional<float> columnSpacing = std::nullopt,
                               std::optional<float> rowSpacing = std::nullopt, float padding = 0) {
    auto grid = std::make_shared<Grid>();
    grid->SetColumns(std::move(columns));
    grid->SetRows(std::move(rows));
    if (columnSpacing) grid->SetColumnSpacing(*columnSpacing);
    if (rowSpacing) grid->SetRowSpacing(*rowSpacing);
    grid->SetPadding(padding);
    return grid;
}

// One line of two texts in which the kept one is never cut: on a narrow card the other gives way and ends
// in an ellipsis, so that a trip's window or a driver's hours left always show. The second follows the
// first where it ends, so that the two read as the line's one text.
class KeptLine final : public Panel {
public:
    KeptLine(std::string first, std::string second, bool keepFirst, float size, Token tone = nullptr)
        : m_first(std::make_shared<ToneLabel>(std::move(first), size, tone)),
          m_second(std::make_shared<ToneLabel>(std::move(second), size, tone)), m_keepFirst(keepFirst) {
        Children().Add(m_first);
        Children().Add(m_second);
    }

    void Layout() override {
        const auto b = Bounds();
        const float first = m_first->Measure().Width;
        const float second = m_second->Measure().Width;
        const float split = m_keepFirst ? std::min(b.Left + first, b.Right)
                                        : std::max(b.Left, std::min(b.Left + first, b.Right - second));
        m_first->Place({b.Left, b.Top, split, b.Bottom});
        m_second->Place({split, b.Top, std::min(b.Right, split + second), b.Bottom});
        for (const auto& label : {m_first, m_second})
            label->SetIsArranged(true);
        Panel::Layout();
    }

private:
    std::shared_ptr<ToneLabel> m_first;
    std::shared_ptr<ToneLabel> m_second;
    bool m_keepFirst;
};

IconGlyph GlyphNamed(const char* name) { return IconGlyphNames::TryParse(name).value_or(IconGlyph::None); }

// An empty id counts as no driver, which is also how TakeFlow sends an unassignment.
bool HasDriver(const Trip& trip) { return trip.DriverId.has_value() && !trip.DriverId->empty(); }

Token StatusTone(const std::optional<Application::ContainerStatus>& status) {
    using Application::ContainerStatus;
    if (status == ContainerStatus::Available) return &ColorTokens::StatusPassText;
    if (status == ContainerStatus::PastReturnBy || status == ContainerStatus::Held) return &ColorTokens::StatusFail;
    return &ColorTokens::TextMuted;
}

} // namespace

// ---- the driver card -------------------------------------------------------------------------------

DispatchPage::DriverCard::DriverCard(const DutyRow& duty, std::optional<std::string> refusal, bool canTake,
                                     std::optional<std::string> warning)
    : m_duty(duty), m_refusal(std::move(refusal)), m_warning(m_refusal ? std::nullopt : std::move(warning)) {
    // The initializers above drop the warning when there is a refusal, so the card carries at most
    // one of the two notes.
    const auto& driver = duty.Driver;
    std::vector<Trip> sheet(duty.Today.begin(), duty.Today.end());
    // Trips without a start come first.
    std::stable_sort(sheet.begin(), sheet.end(), [](const Trip& a, const Trip& b) {
        // Two trips without a start compare as equal, which a strict ordering requires, and the
        // stable sort leaves them as they came. Starts of 9:00, none and 7:00 end up none, 7:00,
        // 9:00.
        if (!a.Start || !b.Start) return !a.Start && b.Start;
        return *a.Start < *b.Start;
    });

    auto grid = MakeGrid({GridLength::Pixel(14), GridLength::Star(), GridLength::Pixel(120)},
                         {GridLength::Pixel(18), GridLength::Pixel(18)}, 8.0f, 4.0f);
    grid->Add(std::make_shared<ToneLabel>("\u25CF", 11,
                                          duty.AtCapacity() ? &ColorTokens::StatusWarnText : &ColorTokens::StatusPassText),
              0, 0);
    grid->Add(std::make_shared<ToneLabel>(driver.Name(), 13, nullptr, true), 0, 1);
    const std::string domicile = driver.Domicile.empty() ? Dash : driver.Domicile;
    const std::string endorsements = driver.Driver.Endorsements.empty() ? Dash : driver.Driver.Endorsements;
    grid->Add(std::make_shared<KeptLine>(domicile + " \u00B7 " + Application::DriverRules::HoursLeft(driver.MinutesLeft),
                       " \u00B7 " + endorsements, true, 11.5f, &ColorTokens::TextMuted),
              1, 1);
    m_take = std::make_shared<Button>(m_warning ? TakeAnywayText : TakeText);
    m_take->SetVariant(ButtonVariant::Secondary);
    m_take->SetGlyph(GlyphNamed("add"));
    m_take->SetIsEnabled(canTake);
    grid->Add(m_take, 0, 2, 2, 1);

    // Rows 0 and 1 hold the name and the hours. From here on each block has to push one row height
    // and move this counter by one, or the texts and the heights drift apart.
    int32_t row = 2;
    if (m_refusal) {
        grid->Rows().push_back(GridLength::Pixel(32));
        grid->Add(std::make_shared<ToneBlock>(*m_refusal, 11.5f, &ColorTokens::StatusFail), row++, 1, 1, 2);
    }
    if (m_warning) {
        grid->Rows().push_back(GridLength::Pixel(32));
        grid->Add(std::make_shared<ToneBlock>(*m_warning, 11.5f, &ColorTokens::StatusWarnText), row++, 1, 1, 2);
    }
    if (sheet.empty()) {
        grid->Rows().push_back(GridLength::Pixel(20));
        grid->Add(std::make_shared<ToneLabel>("No trips on the run sheet.", 11.5f), row++, 0, 1, 2);
    }
    // The trip and its state share a row, so the counter moves only with the second of them.
    for (const auto& trip : sheet) {
        grid->Rows().push_back(GridLength::Pixel(20));
        grid->Add(std::make_shared<KeptLine>(trip.OrderRef + "   " + Application::Trips::Label(trip.Type), " \u00B7 " + trip.Window(),
                           false, 11.5f),
                  row, 0, 1, 2);
        const bool done = trip.Status == TripStatus::Completed;
        grid->Add(std::make_shared<ToneLabel>(done ? "Completed" : "Pending", 11.5f,
                                              done ? &ColorTokens::StatusPassText : &ColorTokens::StatusWarnText, false,
                                              true),
                  row++, 2);
    }

    // Has to agree with the rows added above, because DrawDrivers gives the card exactly this
    // height. A trip takes 24, its row of 20 and the spacing of 4, and a note takes 36, from 32
    // and 4; an empty sheet counts as one line for its placeholder. Three trips and a warning make
    // 70 + 72 + 36 = 178.
    m_height = 70.0f + 24.0f * static_cast<float>(std::max<size_t>(sheet.size(), 1)) + (m_refusal || m_warning ? 36.0f : 0.0f);
    m_root = std::make_shared<Card>();
    m_root->SetCornerRadius(8);
    m_root->SetPadding(12);
    m_root->Children().Add(grid);
}

// ---- the page ----------------------------------------------------------------------------------------

struct DispatchPage::Reading {
    // Numbered by when the read began, not when it ended; Current is asked with it before a
    // reading is shown. Zero is the value of a Reading that no read filled.
    uint64_t Generation = 0;
    BoardRows Board;
    DutyRows Duty;
    std::string Status;
};

DispatchPage::DispatchPage(std::shared_ptr<Markup::ControlRegistry> controls,
                           std::shared_ptr<Application::IDispatchBoard> board,
                           std::shared_ptr<Application::IDispatchCommands> commands,
                           std::shared_ptr<Application::IDispatchBoard> reads)
    : m_controls(std::move(controls)), m_boardPort(std::move(board)), m_commands(std::move(commands)),
      m_reads(reads ? std::move(reads) : m_boardPort),
      m_today(vt::DateOnly::FromDateTime(vt::DateTime::Now())) {
    Build();
    Show({}, {});
}

DispatchPage::~DispatchPage() = default;

// Called from the constructor to put the controls together. Other methods reach into rows and
// columns of these grids by index, so a new row or column means changing those too.
void DispatchPage::Build() {
    // Header: the title, the page's one sentence and the search, over the module's rule.
    auto header = MakeGrid({GridLength::Star(), GridLength::Pixel(240)}, {GridLength::Pixel(22), GridLength::Pixel(18)},
                           12.0f, 4.0f, 16);
    header->Add(TextOf("Dispatch", 15, true), 0, 0);
    header->Add(
        TextOf("One row per order, showing its first pending trip. Trips are only ever pending or completed; "
               "the driver is picked on the trip, not on the order.",
               12),
        1, 0);
    m_search = std::make_shared<SearchBox>();
    m_search->SetPlaceholder("Search orders\u2026");
    header->Add(m_search, 0, 1);
    std::shared_ptr<Separator> rule;
    auto headed = HeaderRule::Under(header, rule);

    // The chips.
    auto chipRow = MakeGrid({GridLength::Pixel(16), GridLength::Pixel(ChipsWidth), GridLength::Star()},
                            {GridLength::Pixel(28)}, 0.0f);
    m_chipRow = chipRow;
    m_chips = std::make_shared<SegmentedControl>();
    // Chip() casts the chip's index straight to BoardChip, so this order has to follow the enum:
    // All is 0, No driver is 1, and trip type 2, for one, sits at index 4.
    m_chips->Items() = {"All", "No driver"};
    for (int32_t type = 0; type <= 3; ++type)
        m_chips->Items().push_back(Application::Trips::Label(static_cast<Application::TripType>(type)));
    m_chips->SetSelectedIndex(0);
    chipRow->Add(m_chips, 0, 1);

    // The info row.
    auto infoRow = MakeGrid({GridLength::Pixel(0), GridLength::Star()}, {GridLength::Star()}, 10.0f, std::nullopt, 6);
    m_info = std::make_shared<InfoBar>();
    m_info->SetWrapMessage(true);
    m_info->SetIsClosable(true);
    m_info->SetIsOpen(false);
    infoRow->Add(m_info, 0, 1);

    // The orders pane.
    m_ordersPane = MakeGrid({GridLength::Star(), GridLength::Pixel(140)}, {GridLength::Pixel(28), GridLength::Star()},
                            std::nullopt, 8.0f, 16);
    m_ordersCaption = Caption("Orders on the board");
    m_ordersPane->Add(m_ordersCaption, 0, 0);
    m_complete = std::make_shared<Button>("Complete trip");
    m_complete->SetVariant(ButtonVariant::Primary);
    m_complete->SetGlyph(GlyphNamed("check"));
    m_complete->SetAutoSize(true);
    m_complete->SetIsEnabled(false);
    m_ordersPane->Add(m_complete, 0, 1);
    m_list = std::make_shared<ListView>();
    m_list->SetItemHeight(84);
    m_list->SetItemSpacing(8);
    m_list->SetShowBorder(false);
    m_list->SetActivateOnClick(true);
    m_list->SetItemTemplate(PickableCards::Template([this](const ViewItem& item) -> std::shared_ptr<UiElement> {
        const auto* row = item ? item->TryAs<BoardRow>() : nullptr;
        return row ? OrderCard(*row) : nullptr;
    }));
    m_ordersPane->Add(m_list, 1, 0, 1, 2);
    // Until the board is first read it says so, rather than that no order matches.
    m_notice = TextOf(m_boardPort ? LoadingNotice : "", 12);
    // The notice lies in the same cell as the list, so clicks have to pass through it.
    m_notice->SetIsHitTestVisible(false);
    m_ordersPane->Add(m_notice, 1, 0, 1, 2);

    // The drivers pane.
    auto driversCard = std::make_shared<Card>();
    driversCard->SetCornerRadius(8);
    driversCard->SetPadding(0);
    driversCard->SetElevated(false);
    driversCard->SetShowBorder(true);
    auto driversPane = MakeGrid({GridLength::Star()}, {GridLength::Pixel(28), GridLength::Star()}, std::nullopt, 8.0f, 16);
    auto driversHead = MakeGrid({GridLength::Star(), GridLength::Pixel(90), GridLength::Pixel(200)},
                                {GridLength::Pixel(28)}, 8.0f);
    m_driversHead = driversHead;
    m_driversCaption = Caption("Drivers on duty");
    driversHead->Add(m_driversCaption, 0, 0);
    m_unassign = std::make_shared<Button>("Unassign");
    m_unassign->SetVariant(ButtonVariant::Secondary);
    m_unassign->SetAutoSize(true);
    m_unassign->SetIsVisible(false);
    driversHead->Add(m_unassign, 0, 1);
    m_assigning = std::make_shared<ToneBlock>(NoPickText, 11.5f, nullptr);
    m_assigning->SetTextAlignment(Alignment::End);
    driversHead->Add(m_assigning, 0, 2);
    driversPane->Add(driversHead, 0, 0);
    // The scroll view draws only the cards that meet it.
    auto column = std::make_shared<Grid>();
    column->SetColumns({GridLength::Star()});
    column->SetRowSpacing(10);
    column->SetPadding(12);
    column->SetAutoSize(true);
    m_drivers = column;
    m_scroll = std::make_shared<ScrollView>();
    m_scroll->SetContent(m_drivers);
    driversPane->Add(m_scroll, 1, 0);
    driversCard->Children().Add(driversPane);

    auto body = MakeGrid({GridLength::Star(), GridLength::Pixel(500)}, {GridLength::Star()}, 0.0f);
    m_body = body;
    body->Add(m_ordersPane, 0, 0);
    body->Add(driversCard, 0, 1);

    // The status line.
    auto statusRow = MakeGrid({GridLength::Pixel(12), GridLength::Star()}, {GridLength::Star()}, std::nullopt,
                              std::nullopt, 4);
    m_status = TextOf("", 11.5f);
    statusRow->Add(m_status, 0, 1);

    // Row 2 is the info bar's: Inform changes its height by that index.
    m_boardGrid = MakeGrid({GridLength::Star()},
                           {GridLength::Pixel(77), GridLength::Pixel(28), GridLength::Pixel(InfoRowClosed),
                            GridLength::Star(), GridLength::Pixel(24)},
                           0.0f, 8.0f);
    m_boardGrid->Add(headed, 0);
    m_boardGrid->Add(chipRow, 1);
    m_boardGrid->Add(infoRow, 2);
    m_boardGrid->Add(body, 3);
    m_boardGrid->Add(statusRow, 4);

    // Handlers are attached after the controls got their first values, since Filter and Picked
    // touch controls built later than the chips.
    m_tokens.push_back(m_chips->SelectionChanged.Add([this](const int32_t&) { Filter(); }));
    m_tokens.push_back(m_search->TextChanged.Add([this](const std::string&) { Filter(); }));
    // Tells a fresh pick from a click on the card already picked, and relies on the selection
    // changing before the item is invoked. The first click sets m_clicked and the invocation
    // clears it; a second click changes no selection, finds it false and unpicks.
    m_tokens.push_back(m_list->SelectionChanged.Add([this](const int32_t& index) {
        m_clicked = index >= 0;
        Picked();
    }));
    m_tokens.push_back(m_list->ItemInvoked.Add([this](const int32_t&) {
        // A click on the picked card unpicks it; the click that picked a card only picks it.
        if (!m_clicked)
            m_list->SetSelectedIndex(-1);
        else
            m_clicked = false;
    }));
    m_tokens.push_back(m_unassign->Clicked.Add([this] { Take(std::nullopt); }));
    m_tokens.push_back(m_complete->Clicked.Add([this] { CompletePicked(); }));

    // Framed by the carried "page" pattern, the board in its content slot.
    auto pattern = Markup::PatternLibrary::LoadPattern("page");
    auto frame = Markup::PatternFrameV2::Build(&pattern, m_controls.get());
    if (auto slot = frame->Slot("content")) slot->SetContent(m_boardGrid);
    m_root = frame->Root();
    Children().Add(m_root);
}

void DispatchPage::Start(vt::Task<> task) { Working.Raise(task); }

vt::Task<> DispatchPage::RequeryAsync(vt::CancellationToken token) {
    return Requery(SelfAs<DispatchPage>(), std::move(token));
}

// Holding self by value keeps the page alive across the awaits, even if it is closed during a
// read. The results are gathered in locals, so a read that fails halfway leaves the shown rows
// alone.
vt::Task<> DispatchPage::Requery(std::shared_ptr<DispatchPage> self, vt::CancellationToken token) {
    if (!self->m_boardPort) co_return;
    Reading reading;
    vt::DateOnly today;
    ReadFault fault;
    try {
        // Taken before the first wait, so that of two overlapping reads the one started later has
        // the higher number.
        reading.Generation = ++self->m_nextGeneration;
        today = co_await self->m_reads->TodayAsync(token);
        reading.Board = (co_await self->m_reads->BoardAsync(token)).Vector();
        reading.Duty = (co_await self->m_reads->OnDutyAsync(token)).Vector();
        reading.Status = co_await self->ReadStatusAsync();
    } catch (...) {
        // A handler cannot contain co_await, so the fault is kept and dealt with after the switch
        // back to the frame.
        fault = ReadFault::Caught();
    }
    co_await FrameSwitchAwaitable(self->m_frame);
    // A board never read says why where its orders would be, one read already keeps its rows; a later
    // reload that already showed its rows makes this one's older.
    const bool neverRead = self->m_stored == 0;
    if (!fault.Settled(self->Current(reading.Generation), neverRead, *self->m_notice, *self->m_status))
        co_return;
    self->m_status->SetText(reading.Status);
    // Set before Show, because refusals, overlaps and the cards' redraw test all use the day.
    self->m_today = today;
    // Show passes 0 to Store, which leaves this number as it is, so it is recorded here.
    self->m_shownGeneration = reading.Generation;
    self->Show(std::move(reading.Board), std::move(reading.Duty));
}

// Remembers a trip for the next Show to pick. The row is kept only if it is for that very trip,
// and the comparison has to come before value is moved away.
void DispatchPage::SetFocusTrip(std::optional<std::string> value, std::optional<Application::TripRow> row) {
    m_focusRow = row && value && row->Trip.Ref == *value ? std::move(row) : std::nullopt;
    m_focusTrip = std::move(value);
}

namespace {

// The board row of a later trip asked for: its order's row with that trip in place of the current one;
// none when its order is not on the board, the trip is the order's current one already, or it is done.
std::optional<BoardRow> LaterTripRow(const std::vector<BoardRow>& board, const Application::TripRow& trip) {
    if (trip.Trip.Status != TripStatus::Pending) return std::nullopt;
    for (const auto& row : board) {
        if (row.Order.Ref != trip.Trip.OrderRef) continue;
        if (row.Current.Trip.Ref == trip.Trip.Ref) return std::nullopt;
        // A copy keeps the order, customer, container status and numbers; just the trip and its
        // driver are replaced. If order A stands at trip 1 and trip 2 was asked for, the result is
        // A's row carrying trip 2.
        BoardRow later = row;
        later.Current = trip;
        // An empty driver name is turned into none, since OrderCard colours the driver line by
        // whether there is a name.
        later.DriverName = trip.Driver && !trip.Driver->empty() ? trip.Driver : std::nullopt;
        return later;
    }
    return std::nullopt;
}

} // namespace

// Replaces the kept rows and the items made from them, but not the visible list, so callers run
// Filter afterwards.
void DispatchPage::Store(BoardRows board, DutyRows duty, uint64_t generation) {
    m_shownGeneration = std::max(m_shownGeneration, generation);
    // A later trip asked for stands right after its order's current one, while its order is on the board.
    if (m_asked) {
        // Looked up afresh on each new board: once the trip has become current or its order is
        // gone, the request is dropped. The search below cannot miss, since LaterTripRow has just
        // found that order.
        if (auto later = LaterTripRow(board, m_asked->Current)) {
            auto order = std::find_if(board.begin(), board.end(),
                                      [&](const BoardRow& row) { return row.Order.Ref == later->Order.Ref; });
            board.insert(order + 1, std::move(*later));
        } else {
            m_asked.reset();
        }
    }
    m_board = std::move(board);
    m_duty = std::move(duty);
    ++m_stored;
    m_items.clear();
    m_items.reserve(m_board.size());
    for (const auto& row : m_board)
        m_items.push_back(MakeViewItem(row));
}

void DispatchPage::Show(BoardRows board, DutyRows duty) {
    // A moved-from optional still holds a value, so it is reset by hand; otherwise the next Show
    // would take it as a trip asked for again.
    std::optional<std::string> focus = std::move(m_focusTrip);
    m_focusTrip.reset();
    auto focusRow = std::move(m_focusRow);
    m_focusRow.reset();
    // A reload that asks for no trip lets go of a later trip asked for before.
    m_asked.reset();
    // Has to run before Store, which moves the board away and adds the row named by m_asked.
    if (focus && focusRow) m_asked = LaterTripRow(board, *focusRow);
    std::optional<std::string> keep = focus;
    if (!keep)
        if (const auto* pick = Pick()) keep = pick->Current.Trip.Ref;
    Store(std::move(board), std::move(duty), 0);
    if (focus) {
        // Straight to the asked trip: no chip or search may hide it. Filter runs once, below.
        ++m_quiet;
        m_chips->SetSelectedIndex(0);
        m_search->SetText("");
        --m_quiet;
    }
    Filter(keep);
    if (focus) {
        // The pick can still be missing here, for instance when the asked trip is completed or its
        // order has left the board.
        const auto* pick = Pick();
        if (!pick || pick->Current.Trip.Ref != *focus) Inform(InfoBarSeverity::Warning, NotOnBoard);
    }
}

// The pointer leads into the selected item, so it holds only until the items are replaced. Callers
// that go on to filter or wait copy the trip reference first.
const BoardRow* DispatchPage::Pick() const {
    auto item = m_list->SelectedItem();
    return item ? item->TryAs<BoardRow>() : nullptr;
}

BoardChip DispatchPage::Chip() const {
    const int32_t index = m_chips->SelectedIndex();
    if (index < 0 || index > static_cast<int32_t>(BoardChip::RailZiverur)) return BoardChip::All;
    return static_cast<BoardChip>(index);
}

// Rebuilds the visible list and puts the pick back by trip reference, since positions shift. With
// no keep the present pick is carried over; an empty string stands for keeping nothing, which is
// how a finished take or completion clears the pick.
void DispatchPage::Filter(std::optional<std::string> keep) {
    if (m_quiet) return;
    if (!keep)
        if (const auto* pick = Pick()) keep = pick->Current.Trip.Ref;

    // One filter for the whole pass: the search is built once per query, not once per row.
    BoardFilter filter(Chip(), m_search->Text());
    auto& shown = m_list->Items();
    shown.clear();
    int32_t index = -1;
    for (const auto& item : m_items) {
        const auto& row = *item->TryAs<BoardRow>();
        if (!filter.Matches(row)) continue;
        if (index < 0 && keep && row.Current.Trip.Ref == *keep) index = static_cast<int32_t>(shown.size());
        shown.push_back(item);
    }

    // The pick is re-derived from the trip; Picked runs once, at the end.
    ++m_quiet;
    m_clicked = false;
    // Cleared first, since the same position may now belong to another trip.
    m_list->SetSelectedIndex(-1);
    if (index >= 0) m_list->SetSelectedIndex(index);
    // The selection handler sets m_clicked even while m_quiet is up. Left true, it would make the
    // next click on the picked card do nothing but clear the flag.
    m_clicked = false;
    --m_quiet;

    m_ordersCaption->SetText(vt::text::ToUpperInvariant("Orders on the board  ") + Count(static_cast<int64_t>(shown.size())));
    m_notice->SetText(!m_boardPort ? NoBoardNotice : shown.empty() ? NoMatchNotice : "");
    Picked();
}

void DispatchPage::Picked() {
    if (m_quiet) return;
    const auto* pick = Pick();
    m_list->Refresh();
    m_assigning->SetText(pick ? Assigning(*pick) : NoPickText);
    m_unassign->SetIsVisible(pick && HasDriver(pick->Current.Trip));
    // A later trip asked for is assigned here, but completed only once it is its order's current trip.
    const bool later = pick && m_asked && pick->Current.Trip.Ref == m_asked->Current.Trip.Ref;
    // Needs a picked trip that is its order's current one, has a driver and is not held.
    // CompletePicked asks the rules again before it sends anything.
    m_complete->SetIsEnabled(pick && !later && !pick->Held() && HasDriver(pick->Current.Trip));
    DrawDrivers(pick);
}

void DispatchPage::DrawDrivers(const BoardRow* pick) {
    // The cards depend on the duty rows, the pick and the day alone.
    const CardsDrawn drawn{m_stored, pick, m_today};
    if (m_cardsDrawn == drawn) return;
    m_cardsDrawn = drawn;
    m_drivers->Children().Clear();
    m_drivers->Rows().clear();
    m_cards.clear();
    if (m_duty.empty()) {
        m_drivers->Rows().push_back(GridLength::Pixel(20));
        m_drivers->Add(TextOf(m_boardPort ? "No active driver. Add one on Drivers." : "", 12), 0);
        return;
    }
    m_cards.reserve(m_duty.size());
    for (size_t i = 0; i < m_duty.size(); ++i) {
        const auto& duty = m_duty[i];
        std::optional<std::string> refusal;
        std::optional<std::string> warning;
        if (pick && m_boardPort) {
            refusal = DispatchRules::Refusal(*pick, duty, m_today);
            // Nothing refuses a driver two trips at once; the card says so before the take.
            if (auto overlap = DispatchRules::Overlap(*pick, duty, m_today))
                warning = DispatchRules::OverlapWarning(*overlap);
        }
        // Worked out before the call, because refusal is moved in the same argument list.
        const bool canTake = pick && !refusal;
        DriverCard card(duty, std::move(refusal), canTake, std::move(warning));
        // The id is captured by value, since m_duty may be replaced while the button is still
        // there.
        card.TakeButton()->Clicked.Add([this, id = duty.Id()] { Take(id); });
        m_drivers->Rows().push_back(GridLength::Pixel(card.Height()));
        m_drivers->Add(card.Root(), static_cast<int32_t>(i));
        m_cards.push_back(std::move(card));
    }
}

std::shared_ptr<UiElement> DispatchPage::OrderCard(const BoardRow& row) const {
    const Trip& trip = row.Current.Trip;
    // Compared by address, not by content: the row and the pick both come from list items, and a
    // later trip's row shares its order with the row above it.
    auto card = std::make_shared<OrderCardFrame>(&row == Pick());
    card->SetCornerRadius(8);
    card->SetPadding(10);
    // The customer takes up to 180 px beside the status, and both give way alike on a narrow card.
    auto grid = MakeGrid({GridLength::Pixel(110), GridLength::Star(), GridLength::Star().WithMax(180)},
                         {GridLength::Pixel(16), GridLength::Pixel(18), GridLength::Pixel(16)}, 8.0f, 4.0f);
    grid->Add(std::make_shared<ToneLabel>(row.Order.Ref, 11.5f), 0, 0);
    grid->Add(std::make_shared<ToneLabel>(row.Status ? "\u25CF " + Application::Order::Label(*row.Status)
                                                     : std::string("\u25CF no container record"),
                                          11.5f, StatusTone(row.Status)),
              0, 1);
    grid->Add(std::make_shared<ToneLabel>(row.Customer, 11.5f, nullptr, false, true), 0, 2);
    grid->Add(std::make_shared<ToneLabel>(vt::text::ToUpperInvariant(row.TripOf()), 11, &ColorTokens::AccentText, true),
              1, 0);
    grid->Add(std::make_shared<ToneLabel>(row.Current.Route(), 13, nullptr, true), 1, 1, 1, 2);

    std::string numbers;
    // Empty numbers are skipped, so A, empty and B give "A + B", and a list with nothing in it
    // gives a dash.
    for (const auto& number : row.Numbers) {
        if (number.empty()) continue;
        if (!numbers.empty()) numbers += " + ";
        numbers += number;
    }
    if (numbers.empty()) numbers = Dash;
    grid->Add(std::make_shared<KeptLine>(numbers + " \u00B7 " + Application::Trips::Label(trip.Type), " \u00B7 " + trip.Window(), false,
                       11.5f),
              2, 0, 1, 2);
    // Held comes first, so a held order takes the fail colour even with a driver; null then means
    // the usual text colour.
    const Token driverTone = row.Held()                   ? &ColorTokens::StatusFail
                             : row.DriverName.has_value() ? nullptr
                                                          : &ColorTokens::StatusWarnText;
    grid->Add(std::make_shared<ToneLabel>(row.DriverLine(), 11.5f, driverTone, false, true), 2, 2);
    card->Children().Add(grid);
    return card;
}

std::shared_ptr<TextBlock> DispatchPage::Caption(const std::string& text) {
    auto caption = TextOf(vt::text::ToUpperInvariant(text), 11, true);
    caption->SetTracking(0.6f);
    return caption;
}

// An empty title closes the bar and shrinks its row, which is how an action with nothing to say
// takes down an earlier message. Height and open state have to change together, or the row would
// stay empty or cut the bar off.
void DispatchPage::Inform(InfoBarSeverity severity, const std::string& title) {
    m_info->SetSeverity(severity);
    m_info->SetTitle(title);
    m_info->SetMessage("");
    m_info->SetIsOpen(!title.empty());
    m_boardGrid->Rows()[2] = GridLength::Pixel(title.empty() ? InfoRowClosed : InfoRowOpen);
}

float DispatchPage::InfoRowHeight() const { return m_boardGrid->Rows()[2].Value; }

void DispatchPage::Take(std::optional<std::string> driverId) {
    const auto* pick = Pick();
    if (!m_boardPort || !m_commands || !pick || !Working.HasHandlers()) return;
    const std::string tripRef = pick->Current.Trip.Ref;
    // The rules first: a driver they turn away is not asked of the install.
    if (driverId) {
        // A driver missing from the duty rows is not judged here and goes on to the command, whose
        // answer then decides.
        auto duty = std::find_if(m_duty.begin(), m_duty.end(), [&](const DutyRow& row) { return row.Id() == *driverId; });
        if (duty != m_duty.end())
            if (auto refusal = DispatchRules::Refusal(*pick, *duty, m_today)) {
                Inform(InfoBarSeverity::Error, *refusal);
                Filter(tripRef);
                return;
            }
    }
    Start(TakeFlow(SelfAs<DispatchPage>(), tripRef, std::move(driverId)));
}

void DispatchPage::CompletePicked() {
    const auto* pick = Pick();
    if (!m_boardPort || !m_commands || !pick || !Working.HasHandlers()) return;
    const std::string tripRef = pick->Current.Trip.Ref;
    if (m_asked && m_asked->Current.Trip.Ref == tripRef) return;
    if (auto refusal = DispatchRules::CompleteRefusal(*pick)) {
        Inform(InfoBarSeverity::Error, *refusal);
        Filter(tripRef);
        return;
    }
    Start(CompleteFlow(SelfAs<DispatchPage>(), tripRef));
}

// Reads the board, the duty rows and the status but not the day, so m_today stays as it was.
vt::Task<DispatchPage::Reading> DispatchPage::ReadAgain(std::shared_ptr<DispatchPage> self, uint64_t generation) {
    Reading reading;
    reading.Generation = generation;
    reading.Board = (co_await self->m_reads->BoardAsync()).Vector();
    reading.Duty = (co_await self->m_reads->OnDutyAsync()).Vector();
    reading.Status = co_await self->ReadStatusAsync();
    co_return reading;
}

// Reports a failed read through failure instead of throwing, because the command before it has
// already been answered and its result still has to be shown. failure is a reference and has to
// outlive the coroutine; both callers await it at once with a local. Cancellation goes on as an
// exception.
vt::Task<DispatchPage::Reading> DispatchPage::ReadAgainOrKeep(std::shared_ptr<DispatchPage> self,
                                                              std::exception_ptr& failure) {
    try {
        co_return co_await ReadAgain(self, ++self->m_nextGeneration);
    } catch (const vt::OperationCanceledException&) {
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    co_return Reading{};
}

// Strips the end so that another clause can follow: "Moves trip 2 from A." loses its stop, and a
// text of stops and blanks alone ends up empty.
std::string DispatchPage::Unstopped(std::string sentence) {
    while (!sentence.empty() && (sentence.back() == '.' || sentence.back() == ' ' || sentence.back() == ';'))
        sentence.pop_back();
    return sentence;
}

// Sends the take, reads the board again and reports, in that order. A failure of the command
// itself is not caught here and ends the flow through its task, before the board or the bar is
// touched.
vt::Task<> DispatchPage::TakeFlow(std::shared_ptr<DispatchPage> self, std::string tripRef,
                                  std::optional<std::string> driverId) {
    // No driver takes the trip from its driver.
    const auto taken = co_await self->m_commands->TakeAsync(tripRef, driverId.value_or(std::string()));
    std::exception_ptr unread;
    auto reading = co_await ReadAgainOrKeep(self, unread);
    co_await FrameSwitchAwaitable(self->m_frame);
    // False when the read failed or a newer one has been shown meanwhile; then the stored rows
    // stay, and just the message and the pick change.
    const bool current = !unread && self->Current(reading.Generation);
    if (current) self->m_status->SetText(reading.Status);
    std::string title;
    if (taken.Refusal)
        title = *taken.Refusal;
    else if (taken.PriorDriver && taken.Trip)
        title = Moves(taken.Trip->Seq, *taken.PriorDriver);
    // The trip was taken whatever the board's read after it met: that is said, and the board stays.
    if (unread && !taken.Refusal)
        title = Markup::NotReadAgain(title.empty() ? tripRef + " was assigned" : Unstopped(title), "board",
                                     Unreachable::Sentence(unread));
    self->Inform(taken.Refusal ? InfoBarSeverity::Error
                 : unread      ? InfoBarSeverity::Warning
                               : InfoBarSeverity::Info,
                 title);
    // Comes before Store, which would otherwise put the later trip's row in again.
    if (!taken.Refusal) self->m_asked.reset();
    if (current) self->Store(std::move(reading.Board), std::move(reading.Duty), reading.Generation);
    // After a refusal the same trip stays picked; after a take nothing is.
    self->Filter(taken.Refusal ? tripRef : std::string());
}

vt::Task<> DispatchPage::CompleteFlow(std::shared_ptr<DispatchPage> self, std::string tripRef) {
    const auto done = co_await self->m_commands->CompleteAsync(tripRef);
    std::exception_ptr unread;
    auto reading = co_await ReadAgainOrKeep(self, unread);
    co_await FrameSwitchAwaitable(self->m_frame);
    const bool current = !unread && self->Current(reading.Generation);
    if (current) self->m_status->SetText(reading.Status);
    std::string title;
    if (done.Refusal) {
        title = *done.Refusal;
    } else {
        title = tripRef + " is completed; ";
        bool first = true;
        for (const auto& box : done.Moved) {
            if (!first) title += ", ";
            first = false;
            title += box.Num + " is " + Application::Order::Label(box.Status);
        }
        title += ".";
    }
    if (unread && !done.Refusal)
        title = Markup::NotReadAgain(Unstopped(title), "board", Unreachable::Sentence(unread));
    // A completion whose board could not be read again is a warning, not a success, because the
    // rows on screen may be out of date.
    self->Inform(done.Refusal ? InfoBarSeverity::Error
                 : unread     ? InfoBarSeverity::Warning
                              : InfoBarSeverity::Success,
                 title);
    if (!done.Refusal) self->m_asked.reset();
    if (current) self->Store(std::move(reading.Board), std::move(reading.Duty), reading.Generation);
    self->Filter(done.Refusal ? tripRef : std::string());
}

std::string DispatchPage::Assigning(const BoardRow& row) {
    return "Assigning trip " + std::to_string(row.Current.Trip.Seq) + " of " + row.Order.Ref;
}

std::string DispatchPage::Moves(int32_t seq, const std::string& priorDriver) {
    return "Moves trip " + std::to_string(seq) + " from " + priorDriver + ".";
}

// Half the page within limits: a page 500 wide gives 320, one of 800 gives 400, and from 1000 on
// it is 500.
float DispatchPage::DriversWidth(float pageWidth) {
    return std::clamp(pageWidth * 0.5f, 320.0f, 500.0f);
}

void DispatchPage::Layout() {
    if (m_root) m_root->SetBounds(Bounds());
    // On a narrow window the chips keep to the page (they shrink their segments) and the drivers pane
    // gives the orders their share, instead of both running past the page's right edge.
    const float width = Bounds().Width();
    if (width > 0) {
        // The 32 is twice the 16 of the column before the chips; on a page narrower than that the
        // result is held at 0 instead of turning negative.
        m_chipRow->Columns()[1] = GridLength::Pixel(std::clamp(width - 32, 0.0f, ChipsWidth));
        // Below 500 the caption's column is fixed and the last one flexible; the other branch has
        // to set the wide columns again for when the window grows back.
        const float drivers = DriversWidth(width);
        m_body->Columns()[1] = GridLength::Pixel(drivers);
        // A narrowed drivers pane keeps its caption on one line and gives the assigning text what is left.
        if (drivers < 500)
            m_driversHead->SetColumns({GridLength::Pixel(NarrowCaptionWidth), GridLength::Pixel(90),
                                       GridLength::Star().WithMax(200)});
        else
            m_driversHead->SetColumns({GridLength::Star(), GridLength::Pixel(90), GridLength::Pixel(200)});
    }
    Panel::Layout();
}

} // namespace Vantrel::Ziverur::Presentation
