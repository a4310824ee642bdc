/*
 * Runs the form on which a lane is created or changed. A load reads terminals, ports and zones in
 * turn, keeps them on the page and has Fill put the lane on the form. After that the selection
 * handlers keep the destination list, port text and service type in step with the picks, each
 * ending in GateRoute, which judges the route from what the earlier steps left in the form and in
 * m_port. Saving rebuilds a Lane from the form, refuses bad fields at their boxes and sends the
 * rest through ILaneCommands. m_loading tells values set by a load from the user's picks.
 */
#include "Ziverur/Presentation/LaneEditorPage.h"

#include "Ziverur/Application/Lane.h"
#include "Ziverur/Application/LaneRules.h"
#include "Ziverur/Application/ZoneListing.h"
#include "Ziverur/Presentation/ChargesTab.h"
#include "Ziverur/Presentation/LanesPage.h"
#include "Ziverur/Presentation/PageHelpers.h"
#include "Ziverur/Presentation/RecordEditors.h"

#include "Toolkit/Controls/ComboBox.h"
#include "Toolkit/Controls/LookupBox.h"
#include "Toolkit/Core/FrameSwitchAwaitable.h"
#include "Toolkit/Core/TextBlock.h"

#include "vt/culture.h"
#include "vt/enum.h"
#include "vt/exception.h"
#include "vt/number_parse.h"
#include "vt/text.h"

#include <algorithm>

