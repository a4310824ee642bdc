#pragma once

// The ziverur map: a Web-Mercator map with the aerial basemap, the census reference layers, zone cells,
// the switchable transport layers and pins for the company's ports, terminals and cities; a side pane
// with the layer panel and the selection; under the map the strip of the truck restrictions in view
// (shown while a shown restriction layer holds one), a notice line, and a street-level view that opens
// under the map. Everything is read through the map port; without one the layers stay empty and the notice says
// why.
//
// The street scene follows the eye with one load at a time: each move waits for the camera to settle,
// supersedes (and cancels) the load before it, and only the load of the latest eye is drawn, so a slow
// answer for an old position never replaces the scene of the new one.

#include "Ziverur/Application/IMapQueries.h"
#include "Ziverur/Application/MapPins.h"
#include "Ziverur/Application/MapReach.h"
#include "Ziverur/Presentation/MapContract.h"
#include "Ziverur/Presentation/StreetScene.h"
#include "Ziverur/Presentation/ZiverurMapTiles.h"

#include "Toolkit/Core/FrameDispatcher.h"
#include "Toolkit/Core/Grid.h"
#include "Toolkit/Geography/GeoBounds.h"
#include "Toolkit/Geography/ITileSource.h"
#include "Toolkit/Maps/MapFeature.h"
#include "Toolkit/Maps/MapLayer.h"
#include "Toolkit/Maps/StreetView.h"

#include "vt/cancellation.h"
#include "vt/collections.h"
#include "vt/event.h"
#include "vt/task.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel {
class Button;
class TextBlock;
} // namespace Vantrel
namespace Vantrel::Maps {
class LayerPanel;
class MapView;
class MapWarningsStrip;
class PointLayer;
} // namespace Vantrel::Maps

namespace Vantrel::Ziverur::Presentation {

class MapSidePane;
class RestrictionWarnings;
class ZoneCellFeatures;

class MapPage final : public Grid {
public:
    static constexpr const char* Credits =
        "States and counties: US Census Bureau (us-atlas) \u00b7 Cities: GeoNames, CC BY 4.0 \u00b7 "
        "Everything else: demo data, made up";
    static constexpr const char* NoLayers = "No layers: this install composes no reference database, so "
                                            "counties, zone cells and road layers cannot be read.";
    static constexpr const char* NoPlaces = "No places to pin: this install composes no places store.";
    static constexpr const char* NoPorts =
        "No ports yet. Add a port from the catalogue; the map opens on your ports.";
    static constexpr const char* OpenStreetText = "Street view";
    static constexpr const char* CloseStreetText = "Close street view";
    // Added to the street view's caption when nothing stands around the eye.
    static constexpr const char* StreetEmptyHint = " \u00b7 buildings stand around the terminals: click near one";
    static constexpr int64_t TileCacheBytes = 268435456;
    static constexpr float StreetHeight = 320;
    // Two lines of the notice: the sentences for a bare install run long.
    static constexpr float NoticeHeight = 40;
    static constexpr double StreetReloadMetres = 150;
    static constexpr double StreetSettleSeconds = 0.15;
    using Holdings = vt::ReadOnlyMap<std::string, vt::ReadOnlyList<Application::ZoneHolding>>;
    using Fact = std::pair<std::string, std::string>;
    // Waits for the street camera to settle; cancelled when a newer eye supersedes the wait.
    using Settle = std::function<vt::Task<>(vt::CancellationToken)>;

    // Made with std::make_shared: the page hands itself to its own background work. A contract that
    // lacks "counties", "zcta", "places", "terminals" or "ports" fails with its not-found error.
    MapPage(std::shared_ptr<Application::IMapQueries> port, const ParsedMapContract& contract,
            ZiverurMapTiles mapTiles = {});

    const std::shared_ptr<FrameDispatcher>& Frame() const { return m_frame; }
    void SetFrame(std::shared_ptr<FrameDispatcher> value) { m_frame = std::move(value); }
    // The wait before a street load; 150 ms by default.
    void SetSettle(Settle value) { m_settle = std::move(value); }

    vt::Task<> RequeryAsync(vt::CancellationToken cancellation = {});
    void Show(const Application::MapPins& pins, std::optional<Holdings> holdings);
    void View(const Maps::GeoBounds& bounds);
    vt::Task<> DescribeAsync(Maps::MapFeatureRef reference, vt::CancellationToken cancellation = {});
    vt::Task<> LoadStreetAsync(Maps::GeoPoint at);
    void OpenStreet();
    void CloseStreet();
    void MoveEye(Maps::GeoPoint at);
    // Where the street view opens: where the user last clicked the map, when that click picked the
    // selected region or road or picked nothing and is still in view; a selected pin's own place; a
    // selected feature nobody clicked (one a warning focused), its centre; else the terminal nearest the
    // map's centre (the install keeps its buildings around its terminals), else the centre itself.
    Maps::GeoPoint StreetStart();
    // Whether the point is in the part of the map, as it is laid out now, that stays in sight once the
    // street view takes its row under it.
    bool InSightBesideStreet(Maps::GeoPoint at) const;
    static std::string KindWord(const std::string& kind);

