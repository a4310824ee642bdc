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

// ---- the records adapter -------------------------------------------------------------------------

class PlaceAnswers final
    : public Markup::PageRecords<PlaceAnswers, Application::Place, PlacesPage::PlaceRecords> {
public:
    // The records the page's header names, whose terminals the source reads.
    explicit PlaceAnswers(const PlacesPage::PlaceRecords& records) : m_records(records) {}
    static constexpr std::string_view Keys[] = {"locode",    "name", "kind",    "country",
                                                "authority", "tz",   "termCell"};

    // Every column but "termCell", which needs the place's terminals.
    static std::string CellOf(const Application::Place& place, const std::string& key) {
        if (key == "locode") return place.Locode;
        if (key == "name") return place.Name;
        if (key == "kind") return PlaceFacts::KindLabel(place.Kind);
        if (key == "country") return OrDashIfBlank(place.Country);
        if (key == "authority") return OrDashIfBlank(place.Authority);
        if (key == "tz") return OrDashIfBlank(place.TimeZone);
        throw vt::ArgumentOutOfRangeException("key", key, "Not a column in ports.view.json.");
    }

    std::string Cell(const Row& row, const std::string& key) override {
        const auto& place = Of(row);
        if (key == "termCell")
            return PlaceFacts::TerminalCell(place, static_cast<int32_t>(TerminalsAt(place).size()));
        return CellOf(place, key);
    }

    // The terminal rows whose port, once normalised, is the place's UN/LOCODE.
    std::vector<TerminalRow> TerminalsAt(const Application::Place& place) const {
        std::vector<TerminalRow> at;
        const auto& terminals = m_records.Terminals();
        if (!terminals) return at;
        for (auto& row : terminals())
            if (Application::Place::NormaliseLocode(row.Terminal.PortLocode) == place.Locode)
                at.push_back(std::move(row));
        return at;
    }

    bool Matches(const Row& row, const std::string& search) override {
        return PlaceFacts::Matches(Of(row), search);
    }

    std::string Derived(const std::string& name, const Rows& rows) override {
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

    std::string Summary(const Row& row) override {
        const auto& place = Of(row);
        return PlaceFacts::Summary(place, static_cast<int32_t>(TerminalsAt(place).size()));
    }

    std::string Status(const Row&) override { return "In your list"; }

    std::vector<std::vector<std::string>> SectionRows(const Row& row,
                                                      const Markup::MainViewSection& section) override {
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
                 operatorName, OrDashIfBlank(at.Terminal.Firms)});
        }
        return rows;
    }

    std::optional<std::string> Refusal(const Row& row, const Markup::MainViewAction& action) override {
        if (action.Name == "delete") return std::string(PlacesPage::PlaceRecords::DeleteRefusal);
        if (action.Name != "action-1") return std::nullopt;
        if (!TerminalsAt(Of(row)).empty()) return std::string(PlacesPage::PlaceRecords::TerminalElsewhere);
        if (!action.Refusals.empty() && !action.Refusals[0].Rule.empty()) return action.Refusals[0].Rule;
        return std::string(PlacesPage::PlaceRecords::NoTerminal);
    }

private:
    const PlacesPage::PlaceRecords& m_records;
};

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

PlacesPage::PlaceRecords::PlaceRecords() : SourcedRecords(std::make_unique<PlaceAnswers>(*this)) {}

} // namespace Vantrel::Ziverur::Presentation
