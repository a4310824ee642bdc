/*
 * Assembles the map page: the map and its layers, the layer panel inside a side pane, a strip of
 * restriction warnings, a notice row and a street view that opens below the map. RequeryAsync
 * reads the pins and zone holdings, and Show puts them on the layers that the constructor left
 * empty. Each asynchronous read switches back to the frame before it touches a control. Late
 * answers are dropped: a description when another feature has been picked, a street scene when its
 * generation number is no longer current.
 */
#include "Ziverur/Presentation/MapPage.h"

#include "Application/Relay/RelayException.h"
#include "Ziverur/Application/ServiceAreaRules.h"
#include "Ziverur/Presentation/BuildingFeatures.h"
#include "Ziverur/Presentation/CountyFeatures.h"
#include "Ziverur/Presentation/MapLayerVocabulary.h"
#include "Ziverur/Presentation/MapSidePane.h"
#include "Ziverur/Presentation/PolygonFeatures.h"
#include "Ziverur/Presentation/RestrictionWarnings.h"
#include "Ziverur/Presentation/RoadLayerFeatures.h"
#include "Ziverur/Presentation/StreetSceneSource.h"
#include "Ziverur/Presentation/TigerRoadFeatures.h"
#include "Ziverur/Presentation/ZoneCellFeatures.h"

#include "Toolkit/Controls/Button.h"
#include "Toolkit/Core/FrameSwitchAwaitable.h"
#include "Toolkit/Core/TextBlock.h"
#include "Toolkit/Maps/LayerPanel.h"
#include "Toolkit/Maps/MapView.h"
#include "Toolkit/Maps/MapWarningsStrip.h"
#include "Toolkit/Maps/TileDiskCache.h"
#include "Toolkit/Geography/WebMercator.h"

#include "vt/culture.h"
#include "vt/exception.h"
#include "vt/format.h"
#include "vt/task_combinators.h"
#include "vt/timespan.h"

#include <cctype>
#include <cmath>

namespace Vantrel::Ziverur::Presentation {

using Application::CityPin;
using Application::MapPins;
using Application::PortPin;
using Application::TerminalPin;
using Maps::GeoBounds;
using Maps::GeoPoint;
using Maps::MapFeatureRef;
using Maps::MapField;
using Maps::MapLegendGlyph;
using Maps::MapLegendRow;
using Maps::MapPinShape;
using Maps::MapTone;
using Maps::PointFeature;
using Maps::PointLayer;
using Vantrel::Application::Relay::RelayUnreachableException;

namespace {

constexpr double MetresPerMile = 1609.344;

// An empty source rather than a null one lets every layer be built and listed in the panel even
// when the page has no port.
std::shared_ptr<Maps::IMapFeatures> Nothing() {
    return std::make_shared<Maps::MapFeatureList>(std::vector<std::shared_ptr<const Maps::MapFeature>>{});
}

template <class Source, class... Args>
std::shared_ptr<Maps::IMapFeatures> SourceOr(const std::shared_ptr<Application::IMapQueries>& port,
                                             Args&&... args) {
    // A null port does not reach the constructor of Source, so the feature sources made here can
    // count on having one.
    if (!port) return Nothing();
    return std::make_shared<Source>(port, std::forward<Args>(args)...);
}

template <class Layer>
std::shared_ptr<Layer> Make(std::string id, std::shared_ptr<Maps::IMapFeatures> source, std::string label,
                            std::string sourceName, double minZoom) {
    auto layer = std::make_shared<Layer>(std::move(id), std::move(source));
    layer->Label = std::move(label);
    layer->SourceName = std::move(sourceName);
    layer->MinZoom = minZoom;
    return layer;
}

void Words(Maps::MapLayer& layer, std::string one, std::string many) {
    layer.One = std::move(one);
    layer.Many = std::move(many);
}

// A reference layer of polygons over a Source of the port (none without a port), drawn in the source's
// style from minZoom, labelled from labelMinZoom (0: at every zoom), with one line of legend.
template <class Source>
std::shared_ptr<Maps::PolygonLayer> PolygonsOf(const std::shared_ptr<Application::IMapQueries>& port,
                                               std::string id, std::string label, std::string sourceName,
                                               double minZoom, double labelMinZoom, std::string one,
                                               std::string many, Maps::MapLegendRow legend) {
    auto layer = Make<Maps::PolygonLayer>(std::move(id), SourceOr<Source>(port), std::move(label),
                                          std::move(sourceName), minZoom);
    layer->LabelMinZoom = labelMinZoom;
    layer->Style = Source::Style();
    Words(*layer, std::move(one), std::move(many));
    layer->Legend = {std::move(legend)};
    return layer;
}

// Whatever is neither local nor secondary counts as a highway; the page itself passes only
// "primary" besides those two.
std::string RoadLabel(const std::string& roadClass) {
    if (roadClass == "local") return "Streets";
    if (roadClass == "secondary") return "Major roads";
    return "Highways";
}

// The zooms in these texts are written by hand, while the layer's real minimum comes from
// TigerRoadFeatures::MinZoomFor, so a change to one has to be carried over to the other.
std::string RoadLegend(const std::string& roadClass) {
    if (roadClass == "local") return "Local roads, from zoom 13";
    if (roadClass == "secondary") return "US and state highways, arterials, from zoom 10";
    return "Interstates and expressways, from zoom 7";
}

// How a transport layer draws: line layers for routes, pins of their own shape and tone for points.
struct TransportLook {
    bool Lines = false;
    double MinZoom = 9;
    MapPinShape Shape = MapPinShape::Square;
    MapTone Tone = MapTone::Text;
    Maps::DashPattern Dash;
    // Radius and LabelZoom are used for point layers only; the branch for line layers in AddLayers
    // does not read them.
    float Radius = 4.0f;
    double LabelZoom = 11;
};

// Fields left out keep the defaults above, so bridges appear from zoom 9 with a radius of 4. The
// id "weigh" has no branch and takes the defaults whole: a square in the text tone.
TransportLook LookOf(const std::string& id) {
    if (id == "hazmat") return {.Lines = true, .MinZoom = 6, .Tone = MapTone::StatusPassText, .LabelZoom = 0};
    if (id == "truck")
        return {.Lines = true,
                .MinZoom = 6,
                .Tone = MapTone::AccentText,
                .Dash = std::make_shared<const Maps::DashArray>(Maps::DashArray{2, 3}),
                .LabelZoom = 0};
    if (id == "bridges") return {.Shape = MapPinShape::Dot, .Tone = MapTone::StatusWarnText};
    if (id == "rail")
        return {.Shape = MapPinShape::HollowDot, .Tone = MapTone::Text, .Radius = 3.5f, .LabelZoom = 13};
    if (id == "parking") return {.Shape = MapPinShape::Square, .Tone = MapTone::Accent};
    return {};
}

// Comparisons with NaN are false, so a NaN in North or East fails here as well as one in South or
// West. Bounds of a single point pass, because equal edges are allowed.
bool Valid(const GeoBounds& bounds) {
    return !std::isnan(bounds.South) && !std::isnan(bounds.West) && bounds.South <= bounds.North &&
           bounds.West <= bounds.East;
}

// With no pins the result is still GeoBounds::Empty(), which is why Show tests it with Valid
// before framing the map.
template <class Pin> GeoBounds BoundsOf(const vt::ReadOnlyList<Pin>& pins) {
    auto bounds = GeoBounds::Empty();
    for (const auto& pin : pins)
        bounds = bounds.Including({pin.Latitude, pin.Longitude});
    return bounds;
}

template <class Pin, class Build>
std::shared_ptr<Maps::IMapFeatures> PinList(const vt::ReadOnlyList<Pin>& pins, Build build) {
    std::vector<std::shared_ptr<const Maps::MapFeature>> features;
    for (const auto& pin : pins)
        features.push_back(build(pin));
    return std::make_shared<Maps::MapFeatureList>(std::move(features));
}

// Empty lines are skipped, so they leave no double gap: "A", "" and "B" give "A" and "B" parted by
// two spaces.
std::string JoinNotice(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) {
        if (line.empty()) continue;
        if (!text.empty()) text += "  ";
        text += line;
    }
    return text;
}

} // namespace

