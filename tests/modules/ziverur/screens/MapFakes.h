#pragma once

// Hand-driven ports for the map and service area screens: each answer is given by the test, either at
// once or later through a pending completion, so that the order in which answers arrive is the test's.

#include "Application/Relay/RelayException.h"
#include "Ziverur/Application/IMapQueries.h"
#include "Ziverur/Application/IPlaceQueries.h"
#include "Ziverur/Application/IServiceAreaCities.h"
#include "Ziverur/Application/IServiceAreaCommands.h"
#include "Ziverur/Application/IServiceAreaQueries.h"

#include "vt/task_core.h"

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace ziverur_tests {

using GeoList = vt::ReadOnlyList<Vantrel::Application::GeometryFeature>;

template <class T> vt::Task<T> NotAsked() {
    return vt::Task<T>::FromException(std::make_exception_ptr(std::logic_error("not asked in these tests")));
}

inline std::exception_ptr UnreachableError(std::string message = "The install did not answer.") {
    return std::make_exception_ptr(Vantrel::Application::Relay::RelayUnreachableException(
        Vantrel::Application::Relay::RelayFault{.Code = "unreachable", .Message = std::move(message)}));
}

// Calls answered by completions the test holds, in the order the calls came.
template <class T> struct Pending {
    std::deque<vt::TaskCompletionSource<T>> Calls;
    vt::Task<T> Next() {
        Calls.emplace_back();
        return Calls.back().Task();
    }
    // A page waiting on an answer holds itself through the wait: fixtures cancel what a test left
    // unanswered so that the page can go.
    void CancelUnsettled() {
        for (auto& call : Calls)
            call.TrySetCanceled();
    }
};

class FakeMap final : public Vantrel::Ziverur::Application::IMapQueries {
public:
    using MapReach = Vantrel::Ziverur::Application::MapReach;
    using MapPins = Vantrel::Ziverur::Application::MapPins;
    using MapSelection = Vantrel::Ziverur::Application::MapSelection;
    using Holdings =
        vt::ReadOnlyMap<std::string, vt::ReadOnlyList<Vantrel::Ziverur::Application::ZoneHolding>>;

    MapReach Reach{.HasPins = true, .HasLayers = true};
    MapPins PinsAnswer;
    std::exception_ptr PinsFailure;
    Pending<MapSelection> Describes;
    std::vector<std::string> Described;
    // Street scenes: the buildings call waits for the test; roads answer at once.
    Pending<GeoList> Buildings;
    std::vector<Vantrel::Application::GeometryFeature> Roads;
    int BuildingCalls = 0;
    // The state outlines, whatever the view.
    std::vector<Vantrel::Application::GeometryFeature> States;
    // The road restriction layers, by kind; none for a kind not given.
    std::map<std::string, std::vector<Vantrel::Ziverur::Application::RoadFeature>> RoadLayers;

    vt::Task<MapReach> ReachAsync(vt::CancellationToken) override {
        return vt::Task<MapReach>::FromResult(Reach);
    }
    vt::Task<MapPins> PinsAsync(vt::CancellationToken) override {
        if (PinsFailure) return vt::Task<MapPins>::FromException(PinsFailure);
        return vt::Task<MapPins>::FromResult(PinsAnswer);
    }
    vt::Task<MapSelection> DescribeAsync(std::string kind, std::string id, vt::CancellationToken) override {
        Described.push_back(kind + ":" + id);
        return Describes.Next();
    }
    vt::Task<GeoList> StatesAsync(Vantrel::Application::GeoBounds, int32_t, vt::CancellationToken) override {
        return vt::Task<GeoList>::FromResult(GeoList(States));
    }
    vt::Task<GeoList> CountiesAsync(Vantrel::Application::GeoBounds, int32_t,
                                    vt::CancellationToken) override {
        return Empty();
    }
    vt::Task<GeoList> BuildingsAsync(Vantrel::Application::GeoBounds, int32_t zoom,
                                     vt::CancellationToken) override {
        if (zoom != 16) return Empty();
        ++BuildingCalls;
        return Buildings.Next();
    }
    vt::Task<GeoList> RoadsAsync(std::string roadClass, Vantrel::Application::GeoBounds, int32_t zoom,
                                 vt::CancellationToken) override {
        if (zoom != 16 || roadClass != "local") return Empty();
        return vt::Task<GeoList>::FromResult(GeoList(Roads));
    }
    vt::Task<GeoList> WaterAsync(Vantrel::Application::GeoBounds, int32_t, vt::CancellationToken) override {
        return Empty();
    }
    vt::Task<GeoList> ZctasAsync(Vantrel::Application::GeoBounds, int32_t, vt::CancellationToken) override {
        return Empty();
    }
    vt::Task<Holdings> ZoneHoldingsAsync(vt::CancellationToken) override {
        return vt::Task<Holdings>::FromResult(Holdings());
    }
    vt::Task<vt::ReadOnlyList<Vantrel::Ziverur::Application::RoadFeature>>
    RoadLayerAsync(std::string kind, Vantrel::Application::GeoBounds, int32_t, vt::CancellationToken) override {
        const auto found = RoadLayers.find(kind);
        return vt::Task<vt::ReadOnlyList<Vantrel::Ziverur::Application::RoadFeature>>::FromResult(
            vt::ReadOnlyList<Vantrel::Ziverur::Application::RoadFeature>(
                found == RoadLayers.end() ? std::vector<Vantrel::Ziverur::Application::RoadFeature>{}
                                          : found->second));
    }

private:
    static vt::Task<GeoList> Empty() { return vt::Task<GeoList>::FromResult(GeoList()); }
};

class FakeArea final : public Vantrel::Ziverur::Application::IServiceAreaQueries,
                       public Vantrel::Ziverur::Application::IServiceAreaCommands,
                       public Vantrel::Ziverur::Application::IServiceAreaCities {
public:
    using Listing = Vantrel::Ziverur::Application::ServiceAreaListing;
    using Preview = Vantrel::Ziverur::Application::ServiceAreaPreview;
    using Rule = Vantrel::Ziverur::Application::ServiceAreaRule;
    using City = Vantrel::Ziverur::Application::ServiceAreaCity;
    using Refusal = std::optional<std::string>;

    Listing ListAnswer = Listing::Empty(std::nullopt);
    std::vector<Vantrel::Ziverur::Application::ServiceAreaAnchor> Anchors;
    Vantrel::Ziverur::Application::ServiceAreaReach Reach{.CanStore = true, .CanResolve = true};
    Pending<Preview> Previews;
    std::vector<Rule> Previewed;
    Refusal CommandAnswer;
    std::vector<std::string> Commands;
    std::vector<Vantrel::Ziverur::Application::ServiceAreaMarket> Markets;
    std::vector<City> Found;
    std::vector<std::string> States;
    int StateCalls = 0;
    int SearchCalls = 0;

    // Queries.
    // Set, each read of the listing waits until the test answers it, in any order.
    bool HoldLists = false;
    Pending<Listing> Lists;
    vt::Task<Listing> ListAsync(vt::CancellationToken) override {
        if (HoldLists) return Lists.Next();
        return vt::Task<Listing>::FromResult(ListAnswer);
    }
    vt::Task<Preview> PreviewAsync(Rule rule, vt::CancellationToken) override {
        Previewed.push_back(rule);
        return Previews.Next();
    }
    vt::Task<vt::ReadOnlyList<Vantrel::Ziverur::Application::ServiceAreaAnchor>>
    AnchorsAsync(vt::CancellationToken) override {
        return vt::Task<vt::ReadOnlyList<Vantrel::Ziverur::Application::ServiceAreaAnchor>>::FromResult(
            vt::ReadOnlyList<Vantrel::Ziverur::Application::ServiceAreaAnchor>(Anchors));
    }
    vt::Task<Vantrel::Ziverur::Application::ServiceAreaReach> ReachAsync(vt::CancellationToken) override {
        return vt::Task<Vantrel::Ziverur::Application::ServiceAreaReach>::FromResult(Reach);
    }
    // Commands.
    vt::Task<Refusal> AddAsync(Rule rule, vt::CancellationToken) override {
        return Command("add " + rule.Id());
    }
    vt::Task<Refusal> AddCityAsync(City city, vt::CancellationToken) override {
        return Command("add city " + city.PlaceGeoid);
    }
    vt::Task<Refusal> AddCitiesAsync(vt::ReadOnlyList<City>, vt::CancellationToken) override {
        return NotAsked<Refusal>();
    }
    vt::Task<Refusal> ExcludeCityAsync(City city, vt::CancellationToken) override {
        return Command("exclude " + city.PlaceGeoid);
    }
    vt::Task<Refusal> RemoveAsync(std::string ruleId, vt::CancellationToken) override {
        return Command("remove " + ruleId);
    }
    // Cities.
    vt::Task<vt::ReadOnlyList<City>> FindAsync(vt::ReadOnlyList<std::string> ids,
                                               vt::CancellationToken) override {
        std::vector<City> found;
        for (const auto& city : Found)
            for (const auto& id : ids)
                if (city.PlaceGeoid == id) found.push_back(city);
        return vt::Task<vt::ReadOnlyList<City>>::FromResult(vt::ReadOnlyList<City>(std::move(found)));
    }
    vt::Task<vt::ReadOnlyList<City>> SearchAsync(std::string, int32_t, vt::CancellationToken) override {
        ++SearchCalls;
        return vt::Task<vt::ReadOnlyList<City>>::FromResult(vt::ReadOnlyList<City>(Found));
    }
    vt::Task<vt::ReadOnlyList<City>> InBoxAsync(double, double, double, double, int32_t,
                                                vt::CancellationToken) override {
        return vt::Task<vt::ReadOnlyList<City>>::FromResult(vt::ReadOnlyList<City>());
    }
    vt::Task<vt::ReadOnlyList<Vantrel::Ziverur::Application::ServiceAreaMarket>>
    MarketsAsync(std::string, int32_t, vt::CancellationToken) override {
        ++SearchCalls;
        return vt::Task<vt::ReadOnlyList<Vantrel::Ziverur::Application::ServiceAreaMarket>>::FromResult(
            vt::ReadOnlyList<Vantrel::Ziverur::Application::ServiceAreaMarket>(Markets));
    }
    vt::Task<vt::ReadOnlyList<std::string>> StatesAsync(vt::CancellationToken) override {
        ++StateCalls;
        return vt::Task<vt::ReadOnlyList<std::string>>::FromResult(vt::ReadOnlyList<std::string>(States));
    }
    vt::Task<vt::ReadOnlyList<Vantrel::Ziverur::Application::ServiceAreaCounty>>
    CountiesAsync(std::string state, vt::CancellationToken) override {
        return vt::Task<vt::ReadOnlyList<Vantrel::Ziverur::Application::ServiceAreaCounty>>::FromResult(
            vt::ReadOnlyList<Vantrel::Ziverur::Application::ServiceAreaCounty>(
                std::vector<Vantrel::Ziverur::Application::ServiceAreaCounty>{
                    {"06037", "Los Angeles", state}}));
    }

private:
    vt::Task<Refusal> Command(std::string what) {
        Commands.push_back(std::move(what));
        return vt::Task<Refusal>::FromResult(CommandAnswer);
    }
};

} // namespace ziverur_tests
