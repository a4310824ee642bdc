#pragma once

// The day's terminal appointments: a matrix of terminals × windows, each cell open (a "Request here"
// button), or holding an appointment with its buttons (confirm or cancel a requested one, move a
// confirmed one), and beside it the containers that still need a window. The user picks a container,
// then an open window. The install decides what is allowed; its refusal shows in the info bar over
// the board, where the user acted.
//
// Reloads are not serialised: each one takes a ticket when it starts, and a board that arrives after
// the board of a later ticket was shown is dropped, so a slow reload never overwrites a newer one.

#include "Ziverur/Application/AppointmentBoard.h"
#include "Ziverur/Application/IAppointmentBoard.h"
#include "Ziverur/Application/IAppointmentCommands.h"
#include "Ziverur/Presentation/StatusBoard.h"

#include "Toolkit/Controls/Button.h"
#include "Toolkit/Controls/Card.h"
#include "Toolkit/Controls/InfoBar.h"
#include "Toolkit/Controls/ScrollView.h"
#include "Toolkit/Core/Grid.h"
#include "Toolkit/Core/Label.h"
#include "Toolkit/Core/TextBlock.h"
#include "Toolkit/Views/ListView.h"

#include "vt/cancellation.h"
#include "vt/date_only.h"
#include "vt/event.h"
#include "vt/task.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include <utility>

namespace Vantrel::Markup {
class PatternFrameV2;
}

namespace Vantrel::Markup {
class ControlRegistry;
}

namespace Vantrel::Ziverur::Presentation {

// What one offered window of the matrix holds; members that do not apply are null.
struct AppointmentCell {
    // The appointment in the cell; none for an open window.
    std::optional<Application::Appointment> Filled;
    std::shared_ptr<Button> Request;
    std::shared_ptr<Button> Confirm;
    std::shared_ptr<Button> Cancel;
    std::shared_ptr<Button> Move;
    // The missed text, when the appointment missed its window.
    std::shared_ptr<Label> Missed;
    std::shared_ptr<Label> Number;
    std::shared_ptr<Label> Note;
    std::shared_ptr<Label> Reference;

    friend bool operator==(const AppointmentCell&, const AppointmentCell&) = default;
};

// A terminal's name in the matrix's name column: on one line where it fits, else wrapped at a space
// onto two lines centred on its row. Only a name that two lines of the column cannot hold is cut with
// an ellipsis, and then the whole name shows on hover.
class TerminalNameLabel final : public Label {
public:
    explicit TerminalNameLabel(std::string name);
    // The lines drawn at the label's width.
    std::vector<std::string> Lines() const;
    static std::vector<std::string> LinesOf(const std::string& name, float width, const Gfx::Font& font);
    // The narrowest width that shows the name whole on at most two lines.
    static float NeededWidth(std::string_view name, const Gfx::Font& font);
    Gfx::Font NameFont() const;

    void Layout() override;
    void OnDraw(Gfx::Canvas& canvas) override;
};

class AppointmentsPage : public StatusBoard {
public:
    using CellKey = std::pair<std::string, vt::TimeOnly>;

    static constexpr const char* NoBoard =
        "Appointments needs appointments, containers and terminals stored; this host composes none of them.";
    static constexpr const char* AllRequested = "Every available container has a window requested.";
    // The narrowest a window column gets: its label and every line of a filled cell stay whole, the
    // longest being the missed sentence at 10.5 px and the reference with " · confirmed" (both about
    // 165 px with the card's padding). A board with more windows than fit scrolls sideways, its
    // header with it.
    static constexpr float MinWindowWidth = 180;
    // The terminals' name column: as wide as the longest name needs on two lines (with a gap before
    // the first window), within these bounds.
    static constexpr float MinNameWidth = 130;
    static constexpr float MaxNameWidth = 190;
    static constexpr float NameGap = 10;
    // Below this width the list of containers that need an appointment moves under the matrix, so
    // that the windows have the page's whole width; the band it takes there.
    static constexpr float StackBelowWidth = 900;
    static constexpr float StackedNeedsHeight = 212;
    // How many days past today a reload looks for the window of a container another page asked for
    // that needs none today.
    static constexpr int32_t LookAheadDays = 7;