MapPage::MapPage(std::shared_ptr<Application::IMapQueries> port, const ParsedMapContract& contract,
                 ZiverurMapTiles mapTiles)
    : m_port(std::move(port)) {
    // The pause before a street load, held as a function that takes the load's token. LoadStreet
    // goes straight on when the function is empty.
    m_settle = [](vt::CancellationToken token) {
        return vt::Delay(vt::TimeSpan::FromSeconds(StreetSettleSeconds), std::move(token));
    };
    m_map = std::make_shared<Maps::MapView>();
    m_map->Attribution = Credits;
    m_map->SetZoom(9);
    if (mapTiles.CacheDirectory)
        m_map->Tiles().DiskCache =
            std::make_shared<Maps::TileDiskCache>(*mapTiles.CacheDirectory, TileCacheBytes);
    // Has to exist before AddLayers, which registers every transport layer with it.
    m_restrictions = std::make_shared<RestrictionWarnings>();
    AddLayers(contract);
    m_layers = std::make_shared<Maps::LayerPanel>();
    m_layers->SetMap(m_map);
    m_layers->SetCollapseBelowWidth(900);
    // Has to follow AddLayers: the panel finds its layers by id on the map and in m_transport, and
    // both are filled there.
    AddPanel(contract, mapTiles);
    m_side = std::make_shared<MapSidePane>(m_layers);

    m_street = std::make_shared<Maps::StreetView>();
    m_street->SetIsVisible(false);
    m_streetButton = std::make_shared<Button>();
    m_streetButton->SetText(OpenStreetText);
    m_streetButton->SetVariant(ButtonVariant::Secondary);
    m_streetButton->SetFontSize(12);
    m_streetButton->SetBounds(Gfx::Rect::FromXYWH(0, 0, 150, 30));
    m_streetButton->SetHorizontalAlignment(Alignment::Start);
    m_streetButton->SetVerticalAlignment(Alignment::Start);
    m_notice = std::make_shared<TextBlock>();
    m_notice->SetFontSize(12);
    m_notice->SetIsVisible(false);
    m_warnings = std::make_shared<Maps::MapWarningsStrip>();
    m_warnings->SetMap(m_map);
    m_warnings->SetSource(m_restrictions);
    m_warnings->SetTitle(std::string(RestrictionWarnings::Title));
    m_warnings->SetOne("restriction");
    m_warnings->SetMany("restrictions");

    SetColumnSpacing(0);
    SetRowSpacing(0);
    // Only the map's row stretches. The other rows start closed and are opened by index: the
    // warnings by Layout, the street view by OpenStreet and the notice by SetNotice.
    SetRows({GridLength::Star(1), GridLength::Pixel(0), GridLength::Pixel(0), GridLength::Pixel(0)});
    SetColumns({GridLength::Star(1), GridLength::Pixel(MapSidePane::Width)});
    Add(m_map, 0, 0);
    // Shares the map's cell and is added after the map, so that it lies over the top left corner.
    Add(m_streetButton, 0, 0);
    Add(m_warnings, WarningsRow, 0);
    Add(m_street, StreetRow, 0);
    Add(m_notice, NoticeRow, 0);
    Add(m_side, 0, 1, 4);

    if (!m_port)
        SetNotice(std::string(NoLayers) + " " + "No places to pin: this install composes no places store.");

    m_streetButton->Clicked.Add([this] {
        if (m_streetOpen)
            CloseStreet();
        else
            OpenStreet();
    });
    m_map->Clicked.Add([this](GeoPoint at) {
        // The click has already selected what lies under it.
        m_lastClick = MapClick{at, m_map->SelectedFeature()};
        if (m_streetOpen) MoveEye(at);
    });
    m_map->SelectionChanged.Add(
        [this](const std::optional<MapFeatureRef>& reference) { OnSelectionChanged(reference); });
    m_street->ViewChanged.Add([this](const Maps::StreetCamera& camera) { OnStreetViewChanged(camera); });
}