namespace Vantrel::Ziverur::Presentation {

using namespace Vantrel::Ziverur::Application;

// The constructor body must read m_record, since lane has been moved from by then. Moving out of
// an optional leaves it engaged, so !lane gives the same answer whichever argument is evaluated
// first.
LaneEditorPage::LaneEditorPage(std::shared_ptr<ILaneQueries> service, std::optional<Lane> lane,
                               std::shared_ptr<ILaneCommands> commands,
                               const Markup::CarriedContracts& contracts, int32_t activeRates,
                               std::shared_ptr<IZoneQueries> zones)
    : RecordEditorOf(contracts, EditorShape(FormFile, "lanes.view.json", "lane", !lane), std::move(lane), std::move(service),
                     std::move(commands), std::move(zones)),
      m_activeRates(activeRates) {
    Require<ILaneCommands>("commands", "writes go through ILaneCommands (AB#3895)");
    Require<ILaneQueries>("service");
    GuardLoad("The lane could not be loaded: ");
    // A lane with code L7 and name North run is titled "L7 · North run"; with no name the title is
    // just "L7".
    const std::string title = !m_record                ? std::string(NewTitle)
                              : m_record->Name.empty() ? m_record->Code
                                                     : m_record->Code + " \u00B7 " + m_record->Name;
    ShowHeader(title, State());
}

std::string LaneEditorPage::State() const {
    // The list row says how the lane is priced; an editor that always said "Unpriced" misled.
    return m_record ? LanesPage::PricedText(m_activeRates) : std::string("New");
}

void LaneEditorPage::Wired() {
    // The handlers hold the page weakly. The boxes belong to the page's own form, so a strong
    // pointer here would be a cycle that keeps the page alive.
    auto weak = Weak();
    auto on = [&](const char* key, void (LaneEditorPage::*handler)()) {
        if (auto box = Form()->Field<ComboBox>(key))
            box->SelectionChanged.Add([weak, handler](const int32_t&) {
                // The handler pointer and the weak pointer are captured by value because Wired has
                // returned by the time a selection changes.
                if (auto self = weak.lock()) ((*self).*handler)();
            });
    };
    on("originTerminalId", &LaneEditorPage::OriginChanged);
    on("destKind", &LaneEditorPage::KindChanged);
    on("destRef", &LaneEditorPage::GateRoute);
}

// ---- the route ---------------------------------------------------------------------------------------

std::optional<Terminal> LaneEditorPage::OriginTerminal() const {
    // Looked up in the terminals of the last load, so before a load, or with nothing selected,
    // there is no origin.
    const std::string id = SelectedId("originTerminalId");
    for (const auto& terminal : m_terminals)
        if (terminal.Id == id) return terminal;
    return std::nullopt;
}

// Empty when the field is missing, nothing is selected or the text matches no kind. Callers must
// treat that as "not picked yet" and not as a facility.
std::optional<LaneDestinationKind> LaneEditorPage::Kind() const {
    auto box = Form()->Field<ComboBox>("destKind");
    auto item = box ? box->SelectedItem() : std::nullopt;
    return item ? MoveTarget<LaneDestinationKind>(*item) : std::nullopt;
}

void LaneEditorPage::ShowServiceType(const std::string& text) {
    auto row = FindReadOnly("Route", "Service type");
    // A form file without this field is a broken form, so it fails loudly here instead of leaving
    // the service type blank.
    if (!row)
        throw vt::InvalidOperationException(std::string(FormFile) +
                                            " has no read-only field labelled 'Service type'.");
    row->SetText(text);
}

void LaneEditorPage::FollowOrigin() {
    // m_port changes only when the origin names a port. An origin without one, or no origin,
    // leaves the port the lane already had.
    if (auto origin = OriginTerminal(); origin && !origin->PortLocode.empty()) m_port = origin->PortLocode;
    std::string text = Dash;
    if (!m_port.empty()) {
        // With m_port NLRTM and the name Rotterdam the field reads "NLRTM · Rotterdam"; a port
        // with no known name shows its code alone. This is display text, which is why Read takes
        // m_port and not the field.
        text = m_port;
        if (auto name = m_portNames.find(m_port); name != m_portNames.end() && !name->second.empty())
            text += " \u00B7 " + name->second;
    }
    Form()->SetValue("locode", text);
}

// Rebuilds the destination rows for the picked kind: zones, or the terminals LaneRules allows for
// that kind and origin. With no kind picked the list is empty. It must run again whenever the kind
// or the origin changes.
void LaneEditorPage::ShowDestinations() {
    std::vector<LookupRow> rows;
    const auto kind = Kind();
    if (kind == LaneDestinationKind::Zone) {
        for (const auto& zone : m_zones)
            rows.push_back(TextRow(zone.Id, {{"name", zone.Name.empty() ? zone.Id : zone.Name}}));
    } else if (kind) {
        // Kept in a local because the string_view handed to DestinationChoices points into it.
        auto origin = SelectedId("originTerminalId");
        for (const auto& terminal : LaneRules::DestinationChoices(
                 vt::ReadOnlyList<Terminal>(m_terminals), *kind,
                 origin.empty() ? std::nullopt : std::optional<std::string_view>(origin)))
            rows.push_back(TextRow(terminal.Id, {{"name", terminal.Name}}));
    }
    // A destination the lane stored that the install no longer has stays the lane's, shown as itself
    // and marked gone, until the user picks another.
    if (m_record && kind == m_record->DestinationKind && !m_record->DestinationRef.empty() &&
        std::none_of(rows.begin(), rows.end(), [&](const LookupRow& row) {
            return row.Field("_id") == std::optional<std::string>(m_record->DestinationRef);
        }))
        rows.push_back(TextRow(m_record->DestinationRef,
                               {{"name", m_record->DestinationRef + " \u00B7 " +
                                             (*kind == LaneDestinationKind::Zone ? "zone gone" : "terminal gone")}}));
    // The selection is read before the list is refilled and compared with the new rows. The row
    // added above for a vanished destination counts as offered, so that destination keeps its
    // selection.
    const std::string selected = SelectedId("destRef");
    bool offered = false;
    for (const auto& row : rows)
        offered = offered || row.Field("_id") == std::optional<std::string>(selected);
    FillLookup("destRef", std::move(rows));
    // A pick that the new kind or origin no longer offers is dropped, so it can't be saved unseen.
    // During a load this is skipped, because Fill sets destRef itself right after.
    if (!m_loading && !offered) Form()->SetValue("destRef", std::nullopt);
}

// Gives the notice only while the form still shows the stored kind and the stored destination;
// picking either anew ends it. For a stored terminal T9 missing from m_terminals the result is
// "Terminal T9" followed by GoneNote.
std::optional<std::string> LaneEditorPage::GoneDestination() const {
    if (!m_record || m_record->DestinationRef.empty() || Kind() != m_record->DestinationKind ||
        SelectedId("destRef") != m_record->DestinationRef)
        return std::nullopt;
    if (m_record->DestinationKind == LaneDestinationKind::Zone) {
        for (const auto& zone : m_zones)
            if (zone.Id == m_record->DestinationRef) return std::nullopt;
        // Without the zones read there is nothing to say they are gone.
        if (!Port<IZoneQueries>()) return std::nullopt;
        return "Zone " + m_record->DestinationRef + GoneNote;
    }
    for (const auto& terminal : m_terminals)
        if (terminal.Id == m_record->DestinationRef) return std::nullopt;
    return "Terminal " + m_record->DestinationRef + GoneNote;
}

void LaneEditorPage::GateRoute() {
    // A route refusal outranks the notice about a vanished destination, so the method returns
    // before looking for one.
    auto refusal = LaneRules::RouteRefusal(OriginTerminal(), m_port, Kind(), m_zones.size());
    if (refusal) {
        ShowRefusal(refusal, false);
        return;
    }
    // Said beside Save, which stays open: saving keeps the destination the lane stored. Once another is
    // picked the sentence goes and the footer says what it says of the form.
    if (auto gone = GoneDestination()) {
        ShowRefusal(gone, true);
        m_goneShown = true;
    } else if (m_goneShown) {
        // m_goneShown limits the clearing to a notice this method put up; a message shown by other
        // code stays in place.
        m_goneShown = false;
        ForgetRefusal();
        Form()->RefreshSave();
    }
}

void LaneEditorPage::OriginChanged() {
    // Fill sets the origin before it sets m_port, so reacting here during a load would work with
    // the port of the previous state.
    if (m_loading) return;
    // GateRoute comes last because it reads the port FollowOrigin sets and the destination
    // ShowDestinations may have cleared.
    ShowDestinations();
    FollowOrigin();
    Form()->RefreshSave();
    GateRoute();
}

void LaneEditorPage::KindChanged() {
    ShowDestinations();
    const auto kind = Kind();
    ShowServiceType(!kind ? std::string(Dash) : *kind == LaneDestinationKind::Zone ? "SD" : "CY");
    Form()->RefreshSave();
    GateRoute();
}

Lane LaneEditorPage::Read() const {
    Lane lane;
    // The code is typed only for a new lane. For a stored one it comes from the record, so a save
    // can't rename it.
    lane.Code = m_record ? m_record->Code : Text("id");
    lane.Name = Text("name");
    lane.PortLocode = m_port;
    lane.OriginTerminalId = SelectedId("originTerminalId");
    lane.DestinationKind = Kind().value_or(LaneDestinationKind::Facility);
    lane.DestinationRef = SelectedId("destRef");
    // Blank miles stay unset, "120" gives 120, and text that is no whole number becomes -1, the
    // mark SaveAsync refuses.
    const std::string miles = vt::text::Trim(Text("miles"));
    if (!miles.empty())
        lane.Miles = vt::Int32::TryParse(miles, vt::CultureInfo::InvariantCulture()).value_or(-1);
    return lane;
}

// ---- load and save -----------------------------------------------------------------------------------

void LaneEditorPage::Fill() {
    // A new lane is filled from a default Lane, which blanks the fields and also resets m_port
    // left by an earlier fill.
    const Lane shown = m_record.value_or(Lane{});
    Form()->SetValue("id", shown.Code);
    Form()->SetValue("name", shown.Name);
    Form()->SetValue("miles", shown.Miles ? std::to_string(*shown.Miles) : std::string());
    Form()->SetValue("originTerminalId", Markup::CollectionTab::Present(shown.OriginTerminalId));
    m_port = shown.PortLocode;
    FollowOrigin();
    // A default Lane already carries some kind, so a new lane passes nullopt to keep the box
    // unpicked. The kind goes in before ShowDestinations, which reads it from the box, and destRef
    // follows once its rows exist.
    Form()->SetValue("destKind",
                     m_record ? std::optional<std::string>(vt::EnumName(shown.DestinationKind)) : std::nullopt);
    ShowDestinations();
    Form()->SetValue("destRef", Markup::CollectionTab::Present(shown.DestinationRef));
    ShowServiceType(m_record ? shown.ServiceType() : std::string(Dash));
}

vt::Task<> LaneEditorPage::LoadRecordAsync(vt::CancellationToken token) {
    // The lambda captures nothing and takes the page as a parameter. Parameters live in the
    // coroutine's frame and so keep the page alive, while captures would die with the lambda when
    // this method returns.
    auto load = [](std::shared_ptr<LaneEditorPage> page, vt::CancellationToken token) -> vt::Task<> {
        // Each read waits for the one before it.
        auto terminals = co_await page->Port<ILaneQueries>()->TerminalChoicesAsync(token);
        auto ports = co_await page->Port<ILaneQueries>()->PortChoicesAsync(token);
        std::vector<Zone> zones;
        // The zones port is optional; without it the zone list is empty.
        if (const auto& zoneQueries = page->Port<IZoneQueries>()) {
            const auto listing = co_await zoneQueries->ListAsync(token);
            for (const auto& row : listing.Rows)
                zones.push_back(row.Zone);
        }
        // Up to here the answers sit in locals, so a read that throws leaves the page's lists as
        // they were.
        co_await FrameSwitchAwaitable(page->Frame());
        page->m_zones = std::move(zones);
        page->m_terminals.assign(terminals.begin(), terminals.end());
        page->m_portNames.clear();
        for (const auto& port : ports)
            page->m_portNames.emplace(port.Locode, port.Name);
        std::vector<LookupRow> origins;
        for (const auto& terminal : terminals)
            origins.push_back(TextRow(terminal.Id, {{"name", terminal.Name}}));
        page->m_loading = true;
        try {
            page->FillLookup("originTerminalId", std::move(origins));
            page->Form()->Frame()->LoadRecord([&] { page->Fill(); });
        } catch (...) {
            // Without this reset a failed fill would leave OriginChanged ignoring the user from
            // then on.
            page->m_loading = false;
            throw;
        }
        page->m_loading = false;
        // The origin handler was quiet during the fill, so Save and the route are judged here, on
        // the complete form.
        page->Form()->RefreshSave();
        page->GateRoute();
    };
    return load(Self(), std::move(token));
}

vt::Task<> LaneEditorPage::SaveAsync(vt::CancellationToken token) {
    auto self = Self();
    if (RefuseAfterFailedLoad()) co_return;
    const Lane lane = Read();
    // A distance of 12.5 or "far" would otherwise be stored as -1 miles.
    if (lane.Miles && *lane.Miles < 0) {
        RefuseFields({{"miles", MilesRefusal}});
        co_return;
    }
    // A zone lane must name its zone; Read gives an empty destRef when nothing is selected.
    if (lane.DestinationKind == LaneDestinationKind::Zone && lane.DestinationRef.empty()) {
        RefuseFields({{"destRef", ZoneRefusal}});
        co_return;
    }
    co_await SaveAnsweredAsync(Port<ILaneCommands>()->SaveAsync(lane, !m_record, token), &LaneSaved::Lane);
}

// The module's record editors open this editor over these ports.
void LaneEditorPage::Register(ZiverurRecordEditors& editors) {
    using Needs = EditorPorts<&ZiverurUseCases::Lanes, &ZiverurUseCases::LaneCommands>;
    // Needs names only the two ports the editor can't do without, leaving Zones out because the
    // page copes without it. A request without a LaneRow opens with 0 active rates.
    editors.Register<Needs>("lane", [](ZiverurRecordEditors& at, const EditorRequest& request) {
        const auto row = ZiverurRecordEditors::RecordAs<LaneRow>(request);
        return at.Opened(Create(at.Ports.Lanes, ZiverurRecordEditors::RecordOf(request, &LaneRow::Lane),
                                at.Ports.LaneCommands, at.Contracts(), row ? row->ActiveRates : 0, at.Ports.Zones));
    });
}

} // namespace Vantrel::Ziverur::Presentation