    // The pin features Show puts on the map.
    static std::shared_ptr<const Maps::PointFeature> PortFeature(const Application::PortPin& pin);
    static std::shared_ptr<const Maps::PointFeature> TerminalFeature(const Application::TerminalPin& pin);
    static std::shared_ptr<const Maps::PointFeature> CityFeature(const Application::CityPin& pin);

    // The service area page's census places, drawn in place of the city pins.
    void SetCitySource(std::shared_ptr<Maps::IMapFeatures> source);
    // The bounds the first framing uses before the pins'; invalid bounds are ignored.
    void SetHomeArea(std::optional<Maps::GeoBounds> area) { m_homeArea = area; }
    bool IsFramed() const { return m_framed; }
    bool IsStreetOpen() const { return m_streetOpen; }

    const std::shared_ptr<Maps::MapView>& Map() const { return m_map; }
    const std::shared_ptr<Maps::LayerPanel>& LayerList() const { return m_layers; }
    const std::shared_ptr<MapSidePane>& Side() const { return m_side; }
    const std::shared_ptr<Maps::StreetView>& Street() const { return m_street; }
    const std::shared_ptr<Button>& StreetButton() const { return m_streetButton; }
    const std::shared_ptr<TextBlock>& Notice() const { return m_notice; }
    const std::shared_ptr<Maps::MapWarningsStrip>& WarningsStrip() const { return m_warnings; }
    const std::shared_ptr<RestrictionWarnings>& Restrictions() const { return m_restrictions; }
    const std::shared_ptr<Maps::PointLayer>& CityLayer() const { return m_cities; }
    const std::shared_ptr<Maps::PointLayer>& TerminalLayer() const { return m_terminals; }
    const std::shared_ptr<Maps::PointLayer>& PortLayer() const { return m_ports; }
    // The layer with the id, or null.
    std::shared_ptr<Maps::MapLayer> LayerById(const std::string& id) const;
    const Application::MapPins& Pins() const { return m_pins; }
    const StreetScene& Scene() const { return m_scene; }

    vt::Event<vt::Task<>> Working;

    void Layout() override;

private:
    // The page's rows under the map.
    static constexpr size_t WarningsRow = 1;
    static constexpr size_t StreetRow = 2;
    static constexpr size_t NoticeRow = 3;

    void AddLayers(const ParsedMapContract& contract);
    void AddPanel(const ParsedMapContract& contract, const ZiverurMapTiles& mapTiles);
    void SetNotice(std::string text);
    void OnSelectionChanged(const std::optional<Maps::MapFeatureRef>& reference);
    void OnStreetViewChanged(const Maps::StreetCamera& camera);
    void Raise(vt::Task<> task);
    static vt::Task<> Requery(std::shared_ptr<MapPage> self, vt::CancellationToken cancellation);
    static vt::Task<> Describe(std::shared_ptr<MapPage> self, Maps::MapFeatureRef reference,
                               vt::CancellationToken cancellation);
    static vt::Task<> LoadStreet(std::shared_ptr<MapPage> self, Maps::GeoPoint at, uint64_t generation,
                                 vt::CancellationToken cancellation);

    std::shared_ptr<Application::IMapQueries> m_port;
    std::shared_ptr<FrameDispatcher> m_frame;
    std::shared_ptr<Maps::MapView> m_map;
    std::shared_ptr<Maps::LayerPanel> m_layers;
    std::shared_ptr<MapSidePane> m_side;
    std::shared_ptr<Maps::StreetView> m_street;
    std::shared_ptr<Button> m_streetButton;
    std::shared_ptr<TextBlock> m_notice;
    std::shared_ptr<Maps::MapWarningsStrip> m_warnings;
    std::shared_ptr<RestrictionWarnings> m_restrictions;
    std::vector<std::shared_ptr<Maps::MapLayer>> m_reference;
    std::map<std::string, std::shared_ptr<Maps::MapLayer>> m_transport;
    std::shared_ptr<Maps::PointLayer> m_cities;
    std::shared_ptr<Maps::PointLayer> m_terminals;
    std::shared_ptr<Maps::PointLayer> m_ports;
    std::shared_ptr<ZoneCellFeatures> m_zoneCells;
    std::shared_ptr<Maps::IMapFeatures> m_citySource;
    Application::MapPins m_pins = Application::MapPins::Empty();
    std::optional<Application::MapReach> m_reach;
    std::optional<Maps::GeoBounds> m_homeArea;
    StreetScene m_scene = StreetScene::Empty();
    // The last click on the map: where it fell and what it selected there (none: nothing).
    struct MapClick {
        Maps::GeoPoint At;
        std::optional<Maps::MapFeatureRef> Selected;
    };
    std::optional<MapClick> m_lastClick;
    // Where the map stood before opening the street view moved it to the eye, and where it moved it;
    // closing the view returns the map there while the user has not moved it since. None when opening
    // left the map where it was.
    struct MapStand {
        Maps::GeoPoint Centre;
        double Zoom = 0;
        Maps::GeoPoint MovedTo;
    };
    std::optional<MapStand> m_beforeStreet;
    bool m_framed = false;
    bool m_streetOpen = false;
    // The street load of the latest eye: its number and the cancellation of its wait and calls.
    uint64_t m_streetGeneration = 0;
    std::shared_ptr<vt::CancellationTokenSource> m_streetLoad;
    Settle m_settle;
};

} // namespace Vantrel::Ziverur::Presentation