// Pushes the layers from the bottom up: counties, water, states, postal codes, buildings, roads,
// zone cells, transport layers, and last the city, terminal and port pins. MapContract::Layer
// throws for an id it cannot find, so the contract must name the five read here, as one from
// MapContract::Checked does.
void MapPage::AddLayers(const ParsedMapContract& contract) {
    const auto& counties = MapContract::Layer(contract, "counties");
    const auto& zcta = MapContract::Layer(contract, "zcta");
    const auto& places = MapContract::Layer(contract, "places");
    const auto& terminals = MapContract::Layer(contract, "terminals");
    const auto& ports = MapContract::Layer(contract, "ports");
    // Credit only what the geometry really is: the state and county lines are the Census Bureau's
    // cartographic boundaries (through the us-atlas package); the rest of the reference geometry is
    // made up for the demo.
    const std::string census = "US Census Bureau boundaries (us-atlas)";
    const std::string madeUp = "Demo data, made up";

    auto countyLayer =
        Make<Maps::PolygonLayer>("counties", SourceOr<CountyFeatures>(m_port), counties.Label, census, 0);
    // The counties are a backdrop: they do not interact, and AddPanel gives them no entry.
    countyLayer->Interactive = false;
    countyLayer->FadesOverImagery = true;
    m_reference.push_back(countyLayer);

    m_reference.push_back(PolygonsOf<WaterFeatures>(
        m_port, "water", "Water", madeUp, 9, 11, "water body", "water bodies",
        {MapLegendGlyph::Swatch, MapTone::Water, "Lakes, rivers, bays and canals, from zoom 9"}));
    m_reference.push_back(PolygonsOf<StateFeatures>(
        m_port, "states", "States", census, 0, 4, "state", "states",
        {MapLegendGlyph::Line, MapTone::TextMuted, "State line \u00b7 name at the centre"}));
    m_reference.push_back(PolygonsOf<PostalCodeFeatures>(
        m_port, "postal", "Postal codes", madeUp, 9, 12, "postal code", "postal codes",
        {MapLegendGlyph::DottedLine, MapTone::TextMuted, "ZCTA boundary \u00b7 code from zoom 12"}));
    auto buildings = PolygonsOf<BuildingFeatures>(
        m_port, "buildings", "Buildings", madeUp, 15, 0, "building", "buildings",
        {MapLegendGlyph::Swatch, MapTone::Border, "Footprint \u00b7 height in the tooltip, from zoom 15"});
    buildings->ImageryStyle = BuildingFeatures::AerialStyle();
    m_reference.push_back(buildings);

    // Minor classes come first so that the major roads are drawn over them where they meet.
    for (const std::string roadClass : {"local", "secondary", "primary"}) {
        auto road =
            Make<Maps::LineLayer>("road_" + roadClass, SourceOr<TigerRoadFeatures>(m_port, roadClass),
                                  RoadLabel(roadClass), madeUp, TigerRoadFeatures::MinZoomFor(roadClass));
        road->LabelMinZoom = TigerRoadFeatures::LabelMinZoomFor(roadClass);
        road->Style = TigerRoadFeatures::StyleFor(roadClass);
        Words(*road, "road", "roads");
        road->Legend = {{MapLegendGlyph::Line, road->Style.Stroke, RoadLegend(roadClass)}};
        m_reference.push_back(road);
    }

    // Kept in a member because Show later hands it the holdings. Without a port it stays null and
    // Show passes over that step.
    if (m_port) m_zoneCells = std::make_shared<ZoneCellFeatures>(m_port);
    auto cells = Make<Maps::PolygonLayer>(
        "zcta", m_zoneCells ? std::static_pointer_cast<Maps::IMapFeatures>(m_zoneCells) : Nothing(),
        zcta.Label, madeUp, 8);
    Words(*cells, "zone cell", "zone cells");
    cells->Legend = {{MapLegendGlyph::Swatch, MapTone::Accent, "Held by a zone"},
                     {MapLegendGlyph::Hatch, MapTone::Accent, "Held by more than one zone"}};
    m_reference.push_back(cells);

    for (const auto& word : MapLayerVocabulary::All(contract)) {
        const auto look = LookOf(word.Id);
        // The kind is the name used in queries and the id is the page's own, so the layer "truck"
        // asks for "truck_network".
        const auto road = m_port ? std::make_shared<RoadLayerFeatures>(m_port, word.Kind, look.Dash, look.MinZoom,
                                                                       look.Shape, look.Tone)
                                 : nullptr;
        const auto source = road ? std::static_pointer_cast<Maps::IMapFeatures>(road) : Nothing();
        std::shared_ptr<Maps::MapLayer> layer;
        if (look.Lines) {
            layer = Make<Maps::LineLayer>(word.Id, source, word.Label, word.SourceName, look.MinZoom);
        } else {
            auto points = Make<PointLayer>(word.Id, source, word.Label, word.SourceName, look.MinZoom);
            points->Radius = look.Radius;
            points->LabelMinZoom = look.LabelZoom;
            points->ShowLabels = true;
            layer = points;
        }
        Words(*layer, word.One, word.Many);
        layer->Legend.assign(word.Legend.begin(), word.Legend.end());
        // Hidden at the start; the panel sections that AddPanel builds from m_transport are where
        // it can be switched on.
        layer->Visible = false;
        m_restrictions->Add(layer, road);
        m_transport[word.Id] = layer;
        m_reference.push_back(layer);
    }

    // The three pin layers have no features until Show gives them their first sources.
    m_cities = Make<PointLayer>("cities", Nothing(), places.Label, "census places", 8);
    m_cities->LabelMinZoom = 9;
    m_cities->Radius = 4.5f;
    m_terminals = Make<PointLayer>("terminals", Nothing(), terminals.Label, "SMDG", 0);
    m_terminals->LabelMinZoom = 10;
    m_terminals->Radius = 5.0f;
    m_ports = Make<PointLayer>("ports", Nothing(), ports.Label, "UN/LOCODE", 0);
    m_ports->Radius = 4.5f;
    for (const auto& layer : m_reference)
        m_map->Layers.push_back(layer);
    for (const auto& layer : {m_cities, m_terminals, m_ports})
        m_map->Layers.push_back(layer);
}

