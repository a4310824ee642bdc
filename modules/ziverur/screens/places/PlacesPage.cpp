#include "Ziverur/Presentation/PlacesPage.h"

#include "Ziverur/Application/PlaceFacts.h"
#include "Ziverur/Application/PlaceTally.h"
#include "Ziverur/Application/TerminalFacts.h"
#include "Ziverur/Presentation/PageHelpers.h"

#include "vt/exception.h"
#include "vt/text.h"

namespace Vantrel::Ziverur::Presentation {

using Application::PlaceFacts;
using Application::TerminalRow;

namespace {

std::string OrDash(const std::string& text) {
    return vt::text::IsNullOrWhiteSpace(text) ? std::string(Dash) : text;
}

} // namespace

PlacesPage::PlacesPage(std::shared_ptr<Application::IPlaceQueries> queries,
                       std::shared_ptr<Application::IPlaceCommands> commands,
                       const Markup::CarriedContracts& contracts)
    : PlacesPage(std::move(queries), std::move(commands), contracts, std::make_shared<PlaceRecords>()) {}

PlacesPage::PlacesPage(std::shared_ptr<Application::IPlaceQueries> queries,
                       std::shared_ptr<Application::IPlaceCommands> commands,
                       const Markup::CarriedContracts& contracts, std::shared_ptr<PlaceRecords> records)
    : RecordListPage(WithSentences({.NoticeBar = false, .BulkDeletes = false, .Creates = true}),
                     std::move(queries), std::move(commands), contracts, records),
      m_records(std::move(records)) {
    View()->Frame()->CommandInvoked.Add([this](const std::string& command) {
        if (command == CatalogueCommand) OpenCatalogue();
    });
}

std::shared_ptr<PlaceCatalogueDialog> PlacesPage::OpenCatalogue() {
    if (!HasQueries()) return nullptr;
    auto dialog = PlaceCatalogueDialog::Create(QueriesPort(), CommandsPort());
    std::weak_ptr<PlacesPage> weak = std::static_pointer_cast<PlacesPage>(shared_from_this());
    dialog->Committed.Add([weak](const vt::ReadOnlyList<Application::Place>&) {
        if (auto page = weak.lock()) page->RaiseWorking(page->RequeryAsync());
    });
    ShowOwnDialog(dialog, dialog->LoadAsync());
    return dialog;
}

void PlacesPage::SetTerminals(TerminalsFunction value) {
    m_records->SetTerminals(std::move(value));
}

PlacesPage::PlaceRecords& PlacesPage::Adapter() const {
    return *m_records;
}

void PlacesPage::OnAction(const std::string& action, const Row& selected) {
    if (action == "edit") OpenEditor(selected);
}

void PlacesPage::OnPrimary() {
    OpenEditor(nullptr);
}

void PlacesPage::Shown() {
    // The catalogue is reached only with a place query port.
    for (const auto& item : View()->Frame()->HeaderCommands()->Items())
        if (item->Name() == CatalogueCommand) item->SetIsEnabled(HasQueries());
}

// ---- the records adapter -------------------------------------------------------------------------

const std::vector<std::string>& PlacesPage::PlaceRecords::Keys() {
    static const std::vector<std::string> keys{"locode",    "name", "kind",    "country",
                                               "authority", "tz",   "termCell"};
    return keys;
}

std::string PlacesPage::PlaceRecords::CellOf(const Application::Place& place, const std::string& key) {
    if (key == "locode") return place.Locode;
    if (key == "name") return place.Name;
    if (key == "kind") return PlaceFacts::KindLabel(place.Kind);
    if (key == "country") return OrDash(place.Country);
    if (key == "authority") return OrDash(place.Authority);
    if (key == "tz") return OrDash(place.TimeZone);
    throw vt::ArgumentOutOfRangeException("key", key, "Not a column in ports.view.json.");
}

std::string PlacesPage::PlaceRecords::Cell(const Row& row, const std::string& key) {
    const auto& place = Of(row);
    if (key == "termCell")
        return PlaceFacts::TerminalCell(place, static_cast<int32_t>(TerminalsAt(place).size()));
    return CellOf(place, key);
}

std::vector<TerminalRow> PlacesPage::PlaceRecords::TerminalsAt(const Application::Place& place) const {
    std::vector<TerminalRow> at;
    if (!m_terminals) return at;
    for (auto& row : m_terminals())
        if (Application::Place::NormaliseLocode(row.Terminal.PortLocode) == place.Locode)
            at.push_back(std::move(row));
    return at;
}

bool PlacesPage::PlaceRecords::Matches(const Row& row, const std::string& search) {
    return PlaceFacts::Matches(Of(row), search);
}

std::string PlacesPage::PlaceRecords::Derived(const std::string& name, const Rows& rows) {
    std::vector<Application::Place> places;
    for (const auto& row : rows)
        places.push_back(Of(row));
    const auto tally = Application::PlaceTally::Of(places);
    if (name == "inList") return Count(tally.InList);
    if (name == "seaports") return Count(tally.Seaports);
    if (name == "rail") return Count(tally.Rail);
    if (name == "depots") return Count(tally.Depots);
    return std::string(Dash);
}

std::string PlacesPage::PlaceRecords::Summary(const Row& row) {
    const auto& place = Of(row);
    return PlaceFacts::Summary(place, static_cast<int32_t>(TerminalsAt(place).size()));
}

std::string PlacesPage::PlaceRecords::Status(const Row&) {
    return "In your list";
}

std::vector<std::vector<std::string>>
PlacesPage::PlaceRecords::SectionRows(const Row& row, const Markup::MainViewSection& section) {
    std::vector<std::vector<std::string>> rows;
    if (section.Label != "Terminals") return rows;
    for (const auto& at : TerminalsAt(Of(row))) {
        std::string operatorName(Dash);
        if (at.Operator) {
            if (at.Operator->TradingName && !at.Operator->TradingName->empty())
                operatorName = *at.Operator->TradingName;
            else if (!at.Operator->Name.empty())
                operatorName = at.Operator->Name;
        }
        rows.push_back(
            {at.Terminal.Name + " \u00b7 " + Application::TerminalFacts::KindLabel(at.Terminal.Kind),
             operatorName, OrDash(at.Terminal.Firms)});
    }
    return rows;
}

std::optional<std::string> PlacesPage::PlaceRecords::Refusal(const Row& row,
                                                             const Markup::MainViewAction& action) {
    if (action.Name == "delete") return std::string(DeleteRefusal);
    if (action.Name != "action-1") return std::nullopt;
    if (!TerminalsAt(Of(row)).empty()) return std::string(TerminalElsewhere);
    if (!action.Refusals.empty() && !action.Refusals[0].Rule.empty()) return action.Refusals[0].Rule;
    return std::string(NoTerminal);
}

} // namespace Vantrel::Ziverur::Presentation
