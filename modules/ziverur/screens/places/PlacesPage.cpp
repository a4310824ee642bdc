/*
 * Lists the places and answers every cell, tile, summary and detail row from the row's Place and
 * the terminals matched to it by code. PlaceAnswers gives those answers but needs the page for the
 * terminals, while the page's base needs the adapter to be built; so the adapter is made first and
 * bound to the page afterwards. Terminals are asked for anew each time and not kept here. The page
 * itself opens the editor and the catalogue dialog, and a commit in that dialog reads the list
 * again.
 */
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

// ---- the records adapter -------------------------------------------------------------------------

class PlacesPage::PlaceAnswers final : public Markup::PageRecords<PlaceAnswers, Application::Place, PlaceRecords> {
public:
    // Every column reads the place; "termCell" counts the page's terminals there too.
    static std::string TerminalCell(const PlaceAnswers& self, const Application::Place& place);
    // The entries are plain functions without captures, so page state reaches a cell only through
    // the adapter passed as first argument; "termCell" is the one that uses it.
    static constexpr Markup::RecordCell<Application::Place, PlaceAnswers> Columns[] = {
        {"locode", [](const PlaceAnswers&, const Application::Place& place) { return place.Locode; }},
        {"name", [](const PlaceAnswers&, const Application::Place& place) { return place.Name; }},
        {"kind",
         [](const PlaceAnswers&, const Application::Place& place) { return PlaceFacts::KindLabel(place.Kind); }},
        {"country",
         [](const PlaceAnswers&, const Application::Place& place) { return OrDashIfBlank(place.Country); }},
        {"authority",
         [](const PlaceAnswers&, const Application::Place& place) { return OrDashIfBlank(place.Authority); }},
        {"tz", [](const PlaceAnswers&, const Application::Place& place) { return OrDashIfBlank(place.TimeZone); }},
        {"termCell", &TerminalCell},
    };

    // Told the page once the page is made; until then no place has a terminal.
    void Bind(const PlacesPage& page) { m_page = &page; }

    std::vector<TerminalRow> TerminalsAt(const Application::Place& place) const {
        return m_page ? m_page->TerminalsAt(place) : std::vector<TerminalRow>{};
    }

    bool Matches(const Row& row, const std::string& search) override {
        return PlaceFacts::Matches(Of(row), search);
    }

    std::string Derived(const std::string& name, const Rows& rows) override {
        std::vector<Application::Place> places;
        for (const auto& row : rows)
            places.push_back(Of(row));
        // The whole tally is worked out again for each name asked, over just the rows handed in. A
        // name not listed below gives a dash.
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
            // The trading name wins, then the registered name, then the dash. An operator with an
            // empty trading name and the name "Quay Ltd" shows "Quay Ltd"; a terminal without an
            // operator shows the dash.
            std::string operatorName(Dash);
            if (at.Operator) {
                if (at.Operator->TradingName && !at.Operator->TradingName->empty())
                    operatorName = *at.Operator->TradingName;
                else if (!at.Operator->Name.empty())
                    operatorName = at.Operator->Name;
            }
            // Three cells in a fixed order, which the section's columns must follow.
            rows.push_back(
                {at.Terminal.Name + " \u00b7 " + Application::TerminalFacts::KindLabel(at.Terminal.Kind),
                 operatorName, OrDashIfBlank(at.Terminal.Firms)});
        }
        return rows;
    }

    // No value means the action is not refused. "action-1" is refused either way and only the
    // reason differs: a place with two terminals gets TerminalElsewhere, while one with none gets
    // the contract's first rule, or NoTerminal when that rule is missing or empty.
    std::optional<std::string> Refusal(const Row& row, const Markup::MainViewAction& action) override {
        if (action.Name == "delete") return std::string(PlaceRecords::DeleteRefusal);
        if (action.Name != "action-1") return std::nullopt;
        if (!TerminalsAt(Of(row)).empty()) return std::string(PlaceRecords::TerminalElsewhere);
        if (!action.Refusals.empty() && !action.Refusals[0].Rule.empty()) return action.Refusals[0].Rule;
        return std::string(PlaceRecords::NoTerminal);
    }

