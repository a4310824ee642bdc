#pragma once

// Map queries answered in memory, for tests and benchmarks of the screens that draw ziverur maps: every
// geometry layer answers the list kept for it (none by default), the holdings and pins what they are
// given, and the operations such a screen never asks for fail. A test derives from it to watch or hold
// the calls it cares about.

#include "Ziverur/Application/IMapQueries.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace ziverur_tests {

class StubMapQueries : public Vantrel::Ziverur::Application::IMapQueries {
public:
    using Geo = vt::ReadOnlyList<Vantrel::Application::GeometryFeature>;
    using Bounds = Vantrel::Application::GeoBounds;
    using Holdings =
        vt::ReadOnlyMap<std::string, vt::ReadOnlyList<Vantrel::Ziverur::Application::ZoneHolding>>;

    Geo Counties = Geo(std::vector<Vantrel::Application::GeometryFeature>{});
    Geo Zctas = Geo(std::vector<Vantrel::Application::GeometryFeature>{});
    Holdings Holding = Holdings::Empty();
    Vantrel::Ziverur::Application::MapPins Pins;

    vt::Task<Vantrel::Ziverur::Application::MapReach> ReachAsync(vt::CancellationToken) override {
        return Unused<Vantrel::Ziverur::Application::MapReach>();
    }
    vt::Task<Vantrel::Ziverur::Application::MapPins> PinsAsync(vt::CancellationToken) override {
        return vt::Task<Vantrel::Ziverur::Application::MapPins>::FromResult(Pins);
    }
    vt::Task<Vantrel::Ziverur::Application::MapSelection> DescribeAsync(std::string, std::string,
                                                                        vt::CancellationToken) override {
        return Unused<Vantrel::Ziverur::Application::MapSelection>();
    }
    vt::Task<Geo> StatesAsync(Bounds, int32_t, vt::CancellationToken) override { return None(); }
    vt::Task<Geo> CountiesAsync(Bounds, int32_t, vt::CancellationToken) override {
        return vt::Task<Geo>::FromResult(Counties);
    }
    vt::Task<Geo> BuildingsAsync(Bounds, int32_t, vt::CancellationToken) override { return None(); }
    vt::Task<Geo> RoadsAsync(std::string, Bounds, int32_t, vt::CancellationToken) override { return None(); }
    vt::Task<Geo> WaterAsync(Bounds, int32_t, vt::CancellationToken) override { return None(); }
    vt::Task<Geo> ZctasAsync(Bounds, int32_t, vt::CancellationToken) override {
        return vt::Task<Geo>::FromResult(Zctas);
    }
    vt::Task<Holdings> ZoneHoldingsAsync(vt::CancellationToken) override {
        return vt::Task<Holdings>::FromResult(Holding);
    }
    vt::Task<vt::ReadOnlyList<Vantrel::Ziverur::Application::RoadFeature>>
    RoadLayerAsync(std::string, Bounds, int32_t, vt::CancellationToken) override {
        return Unused<vt::ReadOnlyList<Vantrel::Ziverur::Application::RoadFeature>>();
    }

protected:
    template <class T> static vt::Task<T> Unused() {
        return vt::Task<T>::FromException(std::make_exception_ptr(std::logic_error("not asked here")));
    }
    static vt::Task<Geo> None() {
        return vt::Task<Geo>::FromResult(Geo(std::vector<Vantrel::Application::GeometryFeature>{}));
    }
};

} // namespace ziverur_tests