    // A null board port: the host composes no appointment data, and the page neither reloads nor acts.
    // Reads go to the reads port when given, else to the board port.
    // The board is framed with the host's control registry (none is an ArgumentNullException naming
    // "registry").
    AppointmentsPage(std::shared_ptr<Markup::ControlRegistry> controls,
                     std::shared_ptr<Application::IAppointmentBoard> board,
                     std::shared_ptr<Application::IAppointmentCommands> commands,
                     std::shared_ptr<Application::IAppointmentBoard> reads = nullptr);
    ~AppointmentsPage() override;

    // A container number to pick at the next Show, which clears it.
    const std::optional<std::string>& FocusContainer() const { return m_focusContainer; }
    void SetFocusContainer(std::optional<std::string> value) { m_focusContainer = std::move(value); }
    // A terminal whose row the next layout that can scrolls into view; cleared once done.
    const std::optional<std::string>& FocusTerminal() const { return m_focusTerminal; }
    void SetFocusTerminal(std::optional<std::string> value);

    vt::Task<> RequeryAsync(vt::CancellationToken token = {}) override;
    // Stores the board and redraws the needs, the matrix and the open-window buttons, keeping the
    // container keep picked (none: the focus container, else the current pick; "": nothing).
    void Show(std::optional<Application::AppointmentBoard> board, std::optional<std::string> keep);
    // The picked need, or null.
    const Application::NeedsRow* Pick() const;

    // The cells' buttons.
    void Request(const std::string& terminalId, vt::TimeOnly window);
    void Confirm(const std::string& ref);
    void Cancel(const std::string& ref);
    void StartMove(const std::string& ref);

    void Picked();
    void DrawMatrix();
    // Sizes the window columns to whole windows of the matrix's view; true when they changed.
    bool FitWindows();
    // The name column's width for the board's terminals in the page's theme.
    float NameColumnWidth() const;
    std::shared_ptr<UiElement> NeedCard(const Application::NeedsRow& row) const;
    static std::string Intro(vt::DateOnly date);
    // Whether the install can grant the need a window at the terminal: an import only where it sits.
    static bool CanRequestAt(const Application::NeedsRow& need, const std::string& terminalId);
    static const Application::NeedsRow* NeedOf(const Application::AppointmentBoard& board,
                                               const std::string& container);
    // The board's appointment of the container, if it holds one that day.
    static std::optional<Application::Appointment> HeldBy(const Application::AppointmentBoard& board,
                                                          const std::string& container);
    // What the info bar says when the container asked for holds a window already, or needs none.
    static std::string HeldSentence(const Application::Appointment& appointment, const std::string& terminal);
    static std::string NotNeeded(const std::string& container);

    // What the page shows now.
    const std::optional<Application::AppointmentBoard>& Board() const { return m_board; }
    const std::optional<std::string>& MovingRef() const { return m_moving; }
    const std::map<CellKey, AppointmentCell>& Cells() const { return m_cells; }
    const std::map<std::string, std::shared_ptr<Label>>& TerminalLabels() const { return m_terminalLabels; }
    const std::shared_ptr<Grid>& Matrix() const { return m_matrix; }
    const std::shared_ptr<ScrollView>& MatrixScroll() const { return m_matrixScroll; }
    const std::shared_ptr<ListView>& Needs() const { return m_needs; }
    const std::shared_ptr<InfoBar>& Info() const { return m_info; }
    const std::shared_ptr<Grid>& BoardGrid() const { return m_boardGrid; }
    const std::shared_ptr<Card>& NeedsCard() const { return m_needsCard; }
    // Whether the needs list stands under the matrix (a narrow page) rather than beside it.
    bool Stacked() const { return m_stacked; }
    std::string IntroText() const { return m_intro->Text(); }
    std::string NoticeText() const { return m_notice->Text(); }
    std::string StatusText() const { return m_status->Text(); }

