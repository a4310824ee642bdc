/*
 * Shows the operations board: a summary line, an alert, four exception cards, the trips without a
 * driver and the unbilled charges. The constructor builds the controls once, and Show later writes
 * a snapshot into them without rebuilding. RequeryAsync reads a new snapshot, returns to the frame
 * and shows it, or puts a sentence in place of figures never read. Layout then settles what
 * depends on width: the card columns, the row heights and the shortened trip lines. The cards and
 * bars are found by their titles and labels, so those strings act as keys.
 */
#include "Ziverur/Presentation/ZiverurHomePage.h"

#include "Markup/PatternDocument.h"
#include "Markup/PatternFrameV2.h"
#include "Ziverur/Presentation/PageHelpers.h"

#include "Toolkit/Controls/IconGlyphNames.h"
#include "Toolkit/Controls/PageHost.h"
#include "Toolkit/Controls/ScrollView.h"
#include "Toolkit/Core/FrameSwitchAwaitable.h"
#include "Toolkit/Core/LabelOf.h"
#include "Toolkit/Core/StackPanel.h"
#include "Toolkit/Core/TextElide.h"
#include "Toolkit/Core/TextOf.h"
#include "Toolkit/Core/Theme.h"

#include "vt/culture.h"
#include "vt/exception.h"
#include "vt/format.h"
#include "vt/text.h"

#include <algorithm>
#include <cmath>

