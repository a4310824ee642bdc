#pragma once

// The cities of the service area over "cities.view.json": every census place a rule brings in and
// every one an Exclude rule keeps out, with the reasons and the postal codes each owns. A city is
// excluded or included again from the blade (a refusal shows as the list's rule note), cities are
// added from the census-place catalogue, and the primary button leads to the service-area screen.

#include "Markup/Entity/RecordListPage.h"
#include "Ziverur/Application/CityListing.h"
#include "Ziverur/Application/ICityCommands.h"
#include "Ziverur/Application/ICityQueries.h"
#include "Ziverur/Application/IServiceAreaCities.h"
#include "Ziverur/Application/IServiceAreaCommands.h"
#include "Ziverur/Application/IServiceAreaQueries.h"
#include "Ziverur/Application/MapReach.h"
#include "Ziverur/Presentation/CityCatalogueDialog.h"

#include "vt/event.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel::Ziverur::Presentation {

class CitiesPage final
    : public Markup::RecordListPage<CitiesPage, Application::CityView, Application::ICityQueries,
                                    Application::ICityCommands> {
public:
    static constexpr const char* ContractFile = "cities.view.json";
    static constexpr const char* NoDatabase =
        "No service area: this host composes none, so there is no city to list.";
    static constexpr const char* NoneYet = "";
    static constexpr const char* Reading = "Reading the cities of your service area\u2026";
    static constexpr const char* CatalogueCommand = "add-a-city\u2026";
    static constexpr const char* CatalogueNeeds = "Adding a city needs the customer database (for the rule) "
                                                  "and the reference database (for the search).";

    // Every port may be null.
    CitiesPage(std::shared_ptr<Application::ICityQueries> cities,
               std::shared_ptr<Application::ICityCommands> commands,
               std::shared_ptr<Application::IServiceAreaQueries> area,
               std::shared_ptr<Application::IServiceAreaCommands> areaCommands,
               std::shared_ptr<Application::IServiceAreaCities> areaCities,
               const Markup::CarriedContracts& contracts);

    // The primary button: the destination to show ("Service area").
    vt::Event<std::string> NavigateRequested;

    const std::optional<Application::ServiceAreaReach>& Reach() const { return m_reach; }
    // The rows of the last reload, before the segment filter.
    const std::vector<Application::CityView>& AllRows() const { return m_all; }
    // "add-a-city…": only with a service-area queries port and a reach that both stores and resolves.
    std::shared_ptr<CityCatalogueDialog> OpenCatalogue();
    // Waits for an exclude or include, then reloads unless it was refused (the refusal is the rule note).
    vt::Task<> WriteAsync(vt::Task<std::optional<std::string>> write, std::string done = "The change was made");
    // The segment test of the kinds filter; a missing city is an argument error naming "city".
    static bool InSegment(const Application::CityView* city, const std::string& segment);

    // What the last reload read beside the rows, for the totals.
    struct Totals {
        std::string Edition;
        int32_t Rules = 0;
        // Cities of the whole listing not excluded, whatever the segment shows.
        int32_t Inside = 0;
    };
    const Totals& ListingTotals() const { return m_totals; }

    // How a row is read and named; the records adapter over the rows is the source's.
    struct CityRecords : Markup::RowRecords<CityRecords, Application::CityView> {
        static constexpr const char* RowName = "a city row";
        static constexpr const char* ContractFile = CitiesPage::ContractFile;
        static constexpr const char* Noun = "city";
        static std::string KeyOf(const Application::CityView& row) { return row.City.PlaceGeoid; }
        static std::string Reason(const Application::CityView& row);
    };
    using Records = CityRecords;

protected:
    vt::Task<Rows> ListRowsAsync(vt::CancellationToken token) override;
    void OnAction(const std::string& action, const Row& selected) override;
    void OnPrimary() override { NavigateRequested.Raise(std::string("Service area")); }
    void Shown() override;

private:
    // The records adapter, which reads the page's totals.
    class CityAnswers;
    CitiesPage(std::shared_ptr<Application::ICityQueries> cities,
               std::shared_ptr<Application::ICityCommands> commands,
               std::shared_ptr<Application::IServiceAreaQueries> area,
               std::shared_ptr<Application::IServiceAreaCommands> areaCommands,
               std::shared_ptr<Application::IServiceAreaCities> areaCities,
               const Markup::CarriedContracts& contracts, const std::shared_ptr<CityAnswers>& records);
    static vt::Task<Rows> List(std::shared_ptr<CitiesPage> self, vt::CancellationToken token);
    static vt::Task<> Write(std::shared_ptr<CitiesPage> self, vt::Task<std::optional<std::string>> write,
                            std::string done);
    // Shows the rows of the chosen segment (the search still narrows them).
    void ShowSegment();

    Totals m_totals;
    std::shared_ptr<Application::IServiceAreaQueries> m_area;
    std::shared_ptr<Application::IServiceAreaCommands> m_areaCommands;
    std::shared_ptr<Application::IServiceAreaCities> m_areaCities;
    std::optional<Application::ServiceAreaReach> m_reach;
    std::optional<std::string> m_note;
    std::vector<Application::CityView> m_all;
    Rows m_allRows;
};

} // namespace Vantrel::Ziverur::Presentation