    void Layout() override;

private:
    enum class ActionKind { Request, Confirm, Move, Cancel };
    // What an action's finish shows: its refusal or its success title, and the container to keep.
    struct Outcome {
        bool Refused = false;
        std::string Title;
        std::optional<std::string> Keep;
    };

    static vt::Task<> Requery(std::shared_ptr<AppointmentsPage> self, vt::CancellationToken token);
    static vt::Task<> RequestFlow(std::shared_ptr<AppointmentsPage> self, std::string container,
                                  std::string terminalId, vt::DateOnly date, vt::TimeOnly window);
    static vt::Task<> ConfirmFlow(std::shared_ptr<AppointmentsPage> self, std::string ref, vt::DateOnly date);
    static vt::Task<> MoveFlow(std::shared_ptr<AppointmentsPage> self, std::string ref, vt::TimeOnly window,
                               vt::DateOnly date);
    static vt::Task<> CancelFlow(std::shared_ptr<AppointmentsPage> self, std::string ref, vt::DateOnly date);
    static vt::Task<> Finish(std::shared_ptr<AppointmentsPage> self, vt::DateOnly date, Outcome outcome);
    bool CanAct() const;
    std::string TerminalName(const std::string& id) const;
    // Opens the info bar with the title, the info row grown to hold it.
    void Say(InfoBarSeverity severity, const std::string& title);
    void BuildBoard();
    AppointmentCell OpenCell(const std::string& terminalId, vt::TimeOnly window);
    AppointmentCell FilledCell(const Application::Appointment& appointment, std::shared_ptr<Card>& card);
    // Puts the needs list beside the matrix or under it for the page's width; true when it moved.
    bool StackFor(float width);

    std::shared_ptr<Markup::ControlRegistry> m_controls;
    std::shared_ptr<Application::IAppointmentBoard> m_boardPort;
    std::shared_ptr<Application::IAppointmentCommands> m_commands;
    std::shared_ptr<Application::IAppointmentBoard> m_reads;
    std::optional<std::string> m_focusContainer;
    std::optional<std::string> m_focusTerminal;
    std::optional<Application::AppointmentBoard> m_board;
    std::optional<std::string> m_moving;
    bool m_clicked = false;
    std::map<CellKey, AppointmentCell> m_cells;
    std::map<std::string, std::shared_ptr<Label>> m_terminalLabels;
    // Board loads (reloads and action finishes) take a ticket as they start; shown is the newest
    // ticket whose board is on screen.
    uint64_t m_tickets = 0;
    uint64_t m_shown = 0;

    std::shared_ptr<Markup::PatternFrameV2> m_pattern;
    std::shared_ptr<Grid> m_boardGrid;
    std::shared_ptr<Grid> m_body;
    std::shared_ptr<Card> m_needsCard;
    std::shared_ptr<Grid> m_needsHolder;
    bool m_stacked = false;
    std::shared_ptr<TextBlock> m_intro;
    std::shared_ptr<InfoBar> m_info;
    std::shared_ptr<Grid> m_matrix;
    std::shared_ptr<ScrollView> m_matrixScroll;
    // The matrix's column 0 (each row's ground and terminal name), kept in view while it scrolls sideways.
    std::vector<std::shared_ptr<UiElement>> m_pinned;
    // The windows' header row, kept at the top of the matrix's view as the terminals scroll: its ground,
    // its labels and the corner over the names, drawn after every row.
    std::vector<std::shared_ptr<UiElement>> m_header;
    // The ground along the view's bottom edge where the sideways bar runs, so that no card shows under it.
    std::shared_ptr<UiElement> m_barGround;
    std::shared_ptr<ListView> m_needs;
    std::shared_ptr<TextBlock> m_notice;
    std::shared_ptr<TextBlock> m_status;
    vt::EventToken m_selectionToken;
    vt::EventToken m_invokedToken;
};

} // namespace Vantrel::Ziverur::Presentation
