#include "Ziverur/Presentation/YardEditorPage.h"
#include "Ziverur/Presentation/EditorRequest.h"

#include "Entity/MainViewContract.h"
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

std::optional<std::string> ValueIn(const YardEditorPage::Row& row, const std::string& key) {
    auto found = row.find(key);
    return found == row.end() ? std::nullopt : found->second;
}

// The positions of a row: a text that is not a whole number reads as 0.
int32_t PositionsIn(const YardEditorPage::Row& row) {
    const auto text = ValueIn(row, "positions");
    if (!text) return 0;
    return vt::Int32::TryParse(*text, vt::CultureInfo::InvariantCulture()).value_or(0);
}

std::string Letter(YardBlock block) { return vt::EnumName(block); }

} // namespace

YardEditorPage::YardEditorPage(std::shared_ptr<IYardQueries> service, std::optional<YardRow> row,
                               std::shared_ptr<IYardCommands> commands)
    : m_service(std::move(service)), m_commands(std::move(commands)), m_row(std::move(row)) {
    if (!m_commands) throw vt::ArgumentNullException("commands", "writes go through IYardCommands (AB#3895)");
    if (!m_service) throw vt::ArgumentNullException("service");

    SetRows({GridLength::Star(1)});
    SetColumns({GridLength::Star(1)});
    auto contract = Markup::RecordFormContract::Parse(std::optional<std::string>(ZiverurContracts::Read(FormFile)));
    m_form = Markup::RecordForm::Build(contract, !m_row.has_value());
    m_blocks = m_form->Collection(BlocksTab);
    if (!m_blocks) throw vt::InvalidOperationException(std::string(FormFile) + " has no collection tab 'Blocks'.");
    m_blocks->Derive = [](const Row& row, int32_t, const Markup::RecordFormCollectionColumn& column) {
        return BlockCell(row, column.Key);
    };
    auto frame = m_form->Frame();
    auto list = Markup::MainViewContract::Parse(std::optional<std::string>(ZiverurContracts::Read("yard.view.json")));
    if (!list->Plural.empty()) frame->SetListCrumb(list->Plural);
    frame->SetRecordNoun("yard");
    frame->ShowHeader(m_row ? m_row->Yard.Id + " \u00B7 " + m_row->Yard.Name : std::string(NewTitle),
                      contract->Subline, State());
    Children().Add(frame->Root());
}

std::shared_ptr<YardEditorPage> YardEditorPage::Create(std::shared_ptr<IYardQueries> service,
                                                       std::optional<YardRow> row,
                                                       std::shared_ptr<IYardCommands> commands) {
    auto page = std::make_shared<YardEditorPage>(std::move(service), std::move(row), std::move(commands));
    page->Wire();
    return page;
}

void YardEditorPage::Wire() {
    std::weak_ptr<YardEditorPage> weak = std::static_pointer_cast<YardEditorPage>(shared_from_this());
    auto frame = m_form->Frame();
    LeaveOnCancelAndBack(*frame, weak, [](const YardEditorPage&) { return false; });
    frame->SaveRequested.Add([weak] {
        auto self = weak.lock();
        if (self && self->Working.HasHandlers()) self->Working.Raise(self->SaveAsync());
    });
}

void YardEditorPage::Layout() {
    m_form->Frame()->ApplyWidth(Bounds().Width());
    Grid::Layout();
}

std::string YardEditorPage::State() const {
    if (!m_row) return "New";
    return std::to_string(m_row->Occupied()) + " of " + std::to_string(m_row->Positions()) + " occupied";
}

std::string YardEditorPage::Text(const std::string& key) const {
    auto box = m_form->Field<TextBox>(key);
    if (!box) throw vt::InvalidOperationException(std::string(FormFile) + " has no text field '" + key + "'.");
    return box->Text();
}