namespace Vantrel::Ziverur::Presentation {

using Application::OperationsSnapshot;

namespace {

constexpr float Spacing8 = 8;
// Size and line spacing of the card notes; ContentHeight multiplies the two, so one line takes
// 11.5 * 1.45, about 16.7.
constexpr float NoteSize = 11.5f;
constexpr float NoteLineSpacing = 1.45f;
// Three bars of 34 each (12 + 4 + 6 + 12) and the button's row of 28, 130 in all. BuildUnbilled
// lays out those same rows, so a change there belongs here too.
constexpr float UnbilledContentHeight = 3 * 34 + 28;
// The trips card: each trip two lines (route, then leg and unit), rows apart by a gap, inside padding.
constexpr float TripRowHeight = 32;
constexpr float TripRowGap = 4;
constexpr float TripCardPadding = 12;
constexpr float CaptionHeight = 14;
// Between n rows lie n - 1 gaps: four trips would need 4 * 32 + 3 * 4 + 2 * 12 = 164.
constexpr float TripCardHeight = ZiverurHomePage::ShownTrips * TripRowHeight +
                                 (ZiverurHomePage::ShownTrips - 1) * TripRowGap + 2 * TripCardPadding;

// An absent figure reads as the dash, which keeps it apart from a counted 0.
std::string FigureText(const std::optional<int32_t>& value) { return value ? Count(*value) : std::string(Dash); }
// The word a figure is counted in: the singular for exactly one.
std::string Unit(const std::optional<int32_t>& value, const char* one, const char* many) {
    // An empty optional is not equal to 1, so an absent figure takes the plural.
    return value == 1 ? one : many;
}

std::shared_ptr<Label> Caption(const std::string& text) {
    auto caption = LabelOf(TextRole::Overline, vt::text::ToUpperInvariant(text));
    caption->SetTracking(0.6f);
    return caption;
}

std::shared_ptr<Button> BoardButton(const std::string& text, const char* glyph) {
    auto button = std::make_shared<Button>(text);
    button->SetVariant(ButtonVariant::Secondary);
    // A glyph name that does not parse leaves the button without an icon instead of failing the
    // page.
    button->SetGlyph(IconGlyphNames::TryParse(glyph).value_or(IconGlyph::None));
    button->SetAutoSize(true);
    return button;
}

// The tone of each card while its count is above 0.
Gfx::Color ToneOf(const std::string& title, const ThemeData& theme) {
    // Matched on the title's exact text; a renamed card would silently fall through to the warning
    // tone.
    if (title == "Container numbers missing") return theme.Colors.Accent;
    if (title == "Unrated charge lines") return theme.Colors.StatusMismatch;
    return theme.Colors.StatusWarnText;
}

} // namespace

// The order here is the order in the grid. Show looks the cards up by these same strings, and a
// title missing here would make its lookup insert a null card and then use it.
const std::vector<std::string>& ZiverurHomePage::CardTitles() {
    static const std::vector<std::string> titles = {"Trips without a driver", "Container numbers missing",
                                                    "Unrated charge lines", "Chassis off-hire due"};
    return titles;
}

// Show pairs these labels with its amounts by position, so both orders must change together.
const std::vector<std::string>& ZiverurHomePage::BarLabels() {
    static const std::vector<std::string> labels = {"On quotes", "On bookings", "On orders"};
    return labels;
}

// ---- the exception card ---------------------------------------------------------------------------

ZiverurHomePage::ExceptionCard::ExceptionCard(std::string title) : m_title(std::move(title)) {
    auto grid = std::make_shared<Grid>();
    grid->SetRowSpacing(Spacing8);
    grid->SetColumnSpacing(Spacing8);
    grid->SetColumns({GridLength::Pixel(8), GridLength::Star()});
    // ContentHeight adds up these fixed rows of 16 and 24, so the numbers must agree.
    grid->SetRows({GridLength::Pixel(16), GridLength::Pixel(24), GridLength::Star()});

    auto dotCell = std::make_shared<Grid>();
    dotCell->SetColumnSpacing(0);
    dotCell->SetRowSpacing(0);
    dotCell->SetColumns({GridLength::Pixel(8)});
    // The equal star rows centre the dot: 4 above and 4 below in the 16-high heading row.
    dotCell->SetRows({GridLength::Star(), GridLength::Pixel(8), GridLength::Star()});
    m_dot = std::make_shared<Ellipse>();
    m_dot->SetStroke(std::nullopt);
    dotCell->Add(m_dot, 1, 0);
    grid->Add(dotCell, 0, 0);

    auto heading = LabelOf(TextRole::CardTitle, m_title);
    grid->Add(heading, 0, 1);

    auto figureRow = std::make_shared<StackPanel>();
    figureRow->SetOrientation(Orientation::Horizontal);
    figureRow->SetSpacing(Spacing8);
    m_figure = LabelOf(TextRole::Figure);
    m_unit = LabelOf(TextRole::Detail);
    for (const auto& label : {m_figure, m_unit}) {
        label->SetAutoSize(true);
        // Aligned to the bottom, so the small unit sits at the foot of the large figure and not at
        // its middle.
        label->SetVerticalAlignment(Alignment::End);
        figureRow->Children().Add(label);
    }
    grid->Add(figureRow, 1, 0, 1, 2);

    m_note = TextOf({}, NoteSize);
    m_note->SetLineSpacing(NoteLineSpacing);
    grid->Add(m_note, 2, 0, 1, 2);
    Children().Add(grid);
}

Gfx::Color ZiverurHomePage::ExceptionCard::Tone() const { return ToneOf(m_title, Theme()); }

// The height the card needs once its note has wrapped, never less than CardHeight. A note of two
// lines gives 33.35, plus 56 for the fixed rows and gaps, plus the padding twice. A note not yet
// wrapped counts as one line.
float ZiverurHomePage::ExceptionCard::ContentHeight() const {
    const auto lines = std::max<size_t>(1, m_note->Lines().size());
    const float note = NoteSize * NoteLineSpacing * static_cast<float>(lines);
    return std::max(CardHeight, note + 2 * Padding() + 16 + 24 + 2 * Spacing8);
}

// Without a value the card shows the dash, no unit and the absent sentence. A value of 0 keeps its
// unit and note but has the muted dot, as there is nothing to act on.
void ZiverurHomePage::ExceptionCard::Fill(std::optional<int32_t> value, const std::string& unit,
                                          const std::string& absent, const std::string& note) {
    m_dot->SetFill(value && *value > 0 ? Tone() : Theme().Colors.TextMuted);
    m_figure->SetText(FigureText(value));
    m_unit->SetText(value ? unit : std::string());
    m_note->SetText(value ? note : absent);
}

// ---- the page ---------------------------------------------------------------------------------------

ZiverurHomePage::ZiverurHomePage(std::shared_ptr<Markup::ControlRegistry> controls,
                                 std::shared_ptr<Application::IOperationsQueries> operations)
    : m_operations(std::move(operations)) {
    const auto pattern = Markup::PatternLibrary::LoadPattern("page");
    m_pattern = Markup::PatternFrameV2::Build(&pattern, controls.get());
    // BuildBoard creates the labels, cards and bars that Show writes to, so it has to run before
    // the first snapshot is shown below.
    if (auto slot = m_pattern->Slot("content")) slot->SetContent(BuildBoard());
    Children().Add(m_pattern->Root());
    // With a port the board waits for the first reload. Without one no reload will fill it, so the
    // empty snapshot is shown with the sentences about stores that are not composed.
    if (m_operations) {
        ShowWithout("Loading\u2026");
    } else {
        OperationsSnapshot empty;
        // The summary line prints this day even when there are no figures.
        empty.Today = vt::DateOnly::FromDateTime(vt::DateTime::Now());
        Show(&empty);
    }
}

// Show comes first because it also writes the cards and the trips text; the sentence then replaces
// those. The other way round, Show would overwrite the sentence.
void ZiverurHomePage::ShowWithout(const std::string& sentence) {
    OperationsSnapshot empty;
    empty.Today = vt::DateOnly::FromDateTime(vt::DateTime::Now());
    Show(&empty);
    for (const auto& [title, card] : m_cards)
        card->Fill(std::nullopt, {}, sentence, {});
    m_tripsEmpty->SetText(sentence);
}

ZiverurHomePage::~ZiverurHomePage() {
    // The click handlers capture the page by raw pointer, while the buttons are shared and may
    // outlive it; removing them keeps a late click from reaching a destroyed page.
    m_openDispatch->Clicked.Remove(m_dispatchToken);
    m_generate->Clicked.Remove(m_generateToken);
}

std::shared_ptr<UiElement> ZiverurHomePage::BuildBoard() {
    auto board = std::make_shared<Grid>();
    board->SetColumnSpacing(0);
    board->SetRowSpacing(0);
    board->SetColumns({GridLength::Star()});
    // The header row is exactly its content: padding 2 * 16, rows 22 and 18, their spacing of 4,
    // and the one-pixel rule make 77.
    board->SetRows({GridLength::Pixel(77), GridLength::Star(), GridLength::Pixel(26)});

    // The header: title, summary line and the way to the dispatch board.
    auto header = std::make_shared<Grid>();
    header->SetPadding(16);
    header->SetColumnSpacing(12);
    header->SetRowSpacing(4);
    header->SetColumns({GridLength::Star(), GridLength::Pixel(150)});
    header->SetRows({GridLength::Pixel(22), GridLength::Pixel(18)});
    auto title = LabelOf(TextRole::PageTitle, "Operations");
    header->Add(title, 0, 0);
    m_summary = LabelOf(TextRole::Body);
    header->Add(m_summary, 1, 0);
    m_openDispatch = BoardButton("Open dispatch", "alt_route");
    // The page just announces the destination by name; whoever listens does the navigating.
    m_dispatchToken = m_openDispatch->Clicked.Add([this] { NavigateRequested.Raise(std::string("Dispatch")); });
    header->Add(m_openDispatch, 0, 1, 2, 1);
    std::shared_ptr<Separator> rule;
    board->Add(HeaderRule::Under(header, rule), 0);

    // The body: alert, exception cards, trips needing a driver and the unbilled charges.
    m_body = std::make_shared<Grid>();
    m_body->SetPadding(16);
    m_body->SetRowSpacing(Spacing8);
    m_body->SetAutoSize(true);
    m_body->SetColumns({GridLength::Star()});
    // The last row holds the captions over the trips card and the charges beside it, and the whole card.
    m_body->SetRows({GridLength::Pixel(0), GridLength::Pixel(CaptionHeight), GridLength::Pixel(112),
                     GridLength::Pixel(8), GridLength::Pixel(CaptionHeight + Spacing8 + TripCardHeight)});
    m_alert = std::make_shared<InfoBar>();
    m_alert->SetSeverity(InfoBarSeverity::Error);
    m_alert->SetWrapMessage(true);
    m_alert->SetIsClosable(false);
    m_alert->SetIsOpen(false);
    // ShowAlert opens and closes this row by its index 0, so the alert has to stay first.
    m_body->Add(m_alert, 0);
    m_body->Add(Caption("Exceptions"), 1);

    m_cardGrid = std::make_shared<Grid>();
    m_cardGrid->SetRowSpacing(CardGap);
    m_cardGrid->SetColumnSpacing(CardGap);
    // The cards are made here but get their places in LayoutCards, once the width is known.
    for (const auto& title : CardTitles()) m_cards[title] = std::make_shared<ExceptionCard>(title);
    // SizeCardRows rewrites the height of row 2 by index to fit the cards.
    m_body->Add(m_cardGrid, 2);

    auto lower = std::make_shared<Grid>();
    lower->SetColumnSpacing(12);
    lower->SetRowSpacing(Spacing8);
    lower->SetColumns({GridLength::Star(1.4f), GridLength::Star(1)});
    lower->SetRows({GridLength::Pixel(CaptionHeight), GridLength::Star()});
    lower->Add(Caption("Trips needing a driver"), 0, 0);
    lower->Add(Caption("Unbilled charges"), 0, 1);
    lower->Add(BuildTripList(), 1, 0);
    lower->Add(BuildUnbilled(), 1, 1);
    m_body->Add(lower, 4);

    auto scroll = std::make_shared<ScrollView>();
    scroll->SetContent(m_body);
    board->Add(scroll, 1);

    auto footer = std::make_shared<Grid>();
    footer->SetPadding(4);
    footer->SetColumns({GridLength::Pixel(12), GridLength::Star()});
    footer->SetRows({GridLength::Star()});
    m_status = LabelOf(TextRole::Detail);
    footer->Add(m_status, 0, 1);
    board->Add(footer, 2);
    return board;
}

std::shared_ptr<UiElement> ZiverurHomePage::BuildTripList() {
    auto card = std::make_shared<Card>();
    card->SetPadding(TripCardPadding);
    auto list = std::make_shared<Grid>();
    list->SetColumnSpacing(10);
    list->SetRowSpacing(TripRowGap);
    list->SetColumns({GridLength::Pixel(96), GridLength::Star(), GridLength::Pixel(90)});
    list->SetRows(std::vector<GridLength>(ShownTrips, GridLength::Pixel(TripRowHeight)));
    // The rows are made once for the fixed number of trips; Show fills or blanks them, so a new
    // snapshot does not change the element tree.
    for (int32_t i = 0; i < ShownTrips; ++i) {
        auto& row = m_trips[static_cast<size_t>(i)];
        row.Order = TextOf({}, 12);
        row.Route = TextOf({}, 11.5f);
        row.Window = TextOf({}, 12);
        row.Window->SetTextAlignment(Alignment::End);
        list->Add(row.Order, i, 0);
        list->Add(row.Route, i, 1);
        list->Add(row.Window, i, 2);
    }
    m_tripsEmpty = TextOf({}, 12);
    // Shares the first row with a trip across all three columns. The two do not collide, because
    // Show gives this text just when there are no trips.
    list->Add(m_tripsEmpty, 0, 0, 1, 3);
    card->Children().Add(list);
    return card;
}

std::shared_ptr<UiElement> ZiverurHomePage::BuildUnbilled() {
    auto panel = std::make_shared<Grid>();
    panel->SetColumnSpacing(0);
    panel->SetRowSpacing(0);
    panel->SetColumns({GridLength::Star()});
    panel->SetRows({GridLength::Pixel(UnbilledContentHeight + 2 * 14), GridLength::Star()});
    auto card = std::make_shared<Card>();
    auto bars = std::make_shared<Grid>();
    bars->SetRowSpacing(0);
    bars->SetColumnSpacing(Spacing8);
    bars->SetColumns({GridLength::Star(), GridLength::Pixel(110)});
    std::vector<GridLength> rows;
    int32_t row = 0;
    for (const auto& label : BarLabels()) {
        // Each bar uses four grid rows: name, gap, bar, gap. The bar is therefore at row + 2 and
        // the next name 4 further on, which puts the names at 0, 4 and 8 and the button at 12.
        rows.insert(rows.end(), {GridLength::Pixel(12), GridLength::Pixel(4), GridLength::Pixel(6), GridLength::Pixel(12)});
        auto name = LabelOf(TextRole::Body, label);
        bars->Add(name, row, 0);
        BarRow bar;
        bar.Amount = LabelOf(TextRole::Body);
        bar.Amount->SetHorizontalAlignment(Alignment::End);
        bar.Amount->SetAutoSize(true);
        bars->Add(bar.Amount, row, 1);
        bar.Bar = std::make_shared<ProgressBar>();
        bar.Bar->SetMinimum(0);
        bar.Bar->SetMaximum(100);
        bar.Bar->SetIsHitTestVisible(false);
        bars->Add(bar.Bar, row + 2, 0, 1, 2);
        // The map keeps a copy of the struct, but its pointers lead to the same controls that were
        // added to the grid.
        m_bars[label] = bar;
        row += 4;
    }
    rows.push_back(GridLength::Pixel(28));
    bars->SetRows(std::move(rows));
    m_generate = BoardButton("Generate an invoice", "output");
    m_generateToken = m_generate->Clicked.Add([this] { NavigateRequested.Raise(std::string("Billing")); });
    bars->Add(m_generate, row, 0, 1, 2);
    card->Children().Add(bars);
    panel->Add(card, 0);
    return panel;
}

// ---- showing a snapshot -----------------------------------------------------------------------------

void ZiverurHomePage::Show(const OperationsSnapshot* snapshot) {
    if (!snapshot) throw vt::ArgumentNullException("snapshot");
    // The page keeps its own copy, so the caller's snapshot need not outlive this call; the rest
    // of the method reads from that copy.
    m_shown = *snapshot;
    const auto& s = *m_shown;
    const auto& invariant = vt::CultureInfo::InvariantCulture();

    m_summary->SetText(vt::ToString(s.Today, "ddd d MMM yyyy", invariant) + " \u00B7 " + FigureText(s.OrdersOnBoard) + " " +
                       Unit(s.OrdersOnBoard, "order", "orders") + " on the board \u00B7 " +
                       FigureText(s.TripsWithoutDriver) + " " +
                       Unit(s.TripsWithoutDriver, "current trip", "current trips") + " without a driver");

    m_cards["Trips without a driver"]->Fill(
        s.TripsWithoutDriver, Unit(s.TripsWithoutDriver, "current trip", "current trips"), "No trip store is composed, so there is no board to count.",
        "The current trip is the first pending leg \u2014 the one the board shows against its order");

    // Runs over the page's rows, not the snapshot's trips: surplus trips are not shown, and rows
    // without a trip are blanked so that nothing of the previous snapshot remains.
    for (size_t i = 0; i < m_trips.size(); ++i) {
        auto& row = m_trips[i];
        const bool present = !s.NeedingDriver.IsNull() && i < s.NeedingDriver.size();
        // Forgets the width last fitted. Otherwise FitTripLines would skip the new text whenever
        // the column's width had not changed.
        row.FittedWidth = -1;
        if (!present) {
            row.Order->SetText({});
            row.RouteLine.clear();
            row.LegLine.clear();
            row.Route->SetText({});
            row.Window->SetText({});
            continue;
        }
        const auto& trip = s.NeedingDriver[i];
        row.Order->SetText(trip.OrderRef);
        // The full lines are kept beside the control, so that a wider column can bring back text
        // that was cut for a narrow one.
        row.RouteLine = trip.Route;
        row.LegLine = trip.Leg + " \u00B7 " + trip.Container;
        row.Route->SetText(row.RouteLine + "\n" + row.LegLine);
        row.Window->SetText(trip.Window);
    }
    // A null list means there is no store to ask, an empty one that every trip is covered, and the
    // two get different sentences.
    m_tripsEmpty->SetText(s.NeedingDriver.IsNull()  ? "No trip store is composed, so there is no board to count."
                          : s.NeedingDriver.empty() ? "Every current trip has a driver."
                                                    : "");

    m_cards["Container numbers missing"]->Fill(s.ContainerNumbersMissing,
                                               Unit(s.ContainerNumbersMissing, "booking line", "booking lines"),
                                               "No booking store is composed.",
                                               "A booking cannot gate out a container without its number");
    m_cards["Unrated charge lines"]->Fill(s.UnratedChargeLines, Unit(s.UnratedChargeLines, "line", "lines"), "No charge store is composed.",
                                          "No active tariff matched. The line stays enterable and never blocks");
    m_cards["Chassis off-hire due"]->Fill(s.ChassisOffHireDue, Unit(s.ChassisOffHireDue, "unit", "units"),
                                          "No equipment store is composed, so no chassis is counted.",
                                          "Rental keeps accruing until they go back");

    ShowAlert(s);

    // One scale for all three bars, so their lengths can be compared. With a scale of 200, amounts
    // of 200 and 50 give 100 and 25, and an absent amount gives 0.
    const vt::Decimal scale = s.UnbilledScale();
    const std::optional<vt::Decimal>* amounts[] = {&s.UnbilledOnQuotes, &s.UnbilledOnBookings, &s.UnbilledOnOrders};
    for (size_t i = 0; i < BarLabels().size(); ++i) {
        auto& bar = m_bars[BarLabels()[i]];
        const auto& amount = *amounts[i];
        bar.Amount->SetText(amount ? Money(*amount) : std::string(Dash));
        double value = 0;
        // A scale of zero leaves the bar at 0 and avoids the division. A negative amount also
        // draws as 0, though its text keeps the sign.
        if (amount && scale > vt::Decimal()) value = std::max(amount->ToDouble(), 0.0) / scale.ToDouble() * 100;
        bar.Bar->SetValue(static_cast<float>(value));
    }
    RequestFrame();
}

void ZiverurHomePage::ShowAlert(const OperationsSnapshot& s) {
    // Counts that are absent are treated as 0, so on their own they do not open the alert.
    const int32_t late = s.AtOrPastLastFreeDay.value_or(0);
    const int32_t held = s.Held.value_or(0);
    const bool open = late > 0 || held > 0;
    m_alert->SetIsOpen(open);
    // The row closes together with the alert; at a fixed 56 it would leave a blank band above the
    // cards.
    m_body->Rows()[0] = GridLength::Pixel(open ? 56.0f : 0.0f);
    m_alert->SetTitle(std::to_string(late) + " " + (late == 1 ? "container is" : "containers are") +
                      " at or past their last free day");
    // Holds take precedence in the message. With 1 late and 2 held, the title reads "1 container
    // is at or past their last free day" and the message speaks of the 2 on hold.
    m_alert->SetMessage(held != 0 ? std::to_string(held) + " " + (held == 1 ? "is" : "are") +
                                        " on a customs hold and cannot be appointed until the hold clears."
                                  : std::string("Per diem is raised against the line once free time runs out."));
}

// ---- layout ----------------------------------------------------------------------------------------

int32_t ZiverurHomePage::ColumnsFor(float width) {
    // Since n cards need n - 1 gaps, one gap is added to the width before dividing. With a minimum
    // of 200 and a gap of 12, a width of 640 gives 652 / 212, so 3 columns. The clamp keeps one
    // column on very narrow pages and no more columns than cards.
    const auto n = static_cast<int32_t>(std::floor((width + CardGap) / (CardGap + CardMinWidth)));
    return std::clamp<int32_t>(n, 1, static_cast<int32_t>(CardTitles().size()));
}

// Places the cards anew just when the number of columns changes, and tells Layout whether it did.
bool ZiverurHomePage::LayoutCards(float width) {
    const int32_t n = ColumnsFor(width);
    if (n == m_cardColumns) return false;
    m_cardColumns = n;
    const auto count = static_cast<int32_t>(CardTitles().size());
    // Rounded up: four cards in three columns need two rows, the last holding a single card.
    const int32_t rows = (count + n - 1) / n;
    m_cardGrid->SetColumns(std::vector<GridLength>(static_cast<size_t>(n), GridLength::Star()));
    m_cardGrid->SetRows(std::vector<GridLength>(static_cast<size_t>(rows), GridLength::Pixel(CardHeight)));
    for (int32_t i = 0; i < count; ++i)
        m_cardGrid->Add(m_cards[CardTitles()[static_cast<size_t>(i)]], i / n, i % n);
    return true;
}

bool ZiverurHomePage::SizeCardRows() {
    // Until LayoutCards has chosen a column count there are no card rows to measure.
    if (m_cardColumns == 0 || m_body->Rows().size() < 3) return false;
    bool changed = false;
    auto& rows = m_cardGrid->Rows();
    float total = 0;
    for (size_t r = 0; r < rows.size(); ++r) {
        float tallest = 0;
        for (size_t c = 0; c < static_cast<size_t>(m_cardColumns); ++c) {
            const size_t i = r * static_cast<size_t>(m_cardColumns) + c;
            // The last row may have fewer cards than columns, so the index is checked first.
            if (i < CardTitles().size()) tallest = std::max(tallest, m_cards[CardTitles()[i]]->ContentHeight());
        }
        // Differences up to half a pixel are ignored, so that rounding does not count as a change
        // and cost a second layout pass.
        if (std::abs(rows[r].Value - tallest) > 0.5f) {
            rows[r] = GridLength::Pixel(tallest);
            changed = true;
        }
        total += rows[r].Value;
    }
    const float height = static_cast<float>(rows.size() - 1) * CardGap + total;
    if (std::abs(m_body->Rows()[2].Value - height) > 0.5f) {
        m_body->Rows()[2] = GridLength::Pixel(height);
        changed = true;
    }
    return changed;
}

// Shortens each trip's two lines to the width the first layout pass gave them and reports whether
// a text changed. Rows without a trip, without a width yet or already fitted to this width are
// skipped.
bool ZiverurHomePage::FitTripLines() {
    bool changed = false;
    for (auto& row : m_trips) {
        const float width = row.Route->Bounds().Width();
        if (row.RouteLine.empty() || width <= 0 || width == row.FittedWidth) continue;
        row.FittedWidth = width;
        const auto font = row.Route->Theme().Typography.Font(row.Route->FontSize());
        const auto fit = [&](const std::string& line) {
            return TextElide::Fit(line, font, width).value_or("");
        };
        // Each line is cut separately, so a long route does not shorten the leg and container
        // below it. The cut starts from the full lines, not from the text on show.
        auto text = fit(row.RouteLine) + "\n" + fit(row.LegLine);
        if (text == row.Route->Text()) continue;
        row.Route->SetText(std::move(text));
        changed = true;
    }
    return changed;
}

// Column count, wrapped note heights and line widths are known only after a first pass. If one of
// them changes something, a second pass applies it; there is no third, so a layout cannot loop.
void ZiverurHomePage::Layout() {
    const auto& root = m_pattern->Root();
    root->Place(Bounds());
    Panel::Layout();
    const bool columns = LayoutCards(m_cardGrid->Bounds().Width());
    const bool rows = SizeCardRows();
    const bool trips = FitTripLines();
    if (columns || rows || trips) {
        root->Place(Bounds());
        Panel::Layout();
    }
}

// ---- reload -----------------------------------------------------------------------------------------

vt::Task<> ZiverurHomePage::RequeryAsync(vt::CancellationToken cancellation) {
    // Passes a shared pointer to the static coroutine, which keeps the page alive until the reload
    // has finished.
    return Requery(SelfAs<ZiverurHomePage>(), std::move(cancellation));
}

vt::Task<> ZiverurHomePage::Requery(std::shared_ptr<ZiverurHomePage> self, vt::CancellationToken cancellation) {
    // Without a port the reload ends at once and the board stays as the constructor left it.
    if (!self->m_operations) co_return;
    std::optional<OperationsSnapshot> snapshot;
    std::string status;
    ReadFault fault;
    try {
        snapshot = co_await self->m_operations->SnapshotAsync(cancellation);
        status = co_await self->ReadStatusAsync();
    } catch (...) {
        // The fault is stored because co_await is not allowed inside a catch block, and the switch
        // to the frame has to come before the page is touched. Exceptions that Caught does not
        // take leave the coroutine here.
        fault = ReadFault::Caught();
    }
    // The reads may finish on another thread; everything after this line changes controls.
    co_await FrameSwitchAwaitable(self->m_frame);
    // The reload fails with its exception; a board never read says why in place of its figures.
    fault.Rethrow([&](const std::string& why) {
        // A board that was read before keeps its last figures when a later reload fails.
        if (self->m_read) return;
        self->ShowWithout(why);
        self->RequestFrame();
    });
    // An unreachable install does not fail the reload: the status line says why, and the coroutine
    // ends normally.
    if (fault.Unreached) {
        const auto why = Unreachable::Sentence(fault.Unreached);
        if (!self->m_read) self->ShowWithout(why);
        self->m_status->SetText(why);
        self->RequestFrame();
        co_return;
    }
    self->m_status->SetText(status);
    self->m_read = true;
    // The snapshot holds a value here, since a failed read has already left by one of the paths
    // above.
    self->Show(&*snapshot);
}

} // namespace Vantrel::Ziverur::Presentation
