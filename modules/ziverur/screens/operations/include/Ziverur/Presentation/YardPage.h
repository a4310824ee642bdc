#pragma once

// One container yard as a board of tiles: its blocks one under the other, one fixed-size tile per
// position telling which unit stands there and for how long, and a pane on the right with the picked
// position's details. A picker switches yards when there is more than one; "Yards" asks for the list
// of yards. The board only reads.

#include "Ziverur/Application/IYardQueries.h"
#include "Ziverur/Application/YardBoard.h"
#include "Ziverur/Presentation/StatusBoard.h"

#include "Toolkit/Controls/Button.h"
#include "Toolkit/Controls/Card.h"
#include "Toolkit/Controls/ComboBox.h"
#include "Toolkit/Controls/InfoBar.h"
#include "Toolkit/Controls/ScrollView.h"
#include "Toolkit/Core/Grid.h"
#include "Toolkit/Core/StackPanel.h"
#include "Toolkit/Core/TextBlock.h"

#include "vt/cancellation.h"
#include "vt/event.h"
#include "vt/task.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Vantrel::Ziverur::Presentation {

class YardPage final : public StatusBoard {
public:
    static constexpr const char* Title = "Yard";
    static constexpr const char* NoYard = "No yard exists yet. A yard is its own record; none is created for you.";
    static constexpr const char* PickPrompt = "Pick a position to read it.";
    static constexpr const char* GeographicTitle = "Geographic view not drawn";
    static constexpr float TileWidth = 148;
    static constexpr float TileHeight = 66;

    // A null port draws the empty board and never reloads.
    explicit YardPage(std::shared_ptr<Application::IYardQueries> yard);
    ~YardPage() override;

    vt::Event<> YardsRequested;

    // Reloads the yard shown now (the install's choice when none is).
    vt::Task<> RequeryAsync(vt::CancellationToken token = {}) override;
    // Loads the board of the yard; none lets the install choose. Only the latest reload to start
    // shows its board: one that finishes after a later one has started is dropped.
    vt::Task<> RequeryAsync(std::optional<std::string> yardId, vt::CancellationToken token = {});

    void Show(std::optional<Application::YardBoard> board, std::string status);
    void DrawBlocks();
    void Pick(std::optional<std::string> positionId);

    const std::optional<Application::YardBoard>& Board() const { return m_board; }
    const std::optional<Application::YardTile>& Picked() const { return m_picked; }
    const std::shared_ptr<ComboBox>& Picker() const { return m_picker; }
    const std::shared_ptr<Button>& YardsButton() const { return m_yardsButton; }
    const std::shared_ptr<TextBlock>& HeaderText() const { return m_headerText; }
    const std::shared_ptr<TextBlock>& StatusText() const { return m_statusText; }
    const std::shared_ptr<StackPanel>& BlocksStack() const { return m_blocks; }
    // The view the blocks scroll in.
    const std::shared_ptr<ScrollView>& BlocksView() const { return m_scroll; }
    const std::shared_ptr<Grid>& Details() const { return m_details; }
    const std::shared_ptr<InfoBar>& GeographicNote() const { return m_geographic; }
    // The tile of a position on the board: its card and its button; none while it is not made (only
    // the tiles in or near the view are).
    std::shared_ptr<Card> TileCard(const std::string& positionId) const;
    std::shared_ptr<Button> TileButton(const std::string& positionId) const;
    // The detail pane's lines as (label, value), after its title.
    std::vector<std::pair<std::string, std::string>> DetailPairs() const;
    std::string DetailTitle() const;

    // The detail pairs of a tile on a yard of that name (the pane's rows after the title).
    static std::vector<std::pair<std::string, std::string>> PairsOf(const Application::YardTile& tile,
                                                                    const std::string& yardName);
    // "BLOCK B — STORAGE   12 positions · 3 occupied · storage accruing".
    static std::string Caption(const Application::YardBlockView& block);

    void Layout() override;

private:
    // Every position of the board; the card and button only while its tile is made.
    struct Position {
        Application::YardTile Tile;
        std::shared_ptr<Card> TileCard;
        std::shared_ptr<Button> TileButton;
    };

    static vt::Task<> Reload(std::shared_ptr<YardPage> self, std::optional<std::string> yardId,
                             vt::CancellationToken token);
    std::shared_ptr<UiElement> MakeTile(const Application::YardTile& tile);
    void OnPickerChanged(int32_t index);

    std::shared_ptr<Application::IYardQueries> m_yard;

    std::optional<Application::YardBoard> m_board;
    std::optional<Application::YardTile> m_picked;
    std::map<std::string, Position> m_positions;
    bool m_refilling = false;
    // Counts the reloads started; a reload shows its board only while it is the latest.
    uint64_t m_reloads = 0;

    std::shared_ptr<Grid> m_root;
    std::shared_ptr<TextBlock> m_headerText;
    std::shared_ptr<Button> m_yardsButton;
    std::shared_ptr<ComboBox> m_picker;
    std::shared_ptr<InfoBar> m_geographic;
    std::shared_ptr<ScrollView> m_scroll;
    std::shared_ptr<StackPanel> m_blocks;
    std::shared_ptr<Grid> m_details;
    std::shared_ptr<TextBlock> m_statusText;
    std::shared_ptr<TextBlock> m_detailTitle;
    vt::EventToken m_pickerToken;
    vt::EventToken m_yardsToken;
};

} // namespace Vantrel::Ziverur::Presentation
