#pragma once

// The company's list of places (ports, rail terminals, inland depots and cities, each a UN/LOCODE of
// the reference catalogue) over "ports.view.json", with the terminals the module knows at each. A
// place is never removed from here: the delete is refused for every place, singly and in bulk.

#include "Markup/Entity/RecordListPage.h"
#include "Ziverur/Application/IPlaceCommands.h"
#include "Ziverur/Application/IPlaceQueries.h"
#include "Ziverur/Application/Place.h"
#include "Ziverur/Application/Terminal.h"
#include "Ziverur/Presentation/PlaceCatalogueDialog.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Vantrel::Ziverur::Presentation {

class PlacesPage final
    : public Markup::RecordListPage<PlacesPage, Application::Place, Application::IPlaceQueries,
                                    Application::IPlaceCommands> {
public:
    static constexpr const char* ContractFile = "ports.view.json";
    static constexpr const char* NoDatabase = "No database is connected, so there are no places to list.";
    static constexpr const char* NoneYet = "No place in your list yet. Add from the catalogue.";
    static constexpr const char* CatalogueCommand = "add-from-catalogue";

    // The terminal rows the module knows at the moment it is asked; none: no terminals.
    using TerminalsFunction = std::function<std::vector<Application::TerminalRow>()>;

    PlacesPage(std::shared_ptr<Application::IPlaceQueries> queries,
               std::shared_ptr<Application::IPlaceCommands> commands,
               const Markup::CarriedContracts& contracts);

    // Where the terminals come from; read each time a place's terminals are needed.
    void SetTerminals(TerminalsFunction value) { m_terminals = std::move(value); }
    // The terminal rows whose port, once normalised, is the place's UN/LOCODE; none before the
    // terminals are set.
    std::vector<Application::TerminalRow> TerminalsAt(const Application::Place& place) const;
    // "add-from-catalogue": the UN/LOCODE catalogue over the page's ports, its load started; none
    // without a queries port. A commit reloads the list.
    std::shared_ptr<PlaceCatalogueDialog> OpenCatalogue();

    // How a row is read and named; the records adapter over the rows is the source's.
    struct PlaceRecords : Markup::RowRecords<PlaceRecords, Application::Place> {
        static constexpr const char* RowName = "a place row";
        static constexpr const char* UnknownKey = "Not a column in ports.view.json.";
        static constexpr const char* RowParameter = "place";
        static constexpr const char* Noun = "port";
        static constexpr const char* DeleteRefusal =
            "Removing a place a terminal or a lane still references is not decided yet (OPEN-DECISIONS D5).";
        static constexpr const char* TerminalElsewhere = "Add a terminal from Terminals \u203a New terminal.";
        static constexpr const char* NoTerminal =
            "No terminal here yet. A port with no terminal cannot receive a container.";
        static std::string KeyOf(const Application::Place& place) { return place.Locode; }
    };
    using Records = PlaceRecords;

protected:
    void OnAction(const std::string& action, const Row& selected) override;
    void OnPrimary() override;
    bool MayDelete(const Row&) const override { return false; }
    void Shown() override;

private:
    // The records adapter, which reads the page's terminals.
    class PlaceAnswers;
    PlacesPage(std::shared_ptr<Application::IPlaceQueries> queries,
               std::shared_ptr<Application::IPlaceCommands> commands,
               const Markup::CarriedContracts& contracts, const std::shared_ptr<PlaceAnswers>& records);

    TerminalsFunction m_terminals;
};

} // namespace Vantrel::Ziverur::Presentation
