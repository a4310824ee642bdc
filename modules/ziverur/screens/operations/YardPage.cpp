/*
 * Shows one yard as blocks of position tiles beside a detail pane, with a picker for switching
 * yards. Data enters through Reload, which reads the board and a status text, returns to the frame
 * and passes both to Show. Show replaces the board, refills the picker, redraws the blocks and
 * then restores the picked position, in that order. The positions map ties each position id to its
 * tile and, while they exist, to its card and button, so picking works for tiles that are scrolled
 * out of view. A click on a tile leads to Pick, and a change in the picker raises Working with a
 * new reload.
 */
#include "Ziverur/Presentation/YardPage.h"

#include "Ziverur/Application/Yards.h"
#include "Ziverur/Presentation/PageHelpers.h"

#include "vt/exception.h"

#include "Toolkit/Controls/IconGlyphNames.h"
#include "Toolkit/Controls/VirtualWrapPanel.h"
#include "Toolkit/Core/FrameSwitchAwaitable.h"
#include "Toolkit/Core/LabelOf.h"
#include "Toolkit/Core/TextOf.h"
#include "Toolkit/Core/Theme.h"

#include "vt/culture.h"
#include "vt/datetime.h"
#include "vt/text.h"

namespace Vantrel::Ziverur::Presentation {

using Application::YardBlockView;
using Application::YardBoard;
using Application::YardDot;
using Application::YardTile;

namespace {

// A flat, bordered card with rounded corners around the content.
std::shared_ptr<Card> BorderedCard(std::shared_ptr<UiElement> content, float padding) {
    auto card = std::make_shared<Card>();
    card->SetCornerRadius(8);
    card->SetPadding(padding);
    card->SetElevated(false);
    card->SetShowBorder(true);
    card->Children().Add(std::move(content));
    return card;
}

// The timestamp is converted to local time before formatting; a missing one reads as a dash.
std::string GatedInText(const std::optional<vt::DateTimeOffset>& at) {
    if (!at) return Dash;
    return vt::ToString(at->ToLocalTime(), "d MMM yyyy \u00B7 HH:mm", vt::CultureInfo::InvariantCulture());
}

} // namespace

// Builds the whole control tree once. Later updates change texts, the picker's items and the
// children of the blocks and detail areas, but leave this frame in place.
YardPage::YardPage(std::shared_ptr<Application::IYardQueries> yard) : m_yard(std::move(yard)) {
    // Header: title and header text, the way to the yards list, the yard picker.
    auto header = std::make_shared<Grid>();
    header->SetPadding(16);
    header->SetColumnSpacing(12);
    header->SetRowSpacing(4);
    header->SetColumns({GridLength::Star(1), GridLength::Pixel(100), GridLength::Pixel(220)});
    header->SetRows({GridLength::Pixel(22), GridLength::Pixel(18)});
    header->Add(TextOf(TextRole::PageTitle, Title), 0, 0);
    m_headerText = TextOf(TextRole::Body);
    header->Add(m_headerText, 1, 0);
    m_yardsButton = std::make_shared<Button>("Yards");
    m_yardsButton->SetVariant(ButtonVariant::Secondary);
    m_yardsButton->SetGlyph(IconGlyphNames::TryParse("grid_view").value_or(IconGlyph::None));
    m_yardsButton->SetAutoSize(true);
    // The arguments are row, column, row span and column span: the button and the picker each
    // cover both header rows.
    header->Add(m_yardsButton, 0, 1, 2, 1);
    m_picker = std::make_shared<ComboBox>();
    // Stays hidden until Show finds more than one yard to choose from.
    m_picker->SetIsVisible(false);
    header->Add(m_picker, 0, 2, 2, 1);
    std::shared_ptr<Separator> rule;
    auto headerArea = HeaderRule::Under(header, rule);

    // Body: the blocks under the geographic note, and the detail pane.
    auto board = std::make_shared<Grid>();
    board->SetPadding(16);
    board->SetRowSpacing(10);
    board->SetColumns({GridLength::Star(1)});
    board->SetRows({GridLength::Pixel(40), GridLength::Star(1)});
    m_geographic = std::make_shared<InfoBar>();
    m_geographic->SetSeverity(InfoBarSeverity::Info);
    m_geographic->SetTitle(GeographicTitle);
    m_geographic->SetIsOpen(true);
    m_geographic->SetIsClosable(false);
    board->Add(m_geographic, 0, 0);
    m_blocks = std::make_shared<StackPanel>();
    m_blocks->SetOrientation(Orientation::Vertical);
    m_blocks->SetSpacing(10);
    m_blocks->SetStretchCross(true);
    // The scroll view scrolls by its content's height: the stack takes the height of its blocks.
    m_blocks->SetAutoSize(true);
    m_scroll = std::make_shared<ScrollView>();
    m_scroll->SetContent(m_blocks);
    board->Add(m_scroll, 1, 0);

    // Left without rows or columns here, because Pick sets them each time to fit the pairs it
    // shows.
    m_details = std::make_shared<Grid>();
    m_details->SetPadding(16);
    m_details->SetColumnSpacing(10);
    m_details->SetRowSpacing(8);
    auto pane = BorderedCard(m_details, 0);

    auto body = std::make_shared<Grid>();
    body->SetColumns({GridLength::Star(1), GridLength::Pixel(320)});
    body->SetRows({GridLength::Star(1)});
    body->Add(board, 0, 0);
    body->Add(pane, 0, 1);

    auto status = std::make_shared<Grid>();
    status->SetPadding(4);
    status->SetColumns({GridLength::Pixel(12), GridLength::Star(1)});
    status->SetRows({GridLength::Star(1)});
    m_statusText = TextOf(TextRole::Detail);
    status->Add(m_statusText, 0, 1);

    m_root = std::make_shared<Grid>();
    m_root->SetRowSpacing(0);
    m_root->SetColumns({GridLength::Star(1)});
    m_root->SetRows({GridLength::Pixel(71), GridLength::Star(1), GridLength::Pixel(24)});
    m_root->Add(headerArea, 0, 0);
    m_root->Add(body, 1, 0);
    m_root->Add(status, 2, 0);
    Children().Add(m_root);

    // Both handlers capture the raw page pointer, so their tokens are kept for the destructor to
    // remove them.
    m_pickerToken = m_picker->SelectionChanged.Add([this](const int32_t& index) { OnPickerChanged(index); });
    m_yardsToken = m_yardsButton->Clicked.Add([this] { YardsRequested.Raise(); });
    // Has to come last: it writes to the header, picker, blocks, details and status controls made
    // above.
    Show(std::nullopt, std::string());
}

// The controls are held by shared pointers and may outlive the page. Removing the handlers keeps a
// late event from calling into a destroyed object.
YardPage::~YardPage() {
    m_picker->SelectionChanged.Remove(m_pickerToken);
    m_yardsButton->Clicked.Remove(m_yardsToken);
}

void YardPage::Layout() {
    // The root gets the page's current bounds before the base class lays out, so the layout works
    // with the new size.
    m_root->SetBounds(Bounds());
    Panel::Layout();
}

// Reads again the yard now on show. With none on show it passes no id, which reaches the query as
// an empty string.
vt::Task<> YardPage::RequeryAsync(vt::CancellationToken token) {
    std::optional<std::string> shown;
    if (m_board && m_board->Yard) shown = m_board->Yard->Id;
    return RequeryAsync(std::move(shown), std::move(token));
}

vt::Task<> YardPage::RequeryAsync(std::optional<std::string> yardId, vt::CancellationToken token) {
    return Reload(SelfAs<YardPage>(), std::move(yardId), std::move(token));
}

// Takes an owning pointer to the page as a parameter. The coroutine frame holds it, so the page
// stays alive across each suspension even if everyone else lets go of it.
vt::Task<> YardPage::Reload(std::shared_ptr<YardPage> self, std::optional<std::string> yardId,
                            vt::CancellationToken token) {
    if (!self->m_yard) co_return;
    // Numbers this reload before the first suspension. If reload 1 is still waiting when reload 2
    // starts, the counter stands at 2, and reload 1 later sees that its ticket no longer matches.
    const uint64_t ticket = ++self->m_reloads;
    std::optional<YardBoard> board;
    std::string status;
    ReadFault fault;
    try {
        board = co_await self->m_yard->BoardAsync(yardId.value_or(std::string()), token);
        // The status is read for the yard the board came back with, which need not be the one
        // asked for, since the request may have named none.
        std::optional<std::string> shownId;
        if (board->Yard) shownId = board->Yard->Id;
        status = co_await self->ReadStatusAsync(std::move(shownId), token);
    } catch (...) {
        // A co_await is not allowed inside a catch block, so the exception is stored here and
        // dealt with after the switch below.
        fault = ReadFault::Caught();
    }
    // Everything after this point may touch controls, on the failure path as well as on success,
    // so the switch must come first.
    co_await FrameSwitchAwaitable(self->m_frame);
    // A board never read says why where its yard would be; the reload fails with its exception.
    fault.Rethrow([&](const std::string& why) {
        if (!self->m_board && ticket == self->m_reloads) self->Show(std::nullopt, why);
    });
    // A later reload has started since: its board is the one to show.
    if (ticket != self->m_reloads) co_return;
    if (const auto unreachable = fault.UnreachedMessage()) {
        // The board is dropped even if it was read and only the status read failed; the page then
        // shows the message with no yard.
        board.reset();
        status = *unreachable;
    }
    self->Show(std::move(board), std::move(status));
}

void YardPage::Show(std::optional<YardBoard> board, std::string status) {
    // Only the id is remembered, because the tile's data may differ on the new board. If the new
    // board still has that position it is picked again with fresh data, otherwise the pick is
    // cleared.
    std::optional<std::string> picked;
    if (m_picked) picked = m_picked->Position;
    m_board = std::move(board);
    m_statusText->SetText(std::move(status));

    // Three cases: no board leaves the header blank, a board with a yard gives its own header, and
    // a board without one says so.
    if (!m_board)
        m_headerText->SetText(std::string());
    else if (m_board->Yard)
        m_headerText->SetText(m_board->Header());
    else
        m_headerText->SetText(NoYard);

    // Clearing the items and setting the index can raise SelectionChanged. While this flag is set
    // OnPickerChanged returns at once, so a refill does not start another reload.
    m_refilling = true;
    m_picker->Items().clear();
    // Stays at -1, meaning no selection, when the board has no yard or its yard is not in the
    // list.
    int32_t selected = -1;
    if (m_board) {
        int32_t index = 0;
        for (const auto& yard : m_board->Yards) {
            m_picker->Items().push_back(yard.Name);
            // By id: yards decoded from one answer never share their block lists, so whole-record
            // equality would find none.
            if (selected < 0 && m_board->Yard && yard.Id == m_board->Yard->Id) selected = index;
            ++index;
        }
    }
    m_picker->SetIsVisible(m_picker->Items().size() > 1);
    m_picker->SetSelectedIndex(selected);
    m_refilling = false;

    DrawBlocks();
    // Pick looks the position up in the map that DrawBlocks has just refilled, so the two calls
    // cannot change places.
    Pick(picked && m_positions.contains(*picked) ? picked : std::nullopt);
}

std::string YardPage::Caption(const YardBlockView& block) {
    return "BLOCK " + vt::ToString(block.Block) + " \u2014 " +
           vt::text::ToUpperInvariant(Application::Yards::Label(block.Block)) + "   " + block.Summary();
}

// Rebuilds the blocks and the positions map from the current board. Without a yard both are left
// empty.
void YardPage::DrawBlocks() {
    m_blocks->Children().Clear();
    m_positions.clear();
    if (!m_board || !m_board->Yard) return;
    // The page owns the panels and the panels own these callbacks, so a strong pointer in them
    // would form a cycle and keep the page alive for good.
    std::weak_ptr<YardPage> weak = SelfAs<YardPage>();
    for (const auto& block : m_board->Blocks) {
        auto caption = TextOf(TextRole::Overline, Caption(block));
        caption->SetTracking(0.6f);
        m_blocks->Children().Add(caption);
        // Each position is entered before any element exists for it, with null controls, so it can
        // be picked while out of view.
        for (const auto& tile : block.Tiles)
            m_positions[tile.Position] = Position{tile, nullptr, nullptr};
        // A yard runs to thousands of positions: only the tiles near the view are elements, made as
        // they come into it; the positions map keeps every tile.
        auto wrap = std::make_shared<VirtualWrapPanel>();
        wrap->SetItemSpacing(8);
        wrap->SetRowSpacing(8);
        wrap->SetItemSize({TileWidth, TileHeight});
        wrap->SetViewport(m_scroll);
        // Captured by value in both callbacks, which run long after this loop and after m_board
        // may have been replaced. Their index refers to this list.
        const auto tiles = block.Tiles;
        wrap->ItemReleased.Add([weak, tiles](const int32_t& index) {
            auto page = weak.lock();
            if (!page) return;
            if (auto found = page->m_positions.find(tiles[static_cast<size_t>(index)].Position);
                found != page->m_positions.end()) {
                // Only the control pointers are dropped; the tile stays in the map, and MakeTile
                // fills the pointers again when the position comes back into view.
                found->second.TileCard = nullptr;
                found->second.TileButton = nullptr;
            }
        });
        wrap->SetItems(tiles.Count(), [weak, tiles](int32_t index) -> std::shared_ptr<UiElement> {
            auto page = weak.lock();
            if (!page) return std::make_shared<Panel>();
            return page->MakeTile(tiles[static_cast<size_t>(index)]);
        });
        m_blocks->Children().Add(wrap);
    }
}

// Makes the element for one position when the panel asks for it, and records its card and button
// in the positions map so that Pick can mark it.
std::shared_ptr<UiElement> YardPage::MakeTile(const YardTile& tile) {
    auto button = std::make_shared<Button>();
    button->SetVariant(ButtonVariant::Subtle);

    auto lines = std::make_shared<Grid>();
    lines->SetColumnSpacing(4);
    lines->SetRowSpacing(2);
    lines->SetColumns({GridLength::Star(1), GridLength::Pixel(10)});
    lines->SetRows({GridLength::Pixel(13), GridLength::Pixel(15), GridLength::Pixel(14)});
    lines->Add(LabelOf(TextRole::Fine, tile.Position, &ColorTokens::TextMuted), 0, 0);
    // A pointer to a member of ColorTokens, so it names a colour and does not read its value here.
    // Dots without a case below stay muted.
    Gfx::Color ColorTokens::*dot = &ColorTokens::TextMuted;
    switch (tile.Dot) {
    case YardDot::Pass:
        dot = &ColorTokens::StatusPassText;
        break;
    case YardDot::Warn:
        dot = &ColorTokens::StatusWarnText;
        break;
    case YardDot::Fail:
        dot = &ColorTokens::StatusFail;
        break;
    default: break;
    }
    auto marker = LabelOf("\u25CF", 9);
    marker->SetColorToken(dot);
    lines->Add(marker, 0, 1);
    if (tile.Unit)
        lines->Add(LabelOf(TextRole::Strong, *tile.Unit), 1, 0, 1, 2);
    else
        lines->Add(LabelOf(TextRole::Body, "open", &ColorTokens::TextMuted), 1, 0, 1, 2);
    lines->Add(LabelOf(TextRole::Fine, tile.Detail), 2, 0, 1, 2);

    auto card = BorderedCard(lines, 8);
    // The card is laid over the button in the same cell, so input has to pass through it for the
    // button's click handler to run.
    PickableCards::PassThrough(*card);

    auto cell = std::make_shared<Grid>();
    cell->SetColumns({GridLength::Star(1)});
    cell->SetRows({GridLength::Star(1)});
    cell->Add(button, 0, 0);
    cell->Add(card, 0, 0);
    // Must match the item size given to the wrap panel in DrawBlocks; both use the same two
    // constants.
    cell->SetBounds(Gfx::Rect::FromXYWH(0, 0, TileWidth, TileHeight));

    // The click handler outlives the tile reference, so it captures its own copy of the id.
    const std::string id = tile.Position;
    std::weak_ptr<YardPage> weak = SelfAs<YardPage>();
    button->Clicked.Add([weak, id] {
        if (auto page = weak.lock()) page->Pick(id);
    });
    // A tile made again after scrolling away keeps the mark of the picked position.
    if (m_picked && m_picked->Position == id) card->SetBorderToken(&ColorTokens::Accent);
    m_positions[id] = Position{tile, card, button};
    return cell;
}

// Removes every mark, then picks the given position. An id that is not in the map clears the pick
// just as nullopt does, and the pane falls back to its prompt.
void YardPage::Pick(std::optional<std::string> positionId) {
    for (auto& [id, position] : m_positions)
        if (position.TileCard) position.TileCard->SetBorderColor(std::nullopt);
    m_picked.reset();
    if (positionId)
        if (auto found = m_positions.find(*positionId); found != m_positions.end()) {
            // A copy of the tile, not a reference into the map: DrawBlocks clears the map while
            // m_picked is still needed to mark tiles made again.
            m_picked = found->second.Tile;
            if (found->second.TileCard) found->second.TileCard->SetBorderToken(&ColorTokens::Accent);
        }

    m_details->Children().Clear();
    m_details->SetColumns({GridLength::Pixel(96), GridLength::Star(1)});
    std::vector<std::pair<std::string, std::string>> pairs;
    std::string title = PickPrompt;
    if (m_picked) {
        title = m_picked->Unit ? *m_picked->Unit : m_picked->Position + " \u00B7 open";
        pairs = PairsOf(*m_picked, m_board && m_board->Yard ? m_board->Yard->Name : std::string());
    }
    // One row for the title and one for each pair: six pairs make seven rows, and no pick leaves
    // the title row alone. The pairs therefore start at row 1.
    std::vector<GridLength> rows(pairs.size() + 1, GridLength::Pixel(20));
    m_details->SetRows(std::move(rows));
    m_detailTitle = TextOf(m_picked ? TextRole::Heading : TextRole::Large, std::move(title));
    m_details->Add(m_detailTitle, 0, 0, 1, 2);
    int32_t row = 1;
    for (auto& [label, value] : pairs) {
        m_details->Add(LabelOf(TextRole::Meta, label), row, 0);
        // A value cut at the pane's edge (the storage line says the rate is not drawn) reads whole
        // on hover.
        auto shown = LabelOf(TextRole::Detail, value);
        shown->SetTooltip(value);
        m_details->Add(shown, row, 1);
        ++row;
    }
}

// Builds the label and value pairs for both the pane and DetailPairs, so the two agree. An open
// position gives four pairs, one with a unit gives six.
std::vector<std::pair<std::string, std::string>> YardPage::PairsOf(const YardTile& tile, const std::string& yardName) {
    if (!tile.Unit)
        return {{"Position", tile.Position},
                {"Unit", Dash},
                {"Detail", "No unit in this position."},
                {"Yard", yardName}};
    std::string storage = Dash;
    // One day reads "1 day" and three read "3 days"; with no day count the storage value stays a
    // dash.
    if (tile.DaysInPosition) {
        const int32_t days = *tile.DaysInPosition;
        storage = vt::ToString(days, {}, vt::CultureInfo::InvariantCulture()) + " " + (days == 1 ? "day" : "days") +
                  " in position \u00B7 rate not drawn (AB#3328)";
    }
    return {{"Position", tile.Position}, {"Unit", *tile.Unit},    {"Detail", tile.Detail},
            {"Yard", yardName},          {"Gated in", GatedInText(tile.GatedInAt)}, {"Storage", storage}};
}

void YardPage::OnPickerChanged(int32_t index) {
    if (m_refilling || !m_board) return;
    // An index of -1 means no selection; it is tested first because the cast to size_t would turn
    // it into a huge number.
    if (index < 0 || static_cast<size_t>(index) >= m_board->Yards.size()) return;
    // RequeryAsync is called while the argument is being built, so without this check a reload
    // task would be created with nobody to receive it.
    if (!Working.HasHandlers()) return;
    Working.Raise(RequeryAsync(m_board->Yards[static_cast<size_t>(index)].Id));
}

// Null both for an unknown position and for a known one whose tile has no element at the moment.
std::shared_ptr<Card> YardPage::TileCard(const std::string& positionId) const {
    auto found = m_positions.find(positionId);
    return found == m_positions.end() ? nullptr : found->second.TileCard;
}

std::shared_ptr<Button> YardPage::TileButton(const std::string& positionId) const {
    auto found = m_positions.find(positionId);
    return found == m_positions.end() ? nullptr : found->second.TileButton;
}

std::string YardPage::DetailTitle() const { return m_detailTitle ? m_detailTitle->Text() : std::string(); }

// Worked out again from the picked tile instead of being read back from the labels; empty when
// nothing is picked.
std::vector<std::pair<std::string, std::string>> YardPage::DetailPairs() const {
    if (!m_picked) return {};
    return PairsOf(*m_picked, m_board && m_board->Yard ? m_board->Yard->Name : std::string());
}

} // namespace Vantrel::Ziverur::Presentation
