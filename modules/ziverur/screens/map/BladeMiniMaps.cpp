/*
 * Builds the small read-only maps that a blade shows for a port, a terminal or a city. Attach
 * hangs a callback on the view; the callback calls Figure, which starts a load when there are no
 * pins or they are stale, and answers with a map only while pins are held. When a load succeeds,
 * the same callback is set on the view again, so that the figure can be asked for anew. The pins
 * are read and replaced under a lock, and the loading flag is cleared only after the switch back
 * to the frame.
 */
#include "Ziverur/Presentation/BladeMiniMaps.h"

#include "Ziverur/Application/CityListing.h"
#include "Ziverur/Application/Place.h"
#include "Ziverur/Application/Terminal.h"
#include "Ziverur/Presentation/CountyFeatures.h"
#include "Ziverur/Presentation/TigerRoadFeatures.h"

#include "Toolkit/Core/FrameSwitchAwaitable.h"

#include "vt/exception.h"

#include <array>
#include <string>

namespace Vantrel::Ziverur::Presentation {

using Maps::GeoPoint;
using Maps::MapPinShape;
using Maps::PointFeature;

namespace {

// The road classes drawn, the minor under the major.
constexpr std::array<const char*, 2> RoadClasses = {"secondary", "primary"};

std::shared_ptr<const Maps::MapFeature> Pin(std::string id, std::string kind, MapPinShape shape,
                                            double latitude, double longitude) {
    auto pin = std::make_shared<PointFeature>(std::move(id), std::move(kind), GeoPoint{latitude, longitude});
    pin->Shape = shape;
    return pin;
}

} // namespace

BladeMiniMaps::BladeMiniMaps(std::shared_ptr<Application::IMapQueries> maps) : m_maps(std::move(maps)) {
    // Without queries the sources stay null, Figure answers null before it starts a load, and
    // LoadAsync returns at once.
    if (!m_maps) return;
    // One source per layer for every map this object builds, so that a blade opened again draws
    // from what its sources already hold.
    m_counties = std::make_shared<CountyFeatures>(m_maps);
    m_secondary = std::make_shared<TigerRoadFeatures>(m_maps, RoadClasses[0]);
    m_primary = std::make_shared<TigerRoadFeatures>(m_maps, RoadClasses[1]);
}

std::shared_ptr<BladeMiniMaps> BladeMiniMaps::Attach(std::shared_ptr<Application::IMapQueries> maps,
                                                     std::shared_ptr<Markup::MainView> view, Working working,
                                                     std::shared_ptr<FrameDispatcher> frame) {
    if (!view) throw vt::ArgumentNullException("view");
    if (!working) throw vt::ArgumentNullException("working");
    auto self = std::make_shared<BladeMiniMaps>(std::move(maps));
    // The view keeps the callback, so the callback holds the view and this object weakly; a strong
    // pointer to the view would make a cycle. Whoever calls Attach has to keep the returned
    // pointer, for once the object is gone the callback answers null for every row.
    std::weak_ptr<BladeMiniMaps> weak = self;
    std::weak_ptr<Markup::MainView> weakView = view;
    view->SetBladeFigure([weak, weakView, working = std::move(working), frame](const Row& row) {
        auto maps = weak.lock();
        auto shown = weakView.lock();
        if (!maps || !shown) return std::shared_ptr<UiElement>();
        return maps->Figure(row, shown, working, frame);
    });
    return self;
}

// The first call answers null unless the load completes within it. While a stale set is being read
// again, the old pins still serve, so a blade does not lose its map during a refresh.
std::shared_ptr<UiElement> BladeMiniMaps::Figure(const Row& record,
                                                 const std::shared_ptr<Markup::MainView>& view,
                                                 const Working& working,
                                                 const std::shared_ptr<FrameDispatcher>& frame) {
    if (!m_maps) return nullptr;
    const bool loaded = IsLoaded();
    if ((!loaded || m_stale) && !m_loading) {
        // Marked before the load starts: a load that fails at once clears it again.
        m_loading = true;
        // Cleared before the read and not after it, so that a MarkStale arriving during the load
        // survives and makes a later call load once more.
        m_stale = false;
        working(LoadThenBindAsync(view, frame));
    }
    // Asked afresh instead of reusing the value above, because the load may have finished inside
    // the call to working.
    if (!IsLoaded()) return nullptr;
    return For(record);
}

vt::Task<> BladeMiniMaps::LoadAsync(vt::CancellationToken cancellation) {
    if (!m_maps) co_return;
    // Keeps the object alive while the read is suspended, whatever the caller does with its own
    // pointer.
    auto self = shared_from_this();
    auto pins = co_await m_maps->PinsAsync(std::move(cancellation));
    // Taken after the await, so the lock is never held across a suspension. A read that throws
    // does not get this far, and the earlier pins stay whole.
    std::lock_guard lock(self->m_lock);
    self->m_pins = std::move(pins);
}

vt::Task<> BladeMiniMaps::LoadThenBindAsync(std::shared_ptr<Markup::MainView> view,
                                            std::shared_ptr<FrameDispatcher> frame) {
    return LoadThenBind(shared_from_this(), std::move(view), std::move(frame));
}

// Static, with self passed by value, so that the coroutine's frame owns the object until the load
// has ended.
vt::Task<> BladeMiniMaps::LoadThenBind(std::shared_ptr<BladeMiniMaps> self,
                                       std::shared_ptr<Markup::MainView> view,
                                       std::shared_ptr<FrameDispatcher> frame) {
    // C++ allows no co_await inside a catch handler. The exception is therefore kept here, and the
    // switch to the frame runs after success and failure alike, before the flag is cleared.
    std::exception_ptr failure;
    try {
        co_await self->LoadAsync();
    } catch (...) {
        failure = std::current_exception();
    }
    co_await FrameSwitchAwaitable(frame);
    // A failed read leaves the blade without a map (or with the old pins) until the next blade asks;
    // the fault still goes to the tracker.
    self->m_loading = false;
    if (failure) std::rethrow_exception(failure);
    // Reached only after a successful load. The callback itself does not change; setting it again
    // lets the view ask Figure now that there are pins.
    if (view) view->SetBladeFigure(view->BladeFigure());
}

void BladeMiniMaps::MarkStale() {
    m_stale = true;
}

bool BladeMiniMaps::IsLoaded() const {
    std::lock_guard lock(m_lock);
    return m_pins.has_value();
}

// Returns a copy made under the lock, so callers can walk the pins while a load replaces them.
std::optional<Application::MapPins> BladeMiniMaps::Pins() const {
    std::lock_guard lock(m_lock);
    return m_pins;
}

// A place is looked up by LOCODE among the loaded ports, and one without a port pin gets no map. A
// terminal or a city brings its own position, but a terminal needs both coordinates. Any other
// kind of record, or a null one, gets no map.
std::shared_ptr<UiElement> BladeMiniMaps::For(const Row& record) const {
    if (!record) return nullptr;
    if (const auto* place = record->TryAs<Application::Place>()) {
        const auto pins = Pins();
        if (!pins) return nullptr;
        for (const auto& port : pins->Ports)
            if (port.Locode == place->Locode) return Build({port.Latitude, port.Longitude}, PortZoom);
        return nullptr;
    }
    if (const auto* row = record->TryAs<Application::TerminalRow>()) {
        const auto& terminal = row->Terminal;
        if (!terminal.Latitude || !terminal.Longitude) return nullptr;
        return Build({*terminal.Latitude, *terminal.Longitude}, TerminalZoom);
    }
    if (const auto* city = record->TryAs<Application::CityView>())
        return Build({city->City.Latitude, city->City.Longitude}, CityZoom);
    return nullptr;
}

// Layers are pushed from the bottom up: counties, secondary roads, primary roads, then the pins.
// Every loaded pin goes into the last layer, the record's own included, and the highlight marks
// which position the map is about.
std::shared_ptr<Maps::MapView> BladeMiniMaps::Build(GeoPoint position, double zoom) const {
    auto map = std::make_shared<Maps::MapView>();
    map->SetBounds(Gfx::Rect::FromLTRB(0, 0, Width, Height));
    map->IsReadOnly = true;
    map->ShowZoomButtons = false;
    map->ShowScaleBar = false;
    map->Highlight = position;
    if (m_maps) {
        auto counties = std::make_shared<Maps::PolygonLayer>("counties", m_counties);
        counties->Interactive = false;
        counties->FadesOverImagery = true;
        map->Layers.push_back(std::move(counties));
        for (const auto& [roadClass, source] :
             {std::pair{RoadClasses[0], m_secondary}, {RoadClasses[1], m_primary}}) {
            auto roads = std::make_shared<Maps::LineLayer>(std::string("road_") + roadClass, source);
            roads->Style = TigerRoadFeatures::StyleFor(roadClass);
            roads->MinZoom = TigerRoadFeatures::MinZoomFor(roadClass);
            roads->Interactive = false;
            map->Layers.push_back(std::move(roads));
        }
    }
    auto neighbours = std::make_shared<Maps::PointLayer>(
        "neighbours", std::make_shared<Maps::MapFeatureList>(Neighbours()));
    neighbours->Interactive = false;
    neighbours->ShowLabels = true;
    neighbours->Radius = PinRadius;
    map->Layers.push_back(std::move(neighbours));
    map->SetCenter(position);
    map->SetZoom(zoom);
    return map;
}

// The prefix keeps ids apart when different kinds share one list: a port with the code USLAX
// becomes "port:USLAX", which no terminal or city can repeat.
std::vector<std::shared_ptr<const Maps::MapFeature>> BladeMiniMaps::Neighbours() const {
    std::vector<std::shared_ptr<const Maps::MapFeature>> pins;
    const auto loaded = Pins();
    if (!loaded) return pins;
    for (const auto& port : loaded->Ports)
        pins.push_back(
            Pin("port:" + port.Locode, "port", MapPinShape::Diamond, port.Latitude, port.Longitude));
    for (const auto& terminal : loaded->Terminals)
        pins.push_back(Pin("terminal:" + terminal.Id, "terminal", MapPinShape::Square, terminal.Latitude,
                           terminal.Longitude));
    for (const auto& city : loaded->Cities)
        pins.push_back(Pin("city:" + city.PlaceGeoid, "city",
                           city.IsCdp ? MapPinShape::HollowDot : MapPinShape::Dot, city.Latitude,
                           city.Longitude));
    return pins;
}

} // namespace Vantrel::Ziverur::Presentation
