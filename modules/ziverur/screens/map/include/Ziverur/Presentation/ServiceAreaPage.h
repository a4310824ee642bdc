#pragma once

// The ziverur module's map destination: the service area's rules panel in a scroll view on the left
// and the map page on the right, whose cities layer then shows census places coloured by whether they
// are in the service area. A city picked on the map is read out in the map's side pane with the action
// that fits it ("Add city", "Exclude" or "Remove exclude").

#include "Ziverur/Application/IPlaceCommands.h"
#include "Ziverur/Application/IPlaceQueries.h"
#include "Ziverur/Application/IServiceAreaCities.h"
#include "Ziverur/Application/IServiceAreaCommands.h"
#include "Ziverur/Application/IServiceAreaQueries.h"
#include "Ziverur/Application/ServiceAreaListing.h"

#include "Toolkit/Core/FrameDispatcher.h"
#include "Toolkit/Core/Grid.h"
#include "Toolkit/Maps/MapFeature.h"

#include "vt/cancellation.h"
#include "vt/event.h"
#include "vt/task.h"

#include <memory>
#include <optional>
#include <string>

namespace Vantrel {
class ScrollView;
}

namespace Vantrel::Ziverur::Presentation {

class MapPage;
class ServiceAreaPanel;
class WorldCityFeatures;

class ServiceAreaPage final : public Grid {
public:
    static constexpr const char* InArea = "In your service area";
    static constexpr const char* NotInArea = "Not in your service area";

    // Made with std::make_shared. The map page is required; every port may be null.
    ServiceAreaPage(std::shared_ptr<MapPage> map, std::shared_ptr<Application::IServiceAreaQueries> queries,
                    std::shared_ptr<Application::IPlaceQueries> places,
                    std::shared_ptr<Application::IServiceAreaCommands> commands,
                    std::shared_ptr<Application::IServiceAreaCities> cities,
                    std::shared_ptr<Application::IPlaceCommands> placeCommands);

    const std::shared_ptr<FrameDispatcher>& Ui() const { return m_frame; }
    // Handed to the map page and the panel.
    void SetUi(std::shared_ptr<FrameDispatcher> value);

    vt::Task<> RequeryAsync(vt::CancellationToken cancellation = {});
    vt::Task<> SelectAsync(Maps::MapFeatureRef reference, vt::CancellationToken cancellation = {});
    void ShowCity(const Maps::MapFeatureRef& reference, std::optional<Application::ServiceAreaCity> city);

    const std::shared_ptr<MapPage>& Map() const { return m_map; }
    const std::shared_ptr<ServiceAreaPanel>& Panel() const { return m_panel; }
    const std::shared_ptr<WorldCityFeatures>& Cities() const { return m_citySource; }
    const Application::ServiceAreaListing& Listing() const { return m_listing; }

    vt::Event<vt::Task<>> Working;

private:
    void Raise(vt::Task<> task);
    void OnMapSelection(const std::optional<Maps::MapFeatureRef>& reference);
    static vt::Task<> Requery(std::shared_ptr<ServiceAreaPage> self, vt::CancellationToken cancellation);
    static vt::Task<> Select(std::shared_ptr<ServiceAreaPage> self, Maps::MapFeatureRef reference,
                             vt::CancellationToken cancellation);

    std::shared_ptr<MapPage> m_map;
    std::shared_ptr<Application::IServiceAreaQueries> m_queries;
    std::shared_ptr<Application::IPlaceQueries> m_places;
    std::shared_ptr<Application::IServiceAreaCities> m_cities;
    std::shared_ptr<ServiceAreaPanel> m_panel;
    std::shared_ptr<ScrollView> m_scroll;
    std::shared_ptr<WorldCityFeatures> m_citySource;
    std::shared_ptr<FrameDispatcher> m_frame;
    Application::ServiceAreaListing m_listing = Application::ServiceAreaListing::Empty(std::nullopt);
    // Each read of the listing begun; only the latest one's answer is shown.
    uint64_t m_reads = 0;
};

} // namespace Vantrel::Ziverur::Presentation