void MapPage::AddPanel(const ParsedMapContract& contract, const ZiverurMapTiles& mapTiles) {
    m_layers->AddSection("Boundaries", {LayerById("states"), LayerById("postal")});
    m_layers->AddSection("Roads",
                         {LayerById("road_primary"), LayerById("road_secondary"), LayerById("road_local")});
    m_layers->AddSection("Water", {LayerById("water")});
    m_layers->AddSection("Buildings", {LayerById("buildings")});
    // The returned section is kept because the option for city names is attached to it.
    auto cities = m_layers->AddSection(m_cities->Label.value_or("Cities"), {m_cities});
    m_layers->AddOption(
        cities, "City names", [this] { return m_cities->ShowLabels; },
        [this](bool on) { m_cities->ShowLabels = on; });
    for (const auto& [title, ids] : MapLayerVocabulary::Sections(contract)) {
        // A section lists the layers that exist: an id the contract names without a switchable layer
        // is left out rather than taking the page down.
        std::vector<std::shared_ptr<Maps::MapLayer>> layers;
        for (const auto& id : ids)
            if (auto found = m_transport.find(id); found != m_transport.end())
                layers.push_back(found->second);
        m_layers->AddSection(title, std::move(layers));
    }
    m_layers->AddBasemapSection(nullptr, mapTiles.Aerials, "Base imagery");
}

// Answers null for an unknown id, so the ids written out in AddPanel have to match those given in
// AddLayers.
std::shared_ptr<Maps::MapLayer> MapPage::LayerById(const std::string& id) const {
    for (const auto& layer : m_map->Layers)
        if (layer->Id() == id) return layer;
    return nullptr;
}

// A null source leaves the layer as it is for now; the next Show then goes back to the city pins
// it has read.
void MapPage::SetCitySource(std::shared_ptr<Maps::IMapFeatures> source) {
    m_citySource = std::move(source);
    if (m_citySource) m_cities->SetSource(m_citySource);
}

// Without a listener the task is simply dropped. OnSelectionChanged and MoveEye therefore ask
// HasHandlers first, before they create a task that nobody would take.
void MapPage::Raise(vt::Task<> task) {
    if (Working.HasHandlers()) Working.Raise(std::move(task));
}

void MapPage::SetNotice(std::string text) {
    // The visibility is taken from the text before the text is moved away on the next line. Empty
    // text hides the notice and closes its row.
    m_notice->SetIsVisible(!text.empty());
    m_notice->SetText(std::move(text));
    auto rows = Rows();
    rows[NoticeRow] = GridLength::Pixel(m_notice->IsVisible() ? NoticeHeight : 0);
    SetRows(std::move(rows));
}

