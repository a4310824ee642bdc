#pragma once

// The small map above a port's, terminal's or city's fields in a list page's blade: a read-only map of
// 340 × 180 centred on the record, with counties, the major roads and a plain marker for every port,
// terminal and city of the company. The pins come from one PinsAsync call made when a blade first
// needs a map; until it answers the blade has none, and the open blade is rebound when it does. A
// failed call is tried again at the next blade that needs a map, and pins marked stale (the list was
// reloaded after a save or a catalogue commit) are read again while the old ones stay on screen.

#include "Markup/Entity/MainView.h"
#include "Ziverur/Application/IMapQueries.h"
#include "Ziverur/Application/MapPins.h"

#include "Toolkit/Core/FrameDispatcher.h"
#include "Toolkit/Maps/MapFeature.h"
#include "Toolkit/Maps/MapView.h"

#include "vt/task.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace Vantrel::Ziverur::Presentation {

class BladeMiniMaps final : public std::enable_shared_from_this<BladeMiniMaps> {
public:
    using Working = std::function<void(vt::Task<>)>;
    using Row = Markup::MainView::Row;

    static constexpr float Width = 340;
    static constexpr float Height = 180;
    static constexpr float PinRadius = 4.5f;
    static constexpr double PortZoom = 12;
    static constexpr double TerminalZoom = 14;
    static constexpr double CityZoom = 11;

    // The map port may be null: then no blade ever has a map.
    explicit BladeMiniMaps(std::shared_ptr<Application::IMapQueries> maps);

    // Makes the view's blade figures mini maps over maps. A null view or working is an argument error
    // naming it.
    static std::shared_ptr<BladeMiniMaps> Attach(std::shared_ptr<Application::IMapQueries> maps,
                                                 std::shared_ptr<Markup::MainView> view, Working working,
                                                 std::shared_ptr<FrameDispatcher> frame);

    vt::Task<> LoadAsync(vt::CancellationToken cancellation = {});
    vt::Task<> LoadThenBindAsync(std::shared_ptr<Markup::MainView> view,
                                 std::shared_ptr<FrameDispatcher> frame);

    // The figure for one row of the places, terminals or cities list, from the pins as loaded; none
    // for a record without a position.
    std::shared_ptr<UiElement> For(const Row& record) const;
    std::shared_ptr<Maps::MapView> Build(Maps::GeoPoint position, double zoom) const;
    // The loaded pins as point features: ports, then terminals, then cities.
    std::vector<std::shared_ptr<const Maps::MapFeature>> Neighbours() const;

    // The pins are read again the next time a blade asks for a map; the old ones serve meanwhile.
    void MarkStale();

    bool IsLoaded() const;
    bool IsLoading() const { return m_loading; }

private:
    std::shared_ptr<UiElement> Figure(const Row& record, const std::shared_ptr<Markup::MainView>& view,
                                      const Working& working, const std::shared_ptr<FrameDispatcher>& frame);
    static vt::Task<> LoadThenBind(std::shared_ptr<BladeMiniMaps> self,
                                   std::shared_ptr<Markup::MainView> view,
                                   std::shared_ptr<FrameDispatcher> frame);
    std::optional<Application::MapPins> Pins() const;

    std::shared_ptr<Application::IMapQueries> m_maps;
    std::shared_ptr<Maps::IMapFeatures> m_counties;
    std::shared_ptr<Maps::IMapFeatures> m_secondary;
    std::shared_ptr<Maps::IMapFeatures> m_primary;
    // The pins arrive on a pool thread and are read on the frame thread.
    mutable std::mutex m_lock;
    std::optional<Application::MapPins> m_pins;
    // Frame thread only: a load is running, and the pins should be read again.
    bool m_loading = false;
    bool m_stale = false;
};

} // namespace Vantrel::Ziverur::Presentation