private:
    // Not owned and never cleared, so the adapter must not be asked for terminals once the page is
    // gone.
    const PlacesPage* m_page = nullptr;
};

std::string PlacesPage::PlaceAnswers::TerminalCell(const PlaceAnswers& self, const Application::Place& place) {
    return PlaceFacts::TerminalCell(place, static_cast<int32_t>(self.TerminalsAt(place).size()));
}

// Delegates so that the adapter exists before the base is built and is still known by its own type
// when Bind is called.
PlacesPage::PlacesPage(std::shared_ptr<Application::IPlaceQueries> queries,
                       std::shared_ptr<Application::IPlaceCommands> commands,
                       const Markup::CarriedContracts& contracts)
    : PlacesPage(std::move(queries), std::move(commands), contracts, std::make_shared<PlaceAnswers>()) {}

PlacesPage::PlacesPage(std::shared_ptr<Application::IPlaceQueries> queries,
                       std::shared_ptr<Application::IPlaceCommands> commands,
                       const Markup::CarriedContracts& contracts, const std::shared_ptr<PlaceAnswers>& records)
    : RecordListPage(WithSentences({.NoticeBar = false, .BulkDeletes = false, .Creates = true}),
                     std::move(queries), std::move(commands), contracts, records) {
    records->Bind(*this);
    // shared_from_this cannot be used during construction, so the handler holds a plain pointer
    // and the page must outlive the frame's commands.
    View()->Frame()->CommandInvoked.Add([this](const std::string& command) {
        if (command == CatalogueCommand) OpenCatalogue();
    });
}

std::shared_ptr<PlaceCatalogueDialog> PlacesPage::OpenCatalogue() {
    // Callers must expect null: without a query port no dialog is made.
    if (!HasQueries()) return nullptr;
    auto dialog = PlaceCatalogueDialog::Create(QueriesPort(), CommandsPort());
    // Held weakly so that an open dialog does not keep the page alive; a commit after the page has
    // gone is ignored.
    std::weak_ptr<PlacesPage> weak = std::static_pointer_cast<PlacesPage>(shared_from_this());
    // Subscribed before the dialog is shown and loaded, so no commit is missed. The committed
    // places are not merged in; the list is read again.
    dialog->Committed.Add([weak](const vt::ReadOnlyList<Application::Place>&) {
        if (auto page = weak.lock()) page->RaiseWorking(page->RequeryAsync());
    });
    ShowOwnDialog(dialog, dialog->LoadAsync());
    return dialog;
}

std::vector<TerminalRow> PlacesPage::TerminalsAt(const Application::Place& place) const {
    std::vector<TerminalRow> at;
    if (!m_terminals) return at;
    // Each call fetches and scans the full list, so a column of 200 places over 50 terminals makes
    // 200 fetches and 10,000 comparisons. Rows are moved out, which relies on m_terminals
    // returning a fresh list and not a reference to one it keeps.
    for (auto& row : m_terminals())
        if (Application::Place::NormaliseLocode(row.Terminal.PortLocode) == place.Locode)
            at.push_back(std::move(row));
    return at;
}

void PlacesPage::OnAction(const std::string& action, const Row& selected) {
    // The adapter refuses "delete" and "action-1", so other names are ignored here.
    if (action == "edit") OpenEditor(selected);
}

void PlacesPage::OnPrimary() {
    // No row stands for a new place.
    OpenEditor(nullptr);
}

void PlacesPage::Shown() {
    // The catalogue is reached only with a place query port.
    for (const auto& item : View()->Frame()->HeaderCommands()->Items())
        if (item->Name() == CatalogueCommand) item->SetIsEnabled(HasQueries());
}

} // namespace Vantrel::Ziverur::Presentation