// ---- pins ----

std::shared_ptr<const PointFeature> MapPage::PortFeature(const PortPin& pin) {
    auto feature = std::make_shared<PointFeature>(pin.Locode, "port", GeoPoint{pin.Latitude, pin.Longitude});
    feature->Shape = MapPinShape::Diamond;
    feature->Tone = MapTone::Accent;
    feature->Label = pin.Locode;
    feature->Mono = true;
    std::string title = pin.Locode + " \u00b7 " + pin.Name;
    if (auto caveat = pin.Caveat()) title += " \u00b7 " + *caveat;
    feature->Title = title;
    // A PlacedBy value other than these two is described as the city's point, so a new way of
    // placing a port needs its own wording here.
    std::string placed = pin.PlacedBy == "terminals" ? "its terminals"
                         : pin.PlacedBy == "locode"  ? "its UN/LOCODE point (about a kilometre)"
                                                     : "its city's point, not the port";
    feature->Fields = {{"LOCODE", pin.Locode, true}, {"Name", pin.Name, false}, {"Placed by", placed, false}};
    return feature;
}

std::shared_ptr<const PointFeature> MapPage::TerminalFeature(const TerminalPin& pin) {
    auto feature = std::make_shared<PointFeature>(pin.Id, "terminal", GeoPoint{pin.Latitude, pin.Longitude});
    feature->Shape = MapPinShape::Square;
    feature->Tone = MapTone::AccentText;
    // A terminal with a code is labelled by port and code in monospace, so USLAX with W100 gives
    // "USLAX·W100", and its title adds the name. Without a code the name alone serves as both.
    const bool coded = !pin.Code.empty();
    feature->Label = coded ? pin.PortLocode + "\u00b7" + pin.Code : pin.Name;
    feature->Mono = coded;
    feature->Title = (coded ? pin.PortLocode + "\u00b7" + pin.Code + " \u00b7 " : std::string()) + pin.Name;
    feature->Fields = {{"Terminal", pin.Name, false}, {"Port", pin.PortLocode, true}};
    return feature;
}

std::shared_ptr<const PointFeature> MapPage::CityFeature(const CityPin& pin) {
    auto feature =
        std::make_shared<PointFeature>(pin.PlaceGeoid, "city", GeoPoint{pin.Latitude, pin.Longitude});
    // IsCdp shows twice, as a hollow dot and as the ending of the title. The mini maps pick the
    // same shapes.
    feature->Shape = pin.IsCdp ? MapPinShape::HollowDot : MapPinShape::Dot;
    feature->Tone = MapTone::Text;
    feature->Label = pin.Name;
    feature->Title = pin.Name + ", " + pin.State + (pin.IsCdp ? " \u00b7 CDP" : "");
    feature->Fields = {{"City", pin.Name, false}, {"State", pin.State, false}};
    return feature;
}

// ---- reload and show ----

vt::Task<> MapPage::RequeryAsync(vt::CancellationToken cancellation) {
    return Requery(std::static_pointer_cast<MapPage>(shared_from_this()), std::move(cancellation));
}

// The coroutine owns the page through self, so the page lives until the reads are done. Only an
// unreachable relay becomes a notice; any other exception goes on to whoever awaits the task.
vt::Task<> MapPage::Requery(std::shared_ptr<MapPage> self, vt::CancellationToken cancellation) {
    if (!self->m_port) co_return;
    std::optional<Application::MapReach> reach;
    std::optional<MapPins> pins;
    std::optional<Holdings> holdings;
    std::optional<std::string> unreachable;
    try {
        reach = co_await self->m_port->ReachAsync(cancellation);
        pins = co_await self->m_port->PinsAsync(cancellation);
        holdings = co_await self->m_port->ZoneHoldingsAsync(cancellation);
    } catch (const RelayUnreachableException& e) {
        unreachable = e.Fault().Message;
    }
    co_await FrameSwitchAwaitable(self->m_frame);
    // The first read may have succeeded before a later one failed. Its answer is kept, while the
    // pins on the map stay as they were.
    if (reach) self->m_reach = reach;
    if (unreachable) {
        self->SetNotice(*unreachable);
        co_return;
    }
    // Getting here means that no read threw, so pins has a value and may be dereferenced.
    self->Show(*pins, std::move(holdings));
}

