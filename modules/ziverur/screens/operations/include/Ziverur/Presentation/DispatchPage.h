#pragma once

// The dispatcher's board: one card per open order on the left, showing the order's current trip (its
// first pending one), and the drivers on duty on the right, each with the day's run sheet, the reason
// the driver may not take the picked trip and a "Take the trip" button. A search box and filter chips
// narrow the orders; an info bar reports the last assignment or completion; a status line sits at the
// foot. Which driver may take which trip, which trip may be completed and which rows pass the filter
// are the dispatch rules' answers; the page asks them before every command it sends.
//
// Drawn by hand from toolkit elements; it reads no contract file. A reload that another, later one has
// overtaken leaves the later one's rows on the board.

#include "Ziverur/Application/BoardChip.h"
#include "Ziverur/Application/BoardRow.h"
#include "Ziverur/Application/DutyRow.h"
#include "Ziverur/Application/IDispatchBoard.h"
#include "Ziverur/Application/IDispatchCommands.h"
#include "Ziverur/Presentation/StatusBoard.h"

#include "Toolkit/Controls/Button.h"
#include "Toolkit/Controls/Card.h"
#include "Toolkit/Controls/InfoBar.h"
#include "Toolkit/Controls/ScrollView.h"
#include "Toolkit/Controls/SearchBox.h"
#include "Toolkit/Controls/SegmentedControl.h"
#include "Toolkit/Core/Grid.h"
#include "Toolkit/Core/TextBlock.h"
#include "Toolkit/Views/ListView.h"

#include "vt/cancellation.h"
#include "vt/date_only.h"
#include "vt/event.h"
#include "vt/task.h"

#include <atomic>
#include <exception>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel::Markup {
class ControlRegistry;
}

namespace Vantrel::Ziverur::Presentation {

class DispatchPage : public StatusBoard {
public:
    using BoardRows = std::vector<Application::BoardRow>;
    using DutyRows = std::vector<Application::DutyRow>;

    // One driver on duty as the board draws it, built afresh on every redraw.
    class DriverCard {
    public:
        // warning: what the driver may take but should be told first (a trip whose window overlaps one
        // the driver holds); the button then reads "Take anyway". A refusal outweighs it.
        DriverCard(const Application::DutyRow& duty, std::optional<std::string> refusal, bool canTake,
                   std::optional<std::string> warning = std::nullopt);

        const Application::DutyRow& Duty() const { return m_duty; }
        const std::optional<std::string>& Refusal() const { return m_refusal; }
        const std::optional<std::string>& Warning() const { return m_warning; }
        const std::shared_ptr<Button>& TakeButton() const { return m_take; }
        float Height() const { return m_height; }
        const std::shared_ptr<Card>& Root() const { return m_root; }

    private:
        Application::DutyRow m_duty;
        std::optional<std::string> m_refusal;
        std::optional<std::string> m_warning;
        std::shared_ptr<Button> m_take;
        float m_height = 0;
        std::shared_ptr<Card> m_root;
    };

    static constexpr float InfoRowClosed = 12;
    static constexpr float InfoRowOpen = 52;
    static constexpr const char* NoBoardNotice =
        "Dispatch needs orders, trips and drivers stored; this host composes none of them.";
    static constexpr const char* NoMatchNotice = "No order matches this filter.";
    static constexpr const char* LoadingNotice = "Loading\u2026";
    static constexpr const char* NoPickText = "Pick an order on the left first";
    static constexpr const char* TakeText = "Take the trip";
    static constexpr const char* TakeAnywayText = "Take anyway";
    static constexpr const char* NotOnBoard =
        "That trip is not on the board: the board shows each open order's current trip, its first pending one.";

