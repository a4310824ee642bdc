#include "Ziverur/Presentation/YardEditorPage.h"
#include "Ziverur/Presentation/EditorRequest.h"

#include "Ziverur/Application/YardBoard.h"
#include "Ziverur/Application/Yards.h"
#include "Ziverur/Presentation/ChargesTab.h"
#include "Ziverur/Presentation/PageHelpers.h"
#include "Ziverur/Presentation/RecordEditors.h"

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
    const auto text = CollectionTab::ValueIn(row, "positions");
    if (!text) return 0;
    return vt::Int32::TryParse(*text, vt::CultureInfo::InvariantCulture()).value_or(0);
}

std::string Letter(YardBlock block) { return vt::EnumName(block); }

} // namespace

YardEditorPage::YardEditorPage(std::shared_ptr<IYardQueries> service, std::optional<YardRow> row,
                               std::shared_ptr<IYardCommands> commands,
                               const Markup::CarriedContracts& contracts)
    : RecordEditorPage(contracts, EditorSpec(FormFile, "yard.view.json", "yard", !row)),
      m_service(std::move(service)), m_commands(std::move(commands)), m_row(std::move(row)) {
    if (!m_commands) throw vt::ArgumentNullException("commands", "writes go through IYardCommands (AB#3895)");
    if (!m_service) throw vt::ArgumentNullException("service");

    m_blocks = Form()->Collection(BlocksTab);
    if (!m_blocks) throw vt::InvalidOperationException(std::string(FormFile) + " has no collection tab 'Blocks'.");
    m_blocks->Derive = [](const Row& row, int32_t, const Markup::RecordFormCollectionColumn& column) {
        return BlockCell(row, column.Key);
    };
    ShowHeader(m_row ? m_row->Yard.Id + " \u00B7 " + m_row->Yard.Name : std::string(NewTitle), State());
}

std::shared_ptr<YardEditorPage> YardEditorPage::Create(std::shared_ptr<IYardQueries> service,
                                                       std::optional<YardRow> row,
                                                       std::shared_ptr<IYardCommands> commands,
                                                       const Markup::CarriedContracts& contracts) {
    return Make<YardEditorPage>(std::move(service), std::move(row), std::move(commands), contracts);
}

std::string YardEditorPage::State() const {
    if (!m_row) return "New";
    return std::to_string(m_row->Occupied()) + " of " + std::to_string(m_row->Positions()) + " occupied";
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
    if (positions <= 0) return std::string(Dash);
    return Yards::PositionId(*block, 1) + " \u2026 " + Yards::PositionId(*block, positions);
}

std::optional<std::vector<YardBlockSize>> YardEditorPage::ReadBlocks(int32_t* refused) const {
    std::vector<YardBlockSize> blocks;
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
    const Yard shown = m_row ? m_row->Yard : Yard{};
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
    if (!shown.Blocks.IsNull())
        for (const auto& size : shown.Blocks)
            blocks.push_back(
                Row{{"block", Letter(size.Block)}, {"positions", std::to_string(size.Positions)}});
    Form()->Frame()->LoadRecord([&] {
        Form()->SetValue("name", shown.Name);
        Form()->SetValue("place", shown.PlaceLocode.empty() ? std::nullopt
                                                            : std::optional<std::string>(shown.PlaceLocode));
        m_blocks->Show(blocks);
    });
    Form()->RefreshSave();
}

vt::Task<> YardEditorPage::LoadAsync(vt::CancellationToken token) {
    auto self = std::static_pointer_cast<YardEditorPage>(shared_from_this());
    auto places = co_await m_service->PlaceChoicesAsync(token);
    co_await FrameSwitchAwaitable(Frame());
    Fill(places);
}

vt::Task<> YardEditorPage::SaveAsync(vt::CancellationToken token) {
    auto self = std::static_pointer_cast<YardEditorPage>(shared_from_this());
    int32_t refusedRow = 0;
    auto blocks = ReadBlocks(&refusedRow);
    if (!blocks) {
        RefuseCell(BlocksTab, refusedRow, "block", std::string(BlockRefusal), true);
        co_return;
    }
    Yard yard;
    yard.Id = m_row ? m_row->Yard.Id : std::string();
    yard.Name = Text("name");
    auto placeBox = Form()->Field<LookupBox>("place");
    yard.PlaceLocode = placeBox ? placeBox->SelectedId().value_or("") : std::string();
    yard.Blocks = vt::ReadOnlyList<YardBlockSize>(std::move(*blocks));
    const bool create = !m_row;
    auto saved = co_await m_commands->SaveAsync(yard, create, token);
    co_await FrameSwitchAwaitable(Frame());
    if (saved.Yard)
        SaveStored();
    else
        SaveRefused(saved.Refusal);
}

// The module's record editors open this editor over these ports.
void YardEditorPage::Register(ZiverurRecordEditors& editors) {
    using Needs = EditorPorts<&ZiverurUseCases::Yard, &ZiverurUseCases::YardCommands>;
    editors.Register<Needs>("yard", [](ZiverurRecordEditors& at, const EditorRequest& request) {
        return at.Opened(
            Create(at.Ports.Yard, ZiverurRecordEditors::RecordAs<YardRow>(request), at.Ports.YardCommands, at.Contracts()));
    });
}

} // namespace Vantrel::Ziverur::Presentation