void MapPage::Show(const MapPins& pins, std::optional<Holdings> holdings) {
    m_pins = pins;
    m_ports->SetSource(PinList(pins.Ports, &MapPage::PortFeature));
    m_terminals->SetSource(PinList(pins.Terminals, &MapPage::TerminalFeature));
    // A source given through SetCitySource takes precedence over the cities just read, on this and
    // every later requery.
    m_cities->SetSource(m_citySource ? m_citySource : PinList(pins.Cities, &MapPage::CityFeature));
    if (m_zoneCells && holdings) m_zoneCells->SetHoldings(std::move(*holdings));
    m_map->InvalidateFeatures();

    // The map is framed once, on the home area if it is in order, otherwise on the ports, the
    // terminals or the cities, whichever is found first. Later requeries leave the position alone.
    // When the bounds are not valid, m_framed stays false and the next Show tries again.
    if (!m_framed) {
        std::optional<GeoBounds> frame;
        if (m_homeArea && m_homeArea->South <= m_homeArea->North && m_homeArea->West <= m_homeArea->East)
            frame = m_homeArea;
        else if (!pins.Ports.empty())
            frame = BoundsOf(pins.Ports);
        else if (!pins.Terminals.empty())
            frame = BoundsOf(pins.Terminals);
        else
            frame = BoundsOf(pins.Cities);
        if (frame && Valid(*frame)) View(*frame);
    }

    std::vector<std::string> lines;
    // With pins but no ports the notice is NoPorts. With no pins at all it is NoPlaces only if the
    // reach is known and reports none; while the reach is unknown it stays with NoPorts.
    if (pins.Any() && pins.Ports.empty())
        lines.emplace_back(NoPorts);
    else if (!pins.Any())
        lines.emplace_back(!m_reach || m_reach->HasPins ? NoPorts : NoPlaces);
    if (m_reach && !m_reach->HasLayers) lines.emplace_back(NoLayers);
    for (const auto& note : pins.Notes)
        lines.push_back(note);
    SetNotice(JoinNotice(lines));
}

void MapPage::View(const GeoBounds& bounds) {
    m_framed = true;
    m_map->SetCenter(bounds.Center());
    // A single point would fit at every zoom and so end at 12, the closest one tried; it gets a
    // fixed 11 instead.
    if (bounds.East - bounds.West < 1e-6 && bounds.North - bounds.South < 1e-6) {
        m_map->SetZoom(11);
        return;
    }
    // Before the first layout the map has no size, and 960 by 600 is assumed so that framing still
    // works.
    const auto& b = m_map->Bounds();
    const double width = b.Width() > 0 ? b.Width() : 960;
    const double height = b.Height() > 0 ? b.Height() : 600;
    double zoom = 5;
    // Takes the closest zoom at which the box leaves 48 pixels to spare each way, and stays at 5
    // when none does. Each step out halves the box: 3000 pixels wide at zoom 12 is 1500 at 11 and
    // 750 at 10, so a map 960 wide, with 912 to use, settles on 10 if the height fits too.
    for (int candidate = 12; candidate >= 5; --candidate) {
        const auto nw = Maps::WebMercator::Project({bounds.North, bounds.West}, candidate);
        const auto se = Maps::WebMercator::Project({bounds.South, bounds.East}, candidate);
        if (std::abs(se.X - nw.X) <= width - 48 && std::abs(se.Y - nw.Y) <= height - 48) {
            zoom = candidate;
            break;
        }
    }
    m_map->SetZoom(zoom);
}

// A kind not listed only has its first letter raised, so "rail_crossing" is shown as
// "Rail_crossing". Kinds that should read better need an entry here.
std::string MapPage::KindWord(const std::string& kind) {
    static const std::map<std::string, std::string> words = {
        {"city", "City"},          {"port", "Port"},        {"road", "Road"},   {"zcta", "Postal code"},
        {"postal", "Postal code"}, {"state", "State"},      {"water", "Water"}, {"county", "County"},
        {"terminal", "Terminal"},  {"building", "Building"}};
    if (auto found = words.find(kind); found != words.end()) return found->second;
    if (kind.empty()) return {};
    std::string word = kind;
    // The inner cast matters because std::toupper is undefined for a negative char other than EOF.
    word[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(word[0])));
    return word;
}

// ---- selection ----

void MapPage::OnSelectionChanged(const std::optional<MapFeatureRef>& reference) {
    if (!reference) {
        m_side->ShowSelection(std::nullopt, {}, {}, {});
        return;
    }
    // Shows at once what the map already holds, starting from the bare id in case the feature
    // cannot be found. The fuller description arrives later through Describe.
    std::string title = reference->Id;
    std::vector<Fact> facts;
    if (auto feature = m_map->FindFeature(reference->Id)) {
        if (feature->Title)
            title = *feature->Title;
        else if (feature->Label)
            title = *feature->Label;
        for (const MapField& field : feature->Fields)
            facts.emplace_back(field.Label, field.Value);
    }
    m_side->ShowSelection(reference, title, KindWord(reference->Kind), std::move(facts));
    if (m_port && Working.HasHandlers()) Raise(DescribeAsync(*reference));
}

vt::Task<> MapPage::DescribeAsync(MapFeatureRef reference, vt::CancellationToken cancellation) {
    return Describe(std::static_pointer_cast<MapPage>(shared_from_this()), std::move(reference),
                    std::move(cancellation));
}

// The reference is taken by value, since the caller's own may be gone by the time the answer
// arrives.
vt::Task<> MapPage::Describe(std::shared_ptr<MapPage> self, MapFeatureRef reference,
                             vt::CancellationToken cancellation) {
    if (!self->m_port) co_return;
    std::optional<Application::MapSelection> answer;
    std::optional<std::string> unreachable;
    try {
        answer = co_await self->m_port->DescribeAsync(reference.Kind, reference.Id, cancellation);
    } catch (const RelayUnreachableException& e) {
        unreachable = e.Fault().Message;
    }
    co_await FrameSwitchAwaitable(self->m_frame);
    auto& pane = *self->m_side->Selection();
    // The user has picked something else meanwhile: this answer is about a feature no longer shown.
    if (!pane.Shows(reference)) co_return;
    // A failed read becomes one more fact named "Record"; the title and the facts already shown
    // stay in the pane.
    if (unreachable) {
        pane.Merge({{"Record", *unreachable}});
        self->m_side->ShowSelection(reference, pane.Title(), KindWord(reference.Kind), pane.Facts());
        co_return;
    }
    std::vector<Fact> facts;
    for (const auto& fact : answer->Facts)
        facts.emplace_back(fact.Label, fact.Value);
    pane.Merge(facts);
    self->m_side->ShowSelection(reference, answer->Title, KindWord(reference.Kind), pane.Facts());
}

