/*
 * Puts the service area panel beside the map and keeps the two in step. Requery reads the listing,
 * ports, anchors and reach, refreshes the map, and then hands the new area to the city features
 * and the panel. A change reported by the panel starts that read again, and a click on a city goes
 * through OnMapSelection to ShowCity, which fills both the panel's selection and the map's side
 * pane. Tasks leave through Working, and without a handler they are not passed on. The coroutines
 * switch to a frame dispatcher before they touch controls.
 */
#include "Ziverur/Presentation/ServiceAreaPage.h"

#include "Application/Relay/RelayException.h"
#include "Ziverur/Presentation/MapPage.h"
#include "Ziverur/Presentation/MapSidePane.h"
#include "Ziverur/Presentation/ServiceAreaPanel.h"
#include "Ziverur/Presentation/WorldCityFeatures.h"

#include "Toolkit/Controls/Button.h"
#include "Toolkit/Controls/ScrollView.h"
#include "Toolkit/Core/FrameSwitchAwaitable.h"
#include "Toolkit/Maps/MapView.h"

#include "vt/exception.h"
#include "vt/text.h"

namespace Vantrel::Ziverur::Presentation {

using Application::ServiceAreaAnchor;
using Application::ServiceAreaCity;
using Application::ServiceAreaListing;
using Maps::MapFeatureRef;
using Maps::MapLegendGlyph;
using Maps::MapTone;
using Vantrel::Application::Relay::RelayUnreachableException;

ServiceAreaPage::ServiceAreaPage(std::shared_ptr<MapPage> map,
                                 std::shared_ptr<Application::IServiceAreaQueries> queries,
                                 std::shared_ptr<Application::IPlaceQueries> places,
                                 std::shared_ptr<Application::IServiceAreaCommands> commands,
                                 std::shared_ptr<Application::IServiceAreaCities> cities,
                                 std::shared_ptr<Application::IPlaceCommands> placeCommands)
    : m_map(std::move(map)), m_queries(std::move(queries)), m_places(std::move(places)),
      m_cities(std::move(cities)) {
    // Tested ahead of the lines that dereference the map. The queries, places and cities ports may
    // be null and are tested where they are used.
    if (!m_map) throw vt::ArgumentNullException("map");
    m_panel = std::make_shared<ServiceAreaPanel>(m_queries, m_places, std::move(commands), m_cities,
                                                 std::move(placeCommands));
    m_scroll = std::make_shared<ScrollView>();
    m_scroll->SetContent(m_panel);
    SetColumnSpacing(0);
    SetRowSpacing(0);
    SetColumns({GridLength::Pixel(340), GridLength::Star(1)});
    SetRows({GridLength::Star(1)});
    Add(m_scroll, 0, 0);
    Add(m_map, 0, 1);

    m_panel->Working.Add([this](const vt::Task<>& task) { Raise(task); });
    m_map->Working.Add([this](const vt::Task<>& task) { Raise(task); });
    m_panel->Changed.Add([this] {
        // The handler is tested before RequeryAsync is called; the test inside Raise would come
        // after the read had been set up.
        if (Working.HasHandlers()) Raise(RequeryAsync());
    });

    if (m_cities) {
        m_citySource = std::make_shared<WorldCityFeatures>(m_cities);
        m_map->SetCitySource(m_citySource);
        auto& layer = *m_map->CityLayer();
        layer.MinZoom = WorldCityFeatures::MinZoom;
        layer.SourceName = "GeoNames places (CC BY 4.0)";
        layer.Legend = {{MapLegendGlyph::Swatch, MapTone::Accent, InArea},
                        {MapLegendGlyph::Swatch, MapTone::TextMuted, NotInArea}};
    }
    // After the map page's own handler, which has shown the feature's own rows by now.
    m_map->Map()->SelectionChanged.Add(
        [this](const std::optional<MapFeatureRef>& reference) { OnMapSelection(reference); });
}

void ServiceAreaPage::SetUi(std::shared_ptr<FrameDispatcher> value) {
    m_frame = value;
    m_map->SetFrame(value);
    m_panel->SetFrame(std::move(value));
}

void ServiceAreaPage::Raise(vt::Task<> task) {
    if (Working.HasHandlers()) Working.Raise(std::move(task));
}

vt::Task<> ServiceAreaPage::RequeryAsync(vt::CancellationToken cancellation) {
    // The coroutine takes the page as a shared_ptr argument, which its frame holds, so the page
    // lives until the read ends. shared_from_this needs the page to be owned by a shared_ptr
    // already.
    return Requery(std::static_pointer_cast<ServiceAreaPage>(shared_from_this()), std::move(cancellation));
}

vt::Task<> ServiceAreaPage::Requery(std::shared_ptr<ServiceAreaPage> self,
                                    vt::CancellationToken cancellation) {
    // Numbers this read: if read 1 is still waiting when read 2 starts, m_reads is 2 and read 1
    // stops at the comparison below.
    const auto read = ++self->m_reads;
    // Stays in place when there is no queries port, so the panel is told why the list is empty.
    auto listing = ServiceAreaListing::Empty(ServiceAreaPanel::NoDatabase);
    std::vector<Application::Place> ports;
    std::vector<ServiceAreaAnchor> anchors;
    std::optional<Application::ServiceAreaReach> reach;
    try {
        if (self->m_queries) listing = co_await self->m_queries->ListAsync(cancellation);
        if (self->m_places) {
            auto list = co_await self->m_places->ListAsync(cancellation);
            ports.assign(list.begin(), list.end());
        }
        if (self->m_queries) {
            auto list = co_await self->m_queries->AnchorsAsync(cancellation);
            anchors.assign(list.begin(), list.end());
            reach = co_await self->m_queries->ReachAsync(cancellation);
        }
    } catch (const RelayUnreachableException& e) {
        // One unreachable read discards the answers of the others too, so the panel does not show
        // ports or anchors next to a listing that failed.
        listing = ServiceAreaListing::Empty(e.Fault().Message);
        ports.clear();
        anchors.clear();
        reach.reset();
    }
    co_await FrameSwitchAwaitable(self->m_frame);
    // The home area comes from the cities while the map has no frame yet; later reads do not set
    // it again. An empty listing has no points to take bounds of.
    if (!self->m_map->IsFramed() && !listing.Cities.empty()) {
        std::vector<Maps::GeoPoint> points;
        for (const auto& member : listing.Cities)
            points.push_back({member.City.Latitude, member.City.Longitude});
        self->m_map->SetHomeArea(Maps::GeoBounds::Of(points));
    }
    co_await self->m_map->RequeryAsync(cancellation);
    co_await FrameSwitchAwaitable(self->m_frame);
    // An earlier read that answers after a later one (begun after a rule was added, say) would show
    // the area as it was before it.
    if (read != self->m_reads) co_return;

    self->m_listing = listing;
    if (self->m_citySource) {
        WorldCityFeatures::Reasons reasons;
        for (const auto& member : listing.Cities)
            reasons[member.City.PlaceGeoid] =
                std::vector<std::string>(member.Reasons.begin(), member.Reasons.end());
        WorldCityFeatures::Excluded excluded;
        for (const auto& city : listing.Excluded)
            excluded.insert(city.PlaceGeoid);
        // Both sets go in before the features are invalidated, so that the ones built next see the
        // new area.
        self->m_citySource->SetInArea(std::move(reasons));
        self->m_citySource->SetExcluded(std::move(excluded));
        self->m_map->Map()->InvalidateFeatures();
    }
    // The reach goes in before Show, which judges the selected city again and reads the reach to
    // choose the action word. Without an answer the earlier reach stays.
    if (reach) self->m_panel->SetReach(*reach);
    self->m_panel->Show(listing, ports, anchors);
    const auto& shown = self->m_map->Side()->Selection()->Selected();
    // The selected city may have joined or left the area with this read, so its status and button
    // are worked out again.
    if (shown && shown->Kind == "city" && self->m_panel->SelectedCity())
        self->ShowCity(*shown, self->m_panel->SelectedCity());
}

void ServiceAreaPage::OnMapSelection(const std::optional<MapFeatureRef>& reference) {
    if (!reference || reference->Kind != "city") {
        m_panel->ShowSelected(std::nullopt);
        return;
    }
    // A city the source has already seen is shown at once; another is looked up by id in
    // SelectAsync.
    if (m_citySource)
        if (auto seen = m_citySource->SeenCity(reference->Id)) {
            ShowCity(*reference, seen);
            return;
        }
    if (m_cities && Working.HasHandlers()) Raise(SelectAsync(*reference));
}

vt::Task<> ServiceAreaPage::SelectAsync(MapFeatureRef reference, vt::CancellationToken cancellation) {
    return Select(std::static_pointer_cast<ServiceAreaPage>(shared_from_this()), std::move(reference),
                  std::move(cancellation));
}

vt::Task<> ServiceAreaPage::Select(std::shared_ptr<ServiceAreaPage> self, MapFeatureRef reference,
                                   vt::CancellationToken cancellation) {
    if (!self->m_cities) co_return;
    std::vector<std::string> ids;
    ids.push_back(reference.Id);
    auto found =
        co_await self->m_cities->FindAsync(vt::ReadOnlyList<std::string>(std::move(ids)), cancellation);
    co_await FrameSwitchAwaitable(self->m_map->Frame());
    std::optional<ServiceAreaCity> city;
    // No match leaves the city empty, and ShowCity then clears the panel's selection and goes no
    // further.
    if (!found.empty()) city = *found.begin();
    self->ShowCity(reference, std::move(city));
}

void ServiceAreaPage::ShowCity(const MapFeatureRef& reference, std::optional<ServiceAreaCity> city) {
    // Must come first: it decides the action word that is read below.
    m_panel->ShowSelected(city);
    if (!city) return;
    std::string status;
    // Exclusion is tested ahead of membership, in the same order as the panel's action word. A
    // member brought in by two rules lists both reasons, as "A, B".
    if (m_panel->IsExcluded(*city))
        status = "Excluded";
    else if (const auto* member = m_panel->MemberOf(*city))
        status =
            vt::text::Join(", ", std::vector<std::string>(member->Reasons.begin(), member->Reasons.end()));
    else
        status = NotInArea;
    auto orDash = [](const std::string& text) { return text.empty() ? std::string("\u2014") : text; };
    const std::string label = city->Label();
    m_map->Side()->ShowSelection(reference, label, city->IsCdp ? "Census-designated place" : "City",
                                 {{"City", label},
                                  {"County", orDash(city->County)},
                                  {"Market", orDash(city->CbsaTitle)},
                                  {"LOCODE", orDash(city->Locode.value_or(std::string()))},
                                  {"Service area", status}});
    auto& pane = *m_map->Side()->Selection();
    const std::string& word = m_panel->ActionWord();
    // The panel has nothing to offer for this city, so the button loses its callback and is
    // hidden.
    if (word.empty()) {
        pane.SetAction(std::nullopt, nullptr, false);
        return;
    }
    // The pane keeps this callback and the page holds the map with its pane, so a shared_ptr here
    // would close a cycle that keeps the page alive.
    std::weak_ptr<ServiceAreaPage> weak = std::static_pointer_cast<ServiceAreaPage>(shared_from_this());
    pane.SetAction(
        word,
        [weak] {
            if (auto page = weak.lock()) page->Raise(page->m_panel->ActOnSelectedAsync());
        },
        word == "Exclude");
}

} // namespace Vantrel::Ziverur::Presentation