void YardEditorPage::ShowRefusal(std::optional<std::string> refusal) {
    m_refusal = std::move(refusal);
    m_form->Frame()->ShowFooter(m_refusal.value_or(""), true);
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
    const auto block = BlockOf(ValueIn(row, "block"));
    if (!block) return std::string(Dash);
    if (column == "holds") return Yards::Label(*block);
    const int32_t positions = PositionsIn(row);
    if (positions <= 0) return std::string(Dash);
    return Yards::PositionId(*block, 1) + " \u2026 " + Yards::PositionId(*block, positions);
}

std::optional<std::vector<YardBlockSize>> YardEditorPage::ReadBlocks() const {
    std::vector<YardBlockSize> blocks;
    std::set<YardBlock> seen;
    for (const auto& row : m_blocks->Values()) {
        const auto block = BlockOf(ValueIn(row, "block"));
        // The install keeps each block once; a repeat is refused here with the same sentence.
        if (!block || !seen.insert(*block).second) return std::nullopt;
        blocks.push_back(YardBlockSize{*block, PositionsIn(row)});
    }
    return blocks;
}

// ---- load and save -----------------------------------------------------------------------------------

void YardEditorPage::Fill(const vt::ReadOnlyList<Application::Place>& places) {
    const Yard shown = m_row ? m_row->Yard : Yard{};
    auto placeBox = m_form->Field<LookupBox>("place");
    if (!placeBox) throw vt::InvalidOperationException(std::string(FormFile) + " has no lookup 'place'.");
    placeBox->Rows().clear();
    bool offered = shown.PlaceLocode.empty();
    for (const auto& place : places) {
        placeBox->Rows().push_back(TextRow(place.Locode, {{"locode", place.Locode}, {"name", place.Name}}));
        offered = offered || place.Locode == shown.PlaceLocode;
    }
    // A place no longer in the list stays the yard's place: it is offered as a row of its own, so the
    // box shows it and a save keeps it instead of clearing it.
    if (!offered)
        placeBox->Rows().push_back(TextRow(shown.PlaceLocode, {{"locode", shown.PlaceLocode}, {"name", Dash}}));
    placeBox->Sync();

    std::vector<Row> rows;
    if (!shown.Blocks.IsNull())
        for (const auto& size : shown.Blocks)
            rows.push_back(Row{{"block", Letter(size.Block)}, {"positions", std::to_string(size.Positions)}});
    m_form->Frame()->LoadRecord([&] {
        m_form->SetValue("name", shown.Name);
        m_form->SetValue("place", shown.PlaceLocode.empty() ? std::nullopt : std::optional<std::string>(shown.PlaceLocode));
        m_blocks->Show(rows);
    });
    m_form->RefreshSave();
}

vt::Task<> YardEditorPage::LoadAsync(vt::CancellationToken token) {
    auto self = std::static_pointer_cast<YardEditorPage>(shared_from_this());
    auto places = co_await m_service->PlaceChoicesAsync(token);
    co_await FrameSwitchAwaitable(m_frame);
    Fill(places);
}

vt::Task<> YardEditorPage::SaveAsync(vt::CancellationToken token) {
    auto self = std::static_pointer_cast<YardEditorPage>(shared_from_this());
    auto blocks = ReadBlocks();
    if (!blocks) {
        ShowRefusal(std::string(BlockRefusal));
        co_return;
    }
    Yard yard;
    yard.Id = m_row ? m_row->Yard.Id : std::string();
    yard.Name = Text("name");
    auto placeBox = m_form->Field<LookupBox>("place");
    yard.PlaceLocode = placeBox ? placeBox->SelectedId().value_or("") : std::string();
    yard.Blocks = vt::ReadOnlyList<YardBlockSize>(std::move(*blocks));
    const bool create = !m_row;
    auto saved = co_await m_commands->SaveAsync(yard, create, token);
    co_await FrameSwitchAwaitable(m_frame);
    if (saved.Yard) {
        m_refusal.reset();
        m_form->Frame()->MarkSaved();
        Closed.Raise(true);
        co_return;
    }
    // Nothing was stored: the footer says why and the input stays unsaved.
    m_form->Frame()->MarkSaveFailed();
    ShowRefusal(saved.Refusal);
}

} // namespace Vantrel::Ziverur::Presentation