// ---- street view ----

void MapPage::OpenStreet() {
    m_streetOpen = true;
    m_streetButton->SetText(CloseStreetText);
    m_street->SetIsVisible(true);
    auto rows = Rows();
    rows[StreetRow] = GridLength::Pixel(StreetHeight);
    SetRows(std::move(rows));
    // Worked out before the map is moved below, because StreetStart itself looks at the map's
    // centre and viewport.
    const auto start = StreetStart();
    m_beforeStreet.reset();
    // The map moves only if the starting point would be out of sight once the street view has
    // taken its height. If it does not move, m_beforeStreet stays empty and CloseStreet has
    // nothing to restore.
    if (!InSightBesideStreet(start)) {
        const auto centre = m_map->Center();
        m_map->SetCenter(start);
        // The centre is read back from the map instead of reusing start, as CloseStreet compares
        // it with the map's own value for equality.
        m_beforeStreet = MapStand{centre, m_map->Zoom(), m_map->Center()};
    }
    auto camera = m_street->Camera();
    camera.At = start;
    m_street->SetCamera(camera);
    MoveEye(start);
}

bool MapPage::InSightBesideStreet(GeoPoint at) const {
    const auto bounds = m_map->Bounds();
    // The street view's row comes out of the map's height, half above its centre and half below.
    const float margin = StreetHeight / 2;
    // A map no taller than the street view would have no band left to test, so being in the
    // viewport is enough.
    if (bounds.Height() <= 2 * margin) return m_map->ViewportBounds().Intersects(Maps::GeoBounds::At(at));
    const auto point = m_map->Project(at);
    // With a street view 300 high and a map 700 high the margin is 150, so the point must lie
    // between 150 and 550 below the map's top edge.
    return point.X >= bounds.Left && point.X <= bounds.Right && point.Y >= bounds.Top + margin &&
           point.Y <= bounds.Bottom - margin;
}

// Picks where the street view opens: the selected feature, then the last click on empty map if it
// is still in view, then the terminal nearest to the map's centre, and the centre itself when
// there are no terminals.
GeoPoint MapPage::StreetStart() {
    const auto& selected = m_map->SelectedFeature();
    if (selected)
        if (auto feature = m_map->FindFeature(selected->Id)) {
            // A pin is its own place; a state, a zone cell or a road is where it was clicked, not its
            // middle, which may lie a hundred miles off.
            if (dynamic_cast<const Maps::PointFeature*>(feature.get())) return Maps::MapView::CentreOf(*feature);
            // The click counts only if it was made with this same feature selected; otherwise the
            // middle of the feature has to do.
            if (m_lastClick && m_lastClick->Selected == selected) return m_lastClick->At;
            return Maps::MapView::CentreOf(*feature);
        }
    if (!selected && m_lastClick && !m_lastClick->Selected &&
        m_map->ViewportBounds().Intersects(Maps::GeoBounds::At(m_lastClick->At)))
        return m_lastClick->At;
    // Also reached when something is selected but the map cannot find the feature.
    const auto centre = m_map->Center();
    std::optional<GeoPoint> nearest;
    double best = 0;
    for (const auto& terminal : m_pins.Terminals) {
        const double miles = Application::ServiceAreaRules::MilesBetween(centre.Latitude, centre.Longitude,
                                                                         terminal.Latitude, terminal.Longitude);
        // The strict comparison keeps the earlier terminal when two are equally far.
        if (!nearest || miles < best) {
            nearest = GeoPoint{terminal.Latitude, terminal.Longitude};
            best = miles;
        }
    }
    return nearest.value_or(centre);
}

void MapPage::CloseStreet() {
    m_streetOpen = false;
    m_streetButton->SetText(OpenStreetText);
    m_street->SetIsVisible(false);
    auto rows = Rows();
    rows[StreetRow] = GridLength::Pixel(0);
    SetRows(std::move(rows));
    m_map->Highlight.reset();
    // The map goes back to where it stood before the view moved it, unless the user has moved it since.
    if (m_beforeStreet) {
        if (m_map->Center() == m_beforeStreet->MovedTo && m_map->Zoom() == m_beforeStreet->Zoom)
            m_map->SetCenter(m_beforeStreet->Centre);
        m_beforeStreet.reset();
    }
    // A load still waiting or running is for a view no longer shown.
    ++m_streetGeneration;
    // Cancelling stops the work early, and the raised number above covers a load that has already
    // got past its last check of the token.
    if (m_streetLoad) m_streetLoad->Cancel();
    m_streetLoad.reset();
}

