/*
 * Edits one zone: its name, basis, effective date and postal codes, which can be changed in a
 * token list, in a picker or on a map. The token list is what gets checked and saved; its changes
 * are copied to the picker under m_syncing, and each change redraws the map and starts a check
 * against other zones. Load fills the controls, runs the first check and locks the form for a
 * fallback zone. The longer flows are static coroutines that own a shared pointer to the page and
 * return to the frame after their reads, before they touch controls.
 */
#include "Ziverur/Presentation/ZoneEditorPage.h"

#include "Application/Relay/RelayException.h"
#include "Ziverur/Application/ZiverurExceptions.h"
#include "Ziverur/Application/ZoneListing.h"
#include "Ziverur/Application/ZoneRules.h"
#include "Ziverur/Presentation/CountyFeatures.h"
#include "Ziverur/Presentation/RecordEditors.h"

#include "Toolkit/Controls/DatePicker.h"
#include "Toolkit/Controls/ScrollView.h"
#include "Toolkit/Controls/TextBox.h"
#include "Toolkit/Controls/TokenBox.h"
#include "Toolkit/Core/FrameSwitchAwaitable.h"

#include "vt/culture.h"
#include "vt/datetime.h"
#include "vt/exception.h"
#include "vt/text.h"

#include <algorithm>