    // board: the dispatch data, or null when the host composes none; reads: where the board is read
    // from (null: board).
    // The board is framed with the host's control registry (none is an ArgumentNullException naming
    // "registry").
    DispatchPage(std::shared_ptr<Markup::ControlRegistry> controls,
                 std::shared_ptr<Application::IDispatchBoard> board,
                 std::shared_ptr<Application::IDispatchCommands> commands,
                 std::shared_ptr<Application::IDispatchBoard> reads = nullptr);
    ~DispatchPage() override;

    // A trip to pick at the next Show; every Show clears it. With the trip's row, a later pending trip
    // of an order on the board is shown too, as a card of its own beside the order's current one, until
    // the next reload that asks for no trip or a take or completion that goes through: a dispatcher who
    // asked for trip 2 assigns trip 2.
    const std::optional<std::string>& FocusTrip() const { return m_focusTrip; }
    void SetFocusTrip(std::optional<std::string> value, std::optional<Application::TripRow> row = std::nullopt);
    // The card of a later trip asked for, while the board shows it.
    const std::optional<Application::BoardRow>& AskedRow() const { return m_asked; }

    // Reads today, the board and the drivers on duty, then shows them.
    vt::Task<> RequeryAsync(vt::CancellationToken token = {}) override;
    // Stores both lists and refilters, keeping the focus trip or else the current pick.
    void Show(BoardRows board, DutyRows duty);

    // The picked order, or null.
    const Application::BoardRow* Pick() const;
    // The selected chip (All when none).
    Application::BoardChip Chip() const;

    // Refills the order list with the rows that pass the chip and the search, picking the row whose
    // current trip is keep (none: the current pick's).
    void Filter(std::optional<std::string> keep = std::nullopt);
    void Picked();
    void DrawDrivers(const Application::BoardRow* pick);
    std::shared_ptr<UiElement> OrderCard(const Application::BoardRow& row) const;
    static std::shared_ptr<TextBlock> Caption(const std::string& text);

    // Gives the picked trip to the driver (none: takes it from its driver). A refusal of the rules is
    // shown in the info bar and nothing is sent.
    void Take(std::optional<std::string> driverId);
    // Completes the picked trip, once the rules allow it.
    void CompletePicked();

    static std::string Assigning(const Application::BoardRow& row);
    static std::string Moves(int32_t seq, const std::string& priorDriver);

    // ---- what the board shows ----
    vt::DateOnly Today() const { return m_today; }
    const BoardRows& Board() const { return m_board; }
    const DutyRows& Duty() const { return m_duty; }
    const std::vector<DriverCard>& Cards() const { return m_cards; }
    const std::shared_ptr<SearchBox>& Search() const { return m_search; }
    const std::shared_ptr<SegmentedControl>& Chips() const { return m_chips; }
    const std::shared_ptr<ListView>& Orders() const { return m_list; }
    const std::shared_ptr<InfoBar>& Info() const { return m_info; }
    float InfoRowHeight() const;
    const std::shared_ptr<TextBlock>& Notice() const { return m_notice; }
    const std::shared_ptr<TextBlock>& OrdersCaption() const { return m_ordersCaption; }
    const std::shared_ptr<TextBlock>& DriversCaption() const { return m_driversCaption; }
    const std::shared_ptr<TextBlock>& AssigningText() const { return m_assigning; }
    const std::shared_ptr<TextBlock>& StatusText() const { return m_status; }
    const std::shared_ptr<Button>& UnassignButton() const { return m_unassign; }
    const std::shared_ptr<Button>& CompleteButton() const { return m_complete; }
    const std::shared_ptr<Grid>& DriversGrid() const { return m_drivers; }

    // The drivers pane's width on a page of this width: its full 500 px on a page of 1000 px or more,
    // half of a narrower one (never under 320 px), so the order cards keep room for their columns.
    static float DriversWidth(float pageWidth);
    static constexpr float ChipsWidth = 880;
    // Room enough for "DRIVERS ON DUTY" on one line.
    static constexpr float NarrowCaptionWidth = 120;