// Moves the camera and the map's highlight together, then asks for the scene around the new eye.
// The camera's other settings are kept, because the present camera is changed and set back.
void MapPage::MoveEye(GeoPoint at) {
    auto camera = m_street->Camera();
    camera.At = at;
    m_street->SetCamera(camera);
    m_map->Highlight = at;
    if (m_port && Working.HasHandlers()) Raise(LoadStreetAsync(at));
}

void MapPage::OnStreetViewChanged(const Maps::StreetCamera& camera) {
    if (!m_streetOpen) return;
    m_map->Highlight = camera.At;
    if (!m_port) return;
    // Measured from the centre of the scene last drawn, not from the previous camera position, so
    // that many small steps add up and cause a reload once they pass the limit.
    const double metres =
        Application::ServiceAreaRules::MilesBetween(m_scene.At.Latitude, m_scene.At.Longitude,
                                                    camera.At.Latitude, camera.At.Longitude) *
        MetresPerMile;
    if (metres > StreetReloadMetres) Raise(LoadStreetAsync(camera.At));
}

vt::Task<> MapPage::LoadStreetAsync(GeoPoint at) {
    // A new eye supersedes the load before it: that one is cancelled and will not draw.
    const uint64_t generation = ++m_streetGeneration;
    if (m_streetLoad) m_streetLoad->Cancel();
    m_streetLoad = std::make_shared<vt::CancellationTokenSource>();
    return LoadStreet(std::static_pointer_cast<MapPage>(shared_from_this()), at, generation,
                      m_streetLoad->Token());
}

// Runs the pause, the read, the switch to the frame and then the drawing. Self, the token and the
// generation are the coroutine's own copies, so a later LoadStreetAsync can replace the page's
// without disturbing this one.
vt::Task<> MapPage::LoadStreet(std::shared_ptr<MapPage> self, GeoPoint at, uint64_t generation,
                               vt::CancellationToken cancellation) {
    std::optional<StreetScene> scene;
    try {
        // The pause comes before the read: while the eye keeps moving, each new load cancels the
        // one still waiting, and a quick run of moves ends in a single read.
        if (self->m_settle) co_await self->m_settle(cancellation);
        // Needed for a pause that is empty or returns normally although the token has been
        // cancelled; without it the read would start for nothing.
        cancellation.ThrowIfCancellationRequested();
        scene = co_await StreetSceneSource::LoadAsync(self->m_port, at, cancellation);
    } catch (const vt::OperationCanceledException&) {
        // Superseded by a newer eye or a closed view: nothing to report, nothing to draw.
        if (!cancellation.IsCancellationRequested()) throw;
    }
    co_await FrameSwitchAwaitable(self->m_frame);
    // Tested after the switch, because a newer load may have begun or the view may have been
    // closed while it was waiting for the frame.
    if (!scene || generation != self->m_streetGeneration || !self->m_streetOpen) co_return;
    // From here on OnStreetViewChanged measures its distance from this scene.
    self->m_scene = *scene;
    auto& street = *self->m_street;
    street.Buildings().assign(scene->Buildings.begin(), scene->Buildings.end());
    street.Roads().assign(scene->Roads.begin(), scene->Roads.end());
    // One building and three roads read "1 building · 3 road segments within" and the distance;
    // zero takes the plural. The skipped part appears only when something was left out, and the
    // hint only when there are no buildings here but there are terminals.
    street.SetLabel(
        std::to_string(scene->Buildings.size()) + (scene->Buildings.size() == 1 ? " building" : " buildings") +
        " \u00b7 " + std::to_string(scene->Roads.size()) +
        (scene->Roads.size() == 1 ? " road segment" : " road segments") + " within " +
        vt::ToString(StreetSceneSource::HalfSideMetres, "0", vt::CultureInfo::InvariantCulture()) + " m" +
        (scene->Skipped == 1  ? std::string(" \u00b7 1 unreadable feature left out")
         : scene->Skipped > 1 ? " \u00b7 " + std::to_string(scene->Skipped) + " unreadable features left out"
                              : std::string()) +
        (scene->Buildings.empty() && !self->m_pins.Terminals.empty() ? StreetEmptyHint : ""));
}

void MapPage::Layout() {
    auto columns = Columns();
    columns[1] = GridLength::Pixel(m_side->PaneWidth());
    SetColumns(std::move(columns));
    // The strip follows what the shown restriction layers hold in the view, frame by frame.
    m_restrictions->Refresh(m_map->ViewportBounds());
    // The note, the provenance and the strip's height are read after the refresh, so that they
    // describe the present view and not the one before it.
    const auto note = m_restrictions->Note();
    m_warnings->SetNote(note.empty() ? std::nullopt : std::optional<std::string>(note));
    const auto provenance = m_restrictions->Provenance();
    m_warnings->SetProvenance(provenance.empty() ? std::nullopt : std::optional<std::string>(provenance));
    auto rows = Rows();
    const auto strip = GridLength::Pixel(m_warnings->StripHeight());
    // The rows are set again only when the strip's height has really changed.
    if (!(rows[WarningsRow] == strip)) {
        rows[WarningsRow] = strip;
        SetRows(std::move(rows));
    }
    // Comes last, so that the base layout works with the column and row sizes set above.
    Grid::Layout();
}

} // namespace Vantrel::Ziverur::Presentation
