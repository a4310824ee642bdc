#pragma once

// The module's first page: a one-screen board of today's operations read in one call. A summary line,
// an alert bar for containers at risk, four exception cards with counts, the trips that still need a
// driver, the unbilled charges by stage as bars, and the live status line. Two buttons ask the shell
// for the dispatch and billing rows; the cards themselves open nothing.

#include "Ziverur/Application/IOperationsQueries.h"
#include "Ziverur/Application/OperationsSnapshot.h"
#include "Ziverur/Presentation/StatusBoard.h"

#include "Toolkit/Controls/Button.h"
#include "Toolkit/Controls/Card.h"
#include "Toolkit/Controls/Ellipse.h"
#include "Toolkit/Controls/InfoBar.h"
#include "Toolkit/Controls/ModuleShell.h"
#include "Toolkit/Controls/ProgressBar.h"
#include "Toolkit/Core/Grid.h"
#include "Toolkit/Core/Label.h"
#include "Toolkit/Core/TextBlock.h"

#include "vt/cancellation.h"
#include "vt/event.h"
#include "vt/task.h"

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel::Markup {
class ControlRegistry;
class PatternFrameV2;
}

namespace Vantrel::Ziverur::Presentation {

class ZiverurHomePage final : public StatusBoard, public ICollapseAware {
public:
    static constexpr float CardMinWidth = 228;
    static constexpr float CardGap = 12;
    static constexpr float CardHeight = 118;
    static constexpr int32_t ShownTrips = 5;

    // The cards in their order, then the unbilled bars in theirs.
    static const std::vector<std::string>& CardTitles();
    static const std::vector<std::string>& BarLabels();

    // One exception card: a tone dot and title, a figure with its unit, and a note under them.
    class ExceptionCard final : public Card {
    public:
        explicit ExceptionCard(std::string title);

        const std::string& Title() const { return m_title; }
        const std::shared_ptr<Ellipse>& Dot() const { return m_dot; }
        const std::shared_ptr<Label>& Figure() const { return m_figure; }
        const std::shared_ptr<Label>& Unit() const { return m_unit; }
        const std::shared_ptr<TextBlock>& Note() const { return m_note; }
        // The card's tone while its value is present and above 0.
        Gfx::Color Tone() const;
        // The card's height for its note as last laid out: never below 118.
        float ContentHeight() const;

        void Fill(std::optional<int32_t> value, const std::string& unit, const std::string& absent,
                  const std::string& note);

    private:
        std::string m_title;
        std::shared_ptr<Ellipse> m_dot;
        std::shared_ptr<Label> m_figure;
        std::shared_ptr<Label> m_unit;
        std::shared_ptr<TextBlock> m_note;
    };

    struct TripRow {
        std::shared_ptr<TextBlock> Order;
        std::shared_ptr<TextBlock> Route;
        std::shared_ptr<TextBlock> Window;
        // The route and the leg in full; the Route block shows each on one line, cut to its width.
        std::string RouteLine;
        std::string LegLine;
        float FittedWidth = -1;
    };

    struct BarRow {
        std::shared_ptr<Label> Amount;
        std::shared_ptr<ProgressBar> Bar;
    };

    // The page is framed with the host's control registry (none is an ArgumentNullException naming
    // "registry").
    ZiverurHomePage(std::shared_ptr<Markup::ControlRegistry> controls,
                    std::shared_ptr<Application::IOperationsQueries> operations);
    ~ZiverurHomePage() override;

    // Kept, not used: the board has one layout at every width.
    float CollapseWidth() const override { return m_collapseWidth; }
    void SetCollapseWidth(float value) override { m_collapseWidth = value; }

    // Raised with "Dispatch" by "Open dispatch" and with "Billing" by "Generate an invoice".
    vt::Event<std::string> NavigateRequested;

    // Reads the snapshot and the status line; a failure (an unreachable install, a fault, an answer that
    // cannot be read) leaves a board already read as it was and says so in the status line, and on a
    // board never read yet shows its sentence where the figures would be. Until the first answer the
    // board says it is loading. Without an operations port nothing happens.
    vt::Task<> RequeryAsync(vt::CancellationToken cancellation = {}) override;
    // Fills every element from the snapshot.
    void Show(const Application::OperationsSnapshot* snapshot);
    void Show(const Application::OperationsSnapshot& snapshot) { Show(&snapshot); }

    // What the board shows, for the composition and the tests.
    const std::optional<Application::OperationsSnapshot>& Shown() const { return m_shown; }
    const std::shared_ptr<Label>& Summary() const { return m_summary; }
    const std::shared_ptr<InfoBar>& Alert() const { return m_alert; }
    const std::shared_ptr<Label>& Status() const { return m_status; }
    const std::shared_ptr<TextBlock>& TripsEmpty() const { return m_tripsEmpty; }
    const std::array<TripRow, ShownTrips>& Trips() const { return m_trips; }
    const std::map<std::string, std::shared_ptr<ExceptionCard>>& Cards() const { return m_cards; }
    const std::map<std::string, BarRow>& Bars() const { return m_bars; }
    const std::shared_ptr<Grid>& CardGrid() const { return m_cardGrid; }
    const std::shared_ptr<Grid>& Body() const { return m_body; }
    const std::shared_ptr<Button>& DispatchButton() const { return m_openDispatch; }
    const std::shared_ptr<Button>& InvoiceButton() const { return m_generate; }
    int32_t CardColumns() const { return m_cardColumns; }

    // The cards' columns for a card grid of the width: 1 to 4.
    static int32_t ColumnsFor(float width);
    // Lays the cards out for the width (nothing when the column count is unchanged); true when it
    // changed anything.
    bool LayoutCards(float width);
    // Cuts each trip's route and leg to one line of the row's width: a row is 32 px, two lines high,
    // and a wrapped route ran into the row below. Answers whether any row's text changed.
    bool FitTripLines();

    void Layout() override;

private:
    static vt::Task<> Requery(std::shared_ptr<ZiverurHomePage> self, vt::CancellationToken cancellation);
    // The board with no figures, the sentence in their place on every card and in the trips' list.
    void ShowWithout(const std::string& sentence);
    std::shared_ptr<UiElement> BuildBoard();
    std::shared_ptr<UiElement> BuildTripList();
    std::shared_ptr<UiElement> BuildUnbilled();
    void ShowAlert(const Application::OperationsSnapshot& snapshot);
    bool SizeCardRows();

    std::shared_ptr<Application::IOperationsQueries> m_operations;
    std::shared_ptr<Markup::PatternFrameV2> m_pattern;
    std::optional<Application::OperationsSnapshot> m_shown;
    std::map<std::string, std::shared_ptr<ExceptionCard>> m_cards;
    std::map<std::string, BarRow> m_bars;
    std::array<TripRow, ShownTrips> m_trips;
    std::shared_ptr<TextBlock> m_tripsEmpty;
    // Whether a snapshot has been read from the install.
    bool m_read = false;
    std::shared_ptr<Label> m_summary;
    std::shared_ptr<Label> m_status;
    std::shared_ptr<InfoBar> m_alert;
    std::shared_ptr<Grid> m_body;
    std::shared_ptr<Grid> m_cardGrid;
    std::shared_ptr<Button> m_openDispatch;
    std::shared_ptr<Button> m_generate;
    vt::EventToken m_dispatchToken;
    vt::EventToken m_generateToken;
    int32_t m_cardColumns = 0;
    float m_collapseWidth = 0;
};

} // namespace Vantrel::Ziverur::Presentation