    void Layout() override;

private:
    struct Reading;
    static vt::Task<> Requery(std::shared_ptr<DispatchPage> self, vt::CancellationToken token);
    static vt::Task<> TakeFlow(std::shared_ptr<DispatchPage> self, std::string tripRef,
                               std::optional<std::string> driverId);
    static vt::Task<> CompleteFlow(std::shared_ptr<DispatchPage> self, std::string tripRef);
    // Reads the board, the drivers and the status again after a command.
    static vt::Task<Reading> ReadAgain(std::shared_ptr<DispatchPage> self, uint64_t generation);
    // The read after a take or a completion; a failure of it lands in failure (the caller's, awaited at
    // once) and the reading is empty, so that what was done is still said.
    static vt::Task<Reading> ReadAgainOrKeep(std::shared_ptr<DispatchPage> self, std::exception_ptr& failure);
    // The sentence without its closing full stop, to go on with.
    static std::string Unstopped(std::string sentence);

    void Start(vt::Task<> task);
    // Shows a message in the info bar (empty: closed) and sizes the info row to it.
    void Inform(InfoBarSeverity severity, const std::string& title);
    // Whether rows read under this generation may still replace the shown ones.
    bool Current(uint64_t generation) const { return generation > m_shownGeneration; }
    void Store(BoardRows board, DutyRows duty, uint64_t generation);
    void Build();

    std::shared_ptr<Markup::ControlRegistry> m_controls;
    std::shared_ptr<Application::IDispatchBoard> m_boardPort;
    std::shared_ptr<Application::IDispatchCommands> m_commands;
    std::shared_ptr<Application::IDispatchBoard> m_reads;
    std::optional<std::string> m_focusTrip;
    std::optional<Application::TripRow> m_focusRow;
    std::optional<Application::BoardRow> m_asked;

    vt::DateOnly m_today;
    BoardRows m_board;
    DutyRows m_duty;
    // The board's rows boxed once per Show; the list holds those that pass the filter.
    std::vector<ViewItem> m_items;
    bool m_clicked = false;
    std::vector<DriverCard> m_cards;
    // Grows with every Store; the driver cards are drawn for one store, pick and day and stay while
    // those do (a search or a chip that keeps the pick changes no card).
    uint64_t m_stored = 0;
    struct CardsDrawn {
        uint64_t Stored = 0;
        const Application::BoardRow* Pick = nullptr;
        vt::DateOnly Today;
        bool operator==(const CardsDrawn&) const = default;
    };
    std::optional<CardsDrawn> m_cardsDrawn;
    // Each read of the board takes the next number; rows are shown only over older ones.
    // (Taken on whichever thread the read starts on.)
    std::atomic<uint64_t> m_nextGeneration{0};
    uint64_t m_shownGeneration = 0;
    // Set while the page moves its own chips, search or pick: their events change nothing then.
    int32_t m_quiet = 0;

    std::shared_ptr<UiElement> m_root;
    std::shared_ptr<Grid> m_boardGrid;
    std::shared_ptr<SearchBox> m_search;
    std::shared_ptr<SegmentedControl> m_chips;
    std::shared_ptr<Grid> m_chipRow;
    std::shared_ptr<Grid> m_body;
    std::shared_ptr<Grid> m_driversHead;
    std::shared_ptr<TextBlock> m_driversCaption;
    std::shared_ptr<InfoBar> m_info;
    std::shared_ptr<TextBlock> m_ordersCaption;
    std::shared_ptr<Grid> m_ordersPane;
    std::shared_ptr<Button> m_complete;
    std::shared_ptr<ListView> m_list;
    std::shared_ptr<TextBlock> m_notice;
    std::shared_ptr<Button> m_unassign;
    std::shared_ptr<TextBlock> m_assigning;
    std::shared_ptr<ScrollView> m_scroll;
    std::shared_ptr<Grid> m_drivers;
    std::shared_ptr<TextBlock> m_status;
    std::vector<vt::EventToken> m_tokens;
};

} // namespace Vantrel::Ziverur::Presentation