namespace Vantrel::Ziverur::Presentation {

using Application::CodeHolders;
using Application::PostalCodeDirectoryUnavailableException;
using Application::ZoneHolding;
using Application::ZoneKind;
using Application::ZoneRules;
using Vantrel::Application::Relay::RelayUnreachableException;

namespace {

// Only map features of this kind toggle a code when selected.
constexpr const char* CellKind = "zcta";

} // namespace

void ZoneEditorPage::Wired() {
    GuardLoad("The zone could not be loaded: ");
    Require<Application::IZoneCommands>("commands", "writes go through IZoneCommands (AB#3895)");
    Require<Application::IZoneQueries>("service");
    // Both are looked up now, so that a form without either fails here rather than at the first edit.
    Codes();
    Picker()->SetShowSelectedList(false);
    // The map is optional. Without its port m_mapView, m_cells and m_cellLayer stay null, which is
    // why later uses test m_mapView first.
    if (Port<Application::IMapQueries>()) {
        // The cells ask the token list anew at each call instead of keeping a copy, so a change of
        // codes shows once the map's features are invalidated. The set's transparent comparator
        // allows lookups without building a std::string.
        m_cells = std::make_shared<ZoneEditCells>(Port<Application::IMapQueries>(), [this] {
            const auto tokens = Codes()->Tokens();
            return std::set<std::string, std::less<>>(tokens.begin(), tokens.end());
        });
        m_mapView = std::make_shared<Maps::MapView>();
        m_mapView->SetBounds(Gfx::Rect::FromLTRB(0, 0, MapWidth, MapHeight));
        m_mapView->SetZoom(10);
        m_mapView->ShowScaleBar = false;
        auto counties =
            std::make_shared<Maps::PolygonLayer>("counties", std::make_shared<CountyFeatures>(Port<Application::IMapQueries>()));
        counties->FadesOverImagery = true;
        counties->Interactive = false;
        m_mapView->Layers.push_back(std::move(counties));
        m_cellLayer = std::make_shared<Maps::PolygonLayer>("zone_cells", m_cells);
        // At the starting zoom of 10 the cells are drawn, since they begin at 9, but their labels
        // are not, since those begin at 11.
        m_cellLayer->MinZoom = 9;
        m_cellLayer->LabelMinZoom = 11;
        m_mapView->Layers.push_back(m_cellLayer);
        Form()->ShowInSection(MapSection, m_mapView);
    }
    ShowHeader(Title());

    // The page holds the form and the map, and their controls hold these handlers. A shared
    // pointer in a handler would close a cycle and the page would never be freed; with a weak one,
    // an event that comes after the page is gone does nothing.
    auto weak = Weak();
    Picker()->CodesChanged.Add([weak] {
        if (auto self = weak.lock()) self->OnPickerChanged();
    });
    Codes()->TokensChanged.Add([weak] {
        if (auto self = weak.lock()) self->OnTokensChanged();
    });
    if (auto date = EffectiveFrom())
        date->SelectedDateChanged.Add([weak](const vt::DateOnly&) {
            // Who else holds a code depends on the date, so a new date reloads the picker's rows
            // before the check runs.
            if (auto self = weak.lock()) self->StartWork([&] { return self->PickRowsThenCheckAsync(); });
        });
    if (m_mapView)
        m_mapView->SelectionChanged.Add([weak](const std::optional<Maps::MapFeatureRef>& selected) {
            if (auto self = weak.lock()) self->OnMapSelection(selected);
        });
}

// ---- the form's parts ------------------------------------------------------------------------------

std::shared_ptr<TextBox> ZoneEditorPage::Name() const {
    // A form may leave this field out, as it may the basis, the date and the reason. Callers test
    // the result for null before using it.
    return Form()->Field<TextBox>("name");
}

std::shared_ptr<TextBox> ZoneEditorPage::Basis() const {
    return Form()->Field<TextBox>("basis");
}

std::shared_ptr<DatePicker> ZoneEditorPage::EffectiveFrom() const {
    return Form()->Field<DatePicker>("effFrom");
}

std::shared_ptr<TextBox> ZoneEditorPage::Reason() const {
    return Form()->Field<TextBox>("reason");
}

std::shared_ptr<TokenBox> ZoneEditorPage::Codes() const {
    // Codes and Picker both ask for the key "codes", each with its own control type. Whichever the
    // key does not yield is searched for in the body of the current tab. Both throw instead of
    // returning null, so callers dereference the result directly.
    if (auto tokens = Form()->Field<TokenBox>("codes")) return tokens;
    if (auto tokens = FindTokens(Form()->TabBody(Form()->CurrentTab()))) return tokens;
    throw vt::InvalidOperationException("zones.form.json draws no token list for its codes.");
}

std::shared_ptr<PostalCodePicker> ZoneEditorPage::Picker() const {
    if (auto picker = Form()->Field<PostalCodePicker>("codes")) return picker;
    if (auto picker = Find<PostalCodePicker>(Form()->TabBody(Form()->CurrentTab()))) return picker;
    throw vt::InvalidOperationException("zones.form.json draws no postal-code picker.");
}

std::vector<std::shared_ptr<UiElement>> ZoneEditorPage::Children(const UiElement& element) {
    const auto& items = element.Children().Items();
    std::vector<std::shared_ptr<UiElement>> children(items.begin(), items.end());
    // A scroll view's content is added to its child items, so that a search through this list also
    // reaches the controls inside it.
    if (const auto* scroll = dynamic_cast<const ScrollView*>(&element))
        if (scroll->Content()) children.push_back(scroll->Content());
    return children;
}

std::shared_ptr<TokenBox> ZoneEditorPage::FindTokens(const std::shared_ptr<UiElement>& element) {
    if (!element) return nullptr;
    // Depth first: a child is tested, then everything below it, before its next sibling. The
    // starting element itself is not tested.
    for (const auto& child : Children(*element)) {
        if (auto match = std::dynamic_pointer_cast<TokenBox>(child)) return match;
        // The picker's own list of chips is not the zone's codes.
        if (dynamic_cast<PostalCodePicker*>(child.get())) continue;
        if (auto deeper = FindTokens(child)) return deeper;
    }
    return nullptr;
}

std::string ZoneEditorPage::Date(vt::DateOnly date) {
    return vt::ToString(date, "yyyy-MM-dd", vt::CultureInfo::InvariantCulture());
}

std::optional<std::string> ZoneEditorPage::ZoneId() const {
    return m_record ? std::optional<std::string>(m_record->Id) : std::nullopt;
}

bool ZoneEditorPage::IsFallback() const {
    return m_record && m_record->Kind == ZoneKind::Fallback;
}

std::string ZoneEditorPage::Title() const {
    return m_record ? m_record->Id + " \u00B7 " + m_record->Name : std::string(NewTitle);
}

vt::DateOnly ZoneEditorPage::CheckDate() const {
    auto date = EffectiveFrom();
    // The date used for checks and for saving. Without a date field, or with no date chosen, it is
    // the day the queries port gave at load.
    return date && date->SelectedDate() ? *date->SelectedDate() : m_today;
}

std::vector<std::string> ZoneEditorPage::CurrentCodes() const {
    return Codes()->Tokens();
}

// ---- handlers ------------------------------------------------------------------------------------

void ZoneEditorPage::OnPickerChanged() {
    // Set while the page itself hands codes to the picker. Without this test such a call could
    // come back as a user's change and start another check.
    if (m_syncing) return;
    if (m_mapView) m_mapView->InvalidateFeatures();
    StartWork([&] { return CheckAsync(); });
}

void ZoneEditorPage::OnTokensChanged() {
    if (m_syncing) return;
    // The flag covers only the copy into the picker; the map and the check below still run once
    // for this change.
    m_syncing = true;
    Picker()->SetCodes(CurrentCodes());
    m_syncing = false;
    if (m_mapView) m_mapView->InvalidateFeatures();
    StartWork([&] { return CheckAsync(); });
}

void ZoneEditorPage::OnMapSelection(const std::optional<Maps::MapFeatureRef>& selected) {
    // A cleared selection arrives as none and stops here, which matters because ToggleCode clears
    // the selection itself. An id without "#" is used whole: find gives npos, and substr then runs
    // to the end.
    if (!selected || selected->Kind != CellKind) return;
    // A postal code drawn in several parts has cells "33101#1", "33101#2", ...
    ToggleCode(selected->Id.substr(0, selected->Id.find('#')));
}

void ZoneEditorPage::ToggleCode(const std::string& code) {
    // Lock disables the form's controls but does not address the map view, so a selection on the
    // map of a fallback zone is turned away here.
    if (IsFallback()) return;
    if (vt::text::Trim(code).empty()) return;
    // The picker is asked first. If it does not take the code, the token list is flipped directly:
    // "33101" is removed when held and added when not.
    if (!Picker()->Toggle(code)) {
        auto tokens = Codes();
        const auto& held = tokens->Tokens();
        if (std::find(held.begin(), held.end(), code) != held.end())
            tokens->RemoveToken(code);
        else
            tokens->AddToken(code);
    }
    if (m_mapView) {
        // With the selection cleared, selecting the same cell again counts as a new selection and
        // can take the code off again.
        m_mapView->SetSelectedFeature(std::nullopt);
        m_mapView->InvalidateFeatures();
    }
}

void ZoneEditorPage::Lock() {
    for (const auto& cell : Form()->Cells())
        if (cell.Control) cell.Control->SetIsEnabled(false);
    // The token list and the picker may have been found by searching the tab rather than among the
    // form's cells, so they are locked by name as well.
    Codes()->SetIsEnabled(false);
    Picker()->SetIsReadOnly(true);
    Form()->Frame()->ShowFooter(FallbackLocked, false);
}

// ---- flows ---------------------------------------------------------------------------------------

vt::Task<> ZoneEditorPage::LoadRecordAsync(vt::CancellationToken token) {
    // A coroutine copies its parameters into its frame. Passing the shared pointer by value
    // therefore keeps the page alive until the flow ends, even if the page is closed meanwhile.
    return Load(Self(), std::move(token));
}

vt::Task<> ZoneEditorPage::Load(std::shared_ptr<ZoneEditorPage> self, vt::CancellationToken token) {
    // One day serves the whole load: the codes held, the picker's rows and the date first shown.
    const auto today = co_await self->Port<Application::IZoneQueries>()->TodayAsync(token);
    std::vector<std::string> codes;
    if (self->m_record) {
        const auto held = co_await self->Port<Application::IZoneQueries>()->CodesOnAsync(self->m_record->Id, today, token);
        codes.assign(held.begin(), held.end());
    }
    auto rows = co_await PickRows(self, today, token);
    // The reads end here, so after the switch the controls are filled with no await in between.
    auto reads = co_await ReadMap(self, token);
    co_await FrameSwitchAwaitable(self->Frame());
    // Has to be set before CheckAsync, whose CheckDate falls back on it.
    self->m_today = today;
    if (self->m_mapView) {
        self->m_cells->SetHolders(std::move(reads.Holders));
        if (reads.Centre) self->m_mapView->SetCenter(*reads.Centre);
        self->m_mapView->InvalidateFeatures();
    }
    auto picker = self->Picker();
    picker->Rows() = std::move(rows);
    picker->SetZone(self->m_record ? self->m_record->Name : std::string());
    self->m_syncing = true;
    picker->SetCodes(codes);
    self->m_syncing = false;
    self->Form()->Frame()->LoadRecord([&] {
        if (auto name = self->Name()) name->SetText(self->m_record ? self->m_record->Name : std::string());
        if (auto basis = self->Basis()) basis->SetText(self->m_record ? self->m_record->Basis : std::string());
        if (auto date = self->EffectiveFrom()) date->SetSelectedDate(today);
        if (auto reason = self->Reason()) reason->SetText("");
        auto tokens = self->Codes();
        // The old tokens are cleared first, so a repeated load does not add to them. By now
        // m_syncing is false again, so a change raised here is handled like any other, and the
        // numbering in Check leaves only the latest answer.
        tokens->SetTokens(std::vector<std::string>{});
        for (const auto& code : codes)
            tokens->AddToken(code);
    });
    co_await self->CheckAsync(token);
    // Locking comes after the check, because the check writes the footer too and would replace the
    // sentence Lock puts there.
    if (self->IsFallback()) {
        co_await FrameSwitchAwaitable(self->Frame());
        self->Lock();
    }
}

vt::Task<std::vector<PostalCodeRow>> ZoneEditorPage::PickRowsAsync(vt::DateOnly date,
                                                                   vt::CancellationToken token) {
    return PickRows(Self(), date, std::move(token));
}

vt::Task<std::vector<PostalCodeRow>> ZoneEditorPage::PickRows(std::shared_ptr<ZoneEditorPage> self,
                                                              vt::DateOnly date,
                                                              vt::CancellationToken token) {
    std::vector<PostalCodeRow> rows;
    // The picker's rows are a help, not a condition for editing. A missing port, an unavailable
    // directory and an unreachable relay all give an empty list; other exceptions go to the
    // caller.
    if (!self->Port<Application::ICityQueries>()) co_return rows;
    vt::ReadOnlyList<Application::ZonePickRow> picks;
    const std::optional<std::string> zoneId = self->ZoneId();
    try {
        picks = co_await self->Port<Application::ICityQueries>()->PickRowsAsync(zoneId, date, token);
    } catch (const PostalCodeDirectoryUnavailableException&) {
        co_return rows;
    } catch (const RelayUnreachableException&) {
        co_return rows;
    }
    for (const auto& pick : picks)
        rows.push_back(PostalCodeRow{.State = pick.State,
                                     .City = pick.City,
                                     .Code = pick.Code,
                                     .County = pick.County,
                                     .Holders = pick.OtherHolders});
    co_return rows;
}

vt::Task<ZoneEditorPage::MapReads> ZoneEditorPage::MapReadsAsync(vt::CancellationToken token) {
    return ReadMap(Self(), std::move(token));
}

vt::Task<ZoneEditorPage::MapReads> ZoneEditorPage::ReadMap(std::shared_ptr<ZoneEditorPage> self,
                                                           vt::CancellationToken token) {
    MapReads reads{.Holders = ZoneEditCells::Holdings::Empty(), .Centre = std::nullopt};
    if (!self->Port<Application::IMapQueries>()) co_return reads;
    const auto holdings = co_await self->Port<Application::IMapQueries>()->ZoneHoldingsAsync(token);
    ZoneEditCells::Holdings::Map others;
    for (const auto& [code, holders] : holdings) {
        std::vector<ZoneHolding> kept;
        // The edited zone's own holdings are dropped, so it does not appear as another holder of
        // its codes. When zone A is edited, a code held by A and B keeps B, and a code held by A
        // alone stays in the map with an empty list.
        for (const auto& holding : holders)
            if (!self->m_record || holding.ZoneId != self->m_record->Id) kept.push_back(holding);
        others.Add(code, vt::ReadOnlyList<ZoneHolding>(std::move(kept)));
    }
    reads.Holders = ZoneEditCells::Holdings(std::move(others));
    if (!self->Port<Application::ICityQueries>()) co_return reads;
    // The centre is optional: when either failure below occurs it stays none and the holdings
    // already read are still returned. Reading the holdings stands outside the try, so a failure
    // there reaches the caller.
    try {
        const auto listing = co_await self->Port<Application::ICityQueries>()->ListAsync(token);
        double latitude = 0;
        double longitude = 0;
        int32_t count = 0;
        for (const auto& row : listing.Rows) {
            if (row.Excluded) continue;
            latitude += row.City.Latitude;
            longitude += row.City.Longitude;
            ++count;
        }
        // The plain mean of the cities not excluded: latitudes 25 and 27 give 26. The test avoids
        // a division by zero when no city is left.
        if (count > 0) reads.Centre = Maps::GeoPoint{latitude / count, longitude / count};
    } catch (const PostalCodeDirectoryUnavailableException&) {
    } catch (const RelayUnreachableException&) {
    }
    co_return reads;
}

vt::Task<> ZoneEditorPage::CheckAsync(vt::CancellationToken token) {
    return Check(Self(), std::move(token));
}

vt::Task<> ZoneEditorPage::Check(std::shared_ptr<ZoneEditorPage> self, vt::CancellationToken token) {
    // Checks overlap (every code typed starts one); only the answer to the latest one started is shown,
    // whichever finishes last.
    const uint64_t number = ++self->m_checks;
    // Date, codes and zone id are copied before the await, so later edits do not alter the
    // question being asked.
    const auto date = self->CheckDate();
    const vt::ReadOnlyList<std::string> codes(self->CurrentCodes());
    const std::optional<std::string> zoneId = self->ZoneId();
    const auto others = co_await self->Port<Application::IZoneQueries>()->OtherHoldersAsync(zoneId, codes, date, token);
    co_await FrameSwitchAwaitable(self->Frame());
    if (number != self->m_checks) co_return;
    self->m_headerState =
        ZoneRules::HeaderState(!self->m_record, static_cast<int32_t>(self->CurrentCodes().size()));
    self->m_alsoHeld =
        others.empty() ? std::nullopt : std::optional<std::string>(ZoneRules::AlsoHeld(others));
    self->ShowHeader(self->Title(), self->m_headerState);
    const auto& footer = self->Form()->Contract().Footer;
    // The contract's footer is a template whose {effFrom} becomes the date that was checked, with
    // the sentence about other holders put in front if there is one. If the form cannot be saved,
    // or has no such footer, RefreshSave runs instead.
    if (self->Form()->CanSave() && footer) {
        std::string text = vt::text::Replace(*footer, "{effFrom}", Date(date));
        if (self->m_alsoHeld) text = *self->m_alsoHeld + " " + text;
        self->Form()->Frame()->ShowFooter(text, true);
    } else {
        self->Form()->RefreshSave();
    }
}

vt::Task<> ZoneEditorPage::PickRowsThenCheckAsync(vt::CancellationToken token) {
    return PickRowsThenCheck(Self(), std::move(token));
}

vt::Task<> ZoneEditorPage::PickRowsThenCheck(std::shared_ptr<ZoneEditorPage> self,
                                             vt::CancellationToken token) {
    const auto date = self->CheckDate();
    auto rows = co_await PickRows(self, date, token);
    co_await FrameSwitchAwaitable(self->Frame());
    auto picker = self->Picker();
    picker->Rows() = std::move(rows);
    // The rows were replaced in place, so the picker is given its own codes again to match them to
    // the new rows. The copy keeps the argument apart from the list SetCodes is changing.
    const std::vector<std::string> codes = picker->Codes();
    picker->SetCodes(codes);
    co_await self->CheckAsync(token);
}

vt::Task<> ZoneEditorPage::SaveAsync(vt::CancellationToken token) {
    return Save(Self(), std::move(token));
}

vt::Task<> ZoneEditorPage::Save(std::shared_ptr<ZoneEditorPage> self, vt::CancellationToken token) {
    // Both tests come before anything is read or sent: a fallback zone is not edited here, and
    // after a failed load the controls do not hold the stored zone.
    if (self->IsFallback()) co_return;
    if (self->RefuseAfterFailedLoad()) co_return;
    // Starts from the opened zone, so that what the form does not show, such as its id and kind,
    // goes back unchanged.
    Application::Zone zone = self->m_record.value_or(Application::Zone{});
    if (auto name = self->Name()) zone.Name = name->Text();
    if (auto basis = self->Basis()) zone.Basis = basis->Text();
    const std::string reason = self->Reason() ? self->Reason()->Text() : std::string();
    const vt::ReadOnlyList<std::string> codes(self->CurrentCodes());
    const bool create = !self->m_record;
    const auto effFrom = self->CheckDate();
    const auto saved = co_await self->Port<Application::IZoneCommands>()->SaveEditAsync(zone, create, codes, effFrom, reason, token);
    co_await FrameSwitchAwaitable(self->Frame());
    // An answer without a zone counts as refused even when it gives no reason, and a refusal
    // counts even when a zone comes with it.
    if (!saved.Zone || saved.Refusal) {
        self->SaveRefused(saved.Refusal.value_or(""));
        co_return;
    }
    self->SaveStored();
}

// The module's record editors open this editor over these ports.
void ZoneEditorPage::Register(ZiverurRecordEditors& editors) {
    // The city picker's rows and the map section may go without their ports.
    using Presentation::ZiverurUseCases;
    using Needs = EditorPorts<&ZiverurUseCases::Zones, &ZiverurUseCases::ZoneCommands>;
    // The ports are read from `at` at each opening and are not captured at registration. Needs
    // names the two ports the editor requires.
    editors.Register<Needs>("zone", [](ZiverurRecordEditors& at, const EditorRequest& request) {
        const auto& ports = at.Ports;
        return at.Opened(Create(ports.Zones, ZiverurRecordEditors::RecordOf(request, &Application::ZoneRow::Zone), ports.Cities,
                                ports.Map, ports.ZoneCommands, at.Contracts()));
    });
}

} // namespace Vantrel::Ziverur::Presentation
