/*
 * Loads one yard, or an empty one, into a record form and writes it back through the commands
 * port. Wired checks the ports and keeps the Blocks tab in m_blocks, which Fill and ReadBlocks
 * then rely on. Loading reads the place choices, switches to the frame and fills the form; saving
 * reads the rows back, stops at the first bad block row, and otherwise sends a whole Yard. BlockOf
 * is the one reading of a block's text, so the derived cells and the save agree on what counts as
 * a block.
 */
#include "Ziverur/Presentation/YardEditorPage.h"
#include "Ziverur/Presentation/EditorShape.h"

#include "Ziverur/Application/YardBoard.h"
#include "Ziverur/Application/Yards.h"
#include "Ziverur/Presentation/ChargesTab.h"
#include "Ziverur/Presentation/PageHelpers.h"

#include "Toolkit/Core/FrameSwitchAwaitable.h"
#include "Toolkit/Controls/LookupBox.h"
#include "Toolkit/Controls/TextBox.h"

#include "vt/culture.h"
#include "vt/enum.h"
#include "vt/exception.h"
#include "vt/number_parse.h"

#include <set>

namespace Vantrel::Ziverur::Presentation {

using namespace Vantrel::Ziverur::Application;

namespace {

using Markup::CollectionTab;

// The positions of a row: a text that is not a whole number reads as 0.
int32_t PositionsIn(const YardEditorPage::Row& row) {
    // The invariant culture keeps the user's locale out of the result. Only the block can get a
    // row refused in ReadBlocks; the 0 given here for a missing or unreadable count is passed on
    // as it is.
    const auto text = CollectionTab::ValueIn(row, "positions");
    if (!text) return 0;
    return vt::Int32::TryParse(*text, vt::CultureInfo::InvariantCulture()).value_or(0);
}

std::string Letter(YardBlock block) { return vt::EnumName(block); }

} // namespace

void YardEditorPage::Wired() {
    Require<IYardCommands>("commands", "writes go through IYardCommands (AB#3895)");
    Require<IYardQueries>("service");
    GuardLoad("The yard could not be loaded: ");

    // Looked up once and kept. A form without the tab fails here, with the file named, rather than
    // when m_blocks is first dereferenced.
    m_blocks = Form()->Collection(BlocksTab);
    if (!m_blocks) throw vt::InvalidOperationException(std::string(FormFile) + " has no collection tab 'Blocks'.");
    // The lambda captures nothing, so the tab holds no reference back to the page.
    m_blocks->Derive = [](const Row& row, int32_t, const Markup::RecordFormCollectionColumn& column) {
        return BlockCell(row, column.Key);
    };
    ShowHeader(m_record ? m_record->Yard.Id + " \u00B7 " + m_record->Yard.Name : std::string(NewTitle), State());
}

std::string YardEditorPage::State() const {
    // Counts come from the opened record, not from the rows being typed.
    if (!m_record) return "New";
    return std::to_string(m_record->Occupied()) + " of " + std::to_string(m_record->Positions()) + " occupied";
}

// ---- blocks ------------------------------------------------------------------------------------------

std::optional<YardBlock> YardEditorPage::BlockOf(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    auto block = vt::EnumTryParse<YardBlock>(*text);
    // A number that names no block (7, -1) is no block: the yard has A to D only.
    if (!block || !vt::IsDefined(*block)) return std::nullopt;
    return block;
}

std::optional<std::string> YardEditorPage::BlockCell(const Row& row, const std::string& column) {
    if (column != "holds" && column != "positionIds") return std::nullopt;
    const auto block = BlockOf(CollectionTab::ValueIn(row, "block"));
    if (!block) return std::string(Dash);
    if (column == "holds") return Yards::Label(*block);
    const int32_t positions = PositionsIn(row);
    // A count of zero or less has no last position, so there is no run to show. With 12 positions
    // the text joins the ids of positions 1 and 12; with 1 position the same id stands on both
    // sides.
    if (positions <= 0) return std::string(Dash);
    return Yards::PositionId(*block, 1) + " \u2026 " + Yards::PositionId(*block, positions);
}

std::optional<std::vector<YardBlockSize>> YardEditorPage::ReadBlocks(int32_t* refused) const {
    std::vector<YardBlockSize> blocks;
    // Holds the blocks met so far: insert reports false for a repeat. For rows A, B, A the third
    // insert fails and `refused` becomes 2, the zero-based row that SaveAsync marks. `refused` is
    // written only on failure.
    std::set<YardBlock> seen;
    const auto& rows = m_blocks->Values();
    for (size_t i = 0; i < rows.size(); ++i) {
        const auto& row = rows[i];
        const auto block = BlockOf(CollectionTab::ValueIn(row, "block"));
        // The install keeps each block once; a repeat is refused here with the same sentence.
        if (!block || !seen.insert(*block).second) {
            if (refused) *refused = static_cast<int32_t>(i);
            return std::nullopt;
        }
        blocks.push_back(YardBlockSize{*block, PositionsIn(row)});
    }
    return blocks;
}

// ---- load and save -----------------------------------------------------------------------------------

void YardEditorPage::Fill(const vt::ReadOnlyList<Application::Place>& places) {
    // A new yard is filled from a default Yard, so both cases take the same path.
    const Yard shown = m_record ? m_record->Yard : Yard{};
    auto placeBox = Form()->Field<LookupBox>("place");
    if (!placeBox) throw vt::InvalidOperationException(std::string(FormFile) + " has no lookup 'place'.");
    std::vector<LookupRow> rows;
    for (const auto& place : places)
        rows.push_back(TextRow(place.Locode, {{"locode", place.Locode}, {"name", place.Name}}));
    // A place no longer in the list stays the yard's place.
    OfferStored(placeBox.get(), std::move(rows), shown.PlaceLocode, [](const std::string& locode) {
        return TextRow(locode, {{"locode", locode}, {"name", Dash}});
    });

    std::vector<Row> blocks;
    // The list can be null, as distinct from empty, and is tested before it is iterated; the tab
    // then gets no rows.
    if (!shown.Blocks.IsNull())
        for (const auto& size : shown.Blocks)
            blocks.push_back(
                Row{{"block", Letter(size.Block)}, {"positions", std::to_string(size.Positions)}});
    // The lambda borrows the local values by reference, so it has to run before Fill returns.
    Form()->Frame()->LoadRecord([&] {
        Form()->SetValue("name", shown.Name);
        // A yard without a place has an empty locode, while the field wants no value at all.
        // SaveAsync makes the reverse step with value_or("").
        Form()->SetValue("place", shown.PlaceLocode.empty() ? std::nullopt
                                                            : std::optional<std::string>(shown.PlaceLocode));
        m_blocks->Show(blocks);
    });
    Form()->RefreshSave();
}

vt::Task<> YardEditorPage::LoadRecordAsync(vt::CancellationToken token) {
    // Held in the coroutine's frame, this keeps the page alive across the awaits.
    auto self = Self();
    auto places = co_await Port<IYardQueries>()->PlaceChoicesAsync(token);
    co_await FrameSwitchAwaitable(Frame());
    Fill(places);
}

vt::Task<> YardEditorPage::SaveAsync(vt::CancellationToken token) {
    auto self = Self();
    // After a failed load the form does not hold the stored yard, so this test comes before
    // anything is read from the form.
    if (RefuseAfterFailedLoad()) co_return;
    int32_t refusedRow = 0;
    auto blocks = ReadBlocks(&refusedRow);
    if (!blocks) {
        RefuseCell(BlocksTab, refusedRow, "block", std::string(BlockRefusal), true);
        co_return;
    }
    // Only the id is taken from the opened record; name, place and blocks are what the form holds
    // now. A new yard goes out with an empty id, and `create` tells the two cases apart.
    Yard yard;
    yard.Id = m_record ? m_record->Yard.Id : std::string();
    yard.Name = Text("name");
    auto placeBox = Form()->Field<LookupBox>("place");
    yard.PlaceLocode = placeBox ? placeBox->SelectedId().value_or("") : std::string();
    yard.Blocks = vt::ReadOnlyList<YardBlockSize>(std::move(*blocks));
    const bool create = !m_record;
    co_await SaveAnsweredAsync(Port<IYardCommands>()->SaveAsync(yard, create, token), &YardSaved::Yard);
}

} // namespace Vantrel::Ziverur::Presentation
