/*
 * Lists the ports and city rules of a service area and lets the user add or remove rules. A draft
 * made from the rule controls goes through Preview, and the add button commits exactly the rule
 * that the last preview allowed. Changes run through Command, which shows a refusal in the note or
 * raises Changed, so that the owner can read again and call Show. m_showing mutes control events
 * caused by code, and m_previews tells the newest preview from older ones. Coroutines hold the
 * panel by shared_ptr and switch to m_frame before they touch controls.
 */
#include "Ziverur/Presentation/ServiceAreaPanel.h"

#include "Markup/Entity/BulkDelete.h"
#include "Ziverur/Application/ServiceAreaRules.h"
#include "Ziverur/Presentation/PageHelpers.h"
#include "Ziverur/Presentation/PlaceCatalogueDialog.h"
#include "Ziverur/Presentation/ScopedFlag.h"

#include "Toolkit/Controls/Button.h"
#include "Toolkit/Controls/ComboBox.h"
#include "Toolkit/Controls/Dialog.h"
#include "Toolkit/Controls/NumericUpDown.h"
#include "Toolkit/Controls/SearchBox.h"
#include "Toolkit/Core/FrameSwitchAwaitable.h"
#include "Toolkit/Core/TextBlock.h"
#include "Toolkit/Core/TextOf.h"
#include "Toolkit/Core/UiScene.h"
#include "Toolkit/Views/DataGrid.h"
#include "Toolkit/Views/DataGridColumn.h"

#include "vt/exception.h"
#include "vt/text.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <tuple>

namespace Vantrel::Ziverur::Presentation {

using Application::ServiceAreaAnchor;
using Application::ServiceAreaCity;
using Application::ServiceAreaCounty;
using Application::ServiceAreaListing;
using Application::ServiceAreaMarket;
using Application::ServiceAreaRule;
using Application::ServiceAreaRuleKind;

namespace {

// The order is a contract: OnKindChanged, Draft and SearchAsync compare the selected index with 0
// for market, 1 for county, 2 for radius and 3 for city. Exclude is not offered here, as the panel
// excludes through the selected city.
constexpr const char* Kinds[] = {"Market", "County", "Radius", "City"};

std::shared_ptr<Button> MakeButton(std::string text, ButtonVariant variant) {
    auto button = std::make_shared<Button>();
    button->SetText(std::move(text));
    button->SetVariant(variant);
    button->SetFontSize(12);
    return button;
}

std::shared_ptr<DataGridColumn> Column(std::string id, std::string header, GridLength width,
                                       DataGridColumn::ValueFunction value, bool mono = false,
                                       Gfx::TextAlign align = Gfx::TextAlign::Left) {
    auto column = std::make_shared<DataGridColumn>();
    column->Id = std::move(id);
    column->Header = std::move(header);
    column->Width = width;
    // A fixed column narrower than 60 takes its own width as its minimum: 48 gives 48, 84 gives
    // 60, and a star column gives 60.
    column->MinWidth = std::min(60.0f, width.Type == GridUnitType::Pixel ? width.Value : 60.0f);
    column->CanSort = false;
    column->CanFilter = false;
    column->CanHide = false;
    column->Mono = mono;
    column->TextAlign = align;
    column->ValueSelector = std::move(value);
    return column;
}

// A column whose cell is `cell` of the item's Row record (empty for another item).
template <class Row>
std::shared_ptr<DataGridColumn> RowColumn(std::string id, std::string header, GridLength width,
                                          std::function<std::string(const Row&)> cell, bool mono = false,
                                          Gfx::TextAlign align = Gfx::TextAlign::Left) {
    return Column(
        std::move(id), std::move(header), width,
        [cell = std::move(cell)](const ViewItem& item) -> std::optional<std::string> {
            const auto* row = item ? item->TryAs<Row>() : nullptr;
            return row ? cell(*row) : std::string();
        },
        mono, align);
}

// A choice box of the rule controls, empty until it is filled.
std::shared_ptr<ComboBox> ChoiceBox(const char* placeholder) {
    auto box = std::make_shared<ComboBox>();
    box->SetPlaceholder(placeholder);
    box->SetFontSize(12);
    return box;
}

std::shared_ptr<DataGrid> MakeGrid(float header) {
    auto grid = std::make_shared<DataGrid>();
    grid->SetRowHeight(26);
    grid->SetFontSize(12);
    grid->SetHeaderHeight(header);
    grid->SetCanFilter(false);
    grid->SetShowColumnChooser(false);
    return grid;
}

// The rule kinds' names in the order of their values; an unknown kind has none.
std::string KindName(ServiceAreaRuleKind kind) {
    static constexpr const char* Names[] = {"Market", "County", "Radius", "City", "Exclude"};
    const auto index = static_cast<size_t>(kind);
    return index < std::size(Names) ? Names[index] : std::string();
}

// Fields other than kind, key and label keep their defaults. Draft fills rules this way, and
// ActOnSelectedAsync uses one just to work out an id.
ServiceAreaRule Blank(ServiceAreaRuleKind kind, std::string key, std::string label) {
    ServiceAreaRule rule;
    rule.Kind = kind;
    rule.Key = std::move(key);
    rule.Label = std::move(label);
    return rule;
}

void Put(UiElement& element, float x, float y, float width, float height) {
    // A panel too narrow for its rows gives negative widths, which are cut to 0 here so that
    // Layout can subtract freely.
    element.Place(Gfx::Rect::FromXYWH(x, y, std::max(0.0f, width), std::max(0.0f, height)));
    element.SetIsArranged(true);
}

} // namespace

ServiceAreaPanel::ServiceAreaPanel(std::shared_ptr<Application::IServiceAreaQueries> queries,
                                   std::shared_ptr<Application::IPlaceQueries> places,
                                   std::shared_ptr<Application::IServiceAreaCommands> commands,
                                   std::shared_ptr<Application::IServiceAreaCities> cities,
                                   std::shared_ptr<Application::IPlaceCommands> placeCommands)
    : m_queries(std::move(queries)), m_places(std::move(places)), m_commands(std::move(commands)),
      m_cities(std::move(cities)), m_placeCommands(std::move(placeCommands)) {
    // Before the install's reach is read, only the commands port says whether rules can be stored.
    m_reach.CanStore = m_commands != nullptr;
    m_reach.CanResolve = false;

    m_title = TextOf("Service area", 15, true);
    m_footer = TextOf(std::string(), 11.5f);
    m_portsHeading = TextOf("Ports", 12, true);
    m_portsGrid = MakeGrid(26);
    using Port = Application::Place;
    m_portsGrid->Columns().push_back(RowColumn<Port>(
        "locode", "LOCODE", GridLength::Pixel(70), [](const Port& port) { return port.Locode; }, true));
    m_portsGrid->Columns().push_back(
        RowColumn<Port>("name", "Port", GridLength::Star(1), [](const Port& port) { return port.Name; }));
    m_portsGrid->SetEmptyMessage("No ports yet. Add a port from the catalogue.");
    m_catalogue = MakeButton("Add from catalogue", ButtonVariant::Secondary);
    m_rulesHeading = TextOf("Cities \u00b7 rules", 12, true);
    m_rulesGrid = MakeGrid(26);
    auto& rules = m_rulesGrid->Columns();
    rules.push_back(RowColumn<RuleRow>("kind", "Kind", GridLength::Pixel(62),
                                       [](const RuleRow& row) { return KindName(row.Rule.Kind); }));
    rules.push_back(RowColumn<RuleRow>("what", "What", GridLength::Star(1),
                                       [](const RuleRow& row) { return row.Rule.What(); }));
    rules.push_back(RowColumn<RuleRow>("cities", "Cities", GridLength::Pixel(48), &RuleRow::CitiesCell, false,
                                       Gfx::TextAlign::Right));
    rules.push_back(RowColumn<RuleRow>("added", "Added", GridLength::Pixel(84), &RuleRow::AddedCell));
    m_rulesGrid->SetEmptyMessage("No rule yet. Add a market to start.");
    m_remove = MakeButton("Remove", ButtonVariant::Secondary);
    m_remove->SetIsEnabled(false);

    m_kind = std::make_shared<ComboBox>();
    // The items and the first choice go in before the handlers are attached, so none of this
    // reaches OnKindChanged; the constructor calls it once itself at the end.
    for (const char* kind : Kinds)
        m_kind->Items().emplace_back(kind);
    m_kind->SetFontSize(12);
    m_kind->SetSelectedIndex(0);
    m_search = std::make_shared<SearchBox>();
    m_search->SetPlaceholder("Search markets\u2026");
    m_search->SetFontSize(12);
    m_state = ChoiceBox("State");
    m_county = ChoiceBox("County");
    m_anchor = ChoiceBox("Around");
    m_radius = std::make_shared<NumericUpDown>();
    m_radius->SetMinimum(1);
    m_radius->SetMaximum(static_cast<float>(Application::ServiceAreaRules::MaxRadiusMiles));
    m_radius->SetStep(5);
    m_radius->SetValue(60);
    // A header height of 0 makes the grid a plain list of results.
    m_results = MakeGrid(0);
    m_results->Columns().push_back(
        Column("pick", std::string(), GridLength::Star(1),
               [](const ViewItem& item) -> std::optional<std::string> { return ResultText(item); }));
    m_preview = TextOf(std::string(), 11.5f);
    m_add = MakeButton("Add rule", ButtonVariant::Primary);
    m_add->SetIsEnabled(false);
    m_note = TextOf(std::string(), 11.5f);
    m_note->SetIsVisible(false);

    for (const std::shared_ptr<UiElement>& child : std::initializer_list<std::shared_ptr<UiElement>>{
             m_title, m_footer, m_portsHeading, m_portsGrid, m_catalogue, m_rulesHeading, m_rulesGrid,
             m_remove, m_kind, m_search, m_state, m_county, m_anchor, m_radius, m_results, m_preview, m_add,
             m_note})
        Children().Add(child);

    m_kind->SelectionChanged.Add([this](int32_t) {
        if (!m_showing) OnKindChanged();
    });
    m_search->SearchRequested.Add([this](const std::string& text) {
        if (Working.HasHandlers()) Raise(SearchAsync(text));
    });
    m_state->SelectionChanged.Add([this](int32_t) {
        if (!m_showing && Working.HasHandlers()) Raise(StateChangedAsync());
    });
    // County, anchor, radius and result changes share this path. While m_showing is set the change
    // came from the panel's own code, not from the user, and starts no preview.
    auto preview = [this] {
        if (!m_showing && Working.HasHandlers()) Raise(PreviewAsync());
    };
    m_county->SelectionChanged.Add([preview](int32_t) { preview(); });
    m_anchor->SelectionChanged.Add([preview](int32_t) { preview(); });
    m_radius->ValueChanged.Add([preview](float) { preview(); });
    m_results->SelectionChanged.Add([preview](const ViewItem&) { preview(); });
    m_rulesGrid->SelectionChanged.Add([this](const ViewItem& item) {
        // A selected rule does not suffice: where rules cannot be stored the remove button stays
        // off.
        m_remove->SetIsEnabled(item && item->TryAs<RuleRow>() && m_reach.CanStore);
    });
    m_catalogue->Clicked.Add([this] { OpenCatalogue(); });
    m_add->Clicked.Add([this] {
        if (Working.HasHandlers()) Raise(CommitAsync());
    });
    m_remove->Clicked.Add([this] { ConfirmRemove(); });

    // The bounds must be set first, since OnKindChanged lays the panel out in them. Working has no
    // handler yet, so that call stops before PreviewAsync, whose shared_from_this would find no
    // owner inside the constructor.
    SetBounds(Gfx::Rect::FromXYWH(0, 0, 340, MinimumHeight));
    OnKindChanged();
}

void ServiceAreaPanel::Raise(vt::Task<> task) {
    if (Working.HasHandlers()) Working.Raise(std::move(task));
}

// ---- matching ----

bool ServiceAreaPanel::IsExcluded(const ServiceAreaCity& city) const {
    return std::any_of(
        m_listing.Excluded.begin(), m_listing.Excluded.end(),
        [&](const ServiceAreaCity& excluded) { return excluded.PlaceGeoid == city.PlaceGeoid; });
}

// The pointer leads into m_listing, so it holds just until the next Show replaces the listing; use
// it at once and do not store it.
const Application::ServiceAreaMember* ServiceAreaPanel::MemberOf(const ServiceAreaCity& city) const {
    for (const auto& member : m_listing.Cities)
        if (member.City.PlaceGeoid == city.PlaceGeoid) return &member;
    return nullptr;
}

std::vector<ServiceAreaPanel::RuleRow> ServiceAreaPanel::RowsOf(const ServiceAreaListing& listing) {
    std::vector<RuleRow> rows;
    for (const auto& rule : listing.Rules) {
        // -1 marks an exclusion, which brings in no cities; RemoveQuestion picks its wording by
        // that sign.
        int32_t count = -1;
        if (rule.Kind != ServiceAreaRuleKind::Exclude) {
            count = 0;
            // Cities are matched to a rule by the text of its reason. A city with the reasons of
            // two rules counts under both, so the counts can add up to more than the number of
            // cities.
            const std::string reason = rule.Reason();
            for (const auto& member : listing.Cities)
                count +=
                    static_cast<int32_t>(std::count(member.Reasons.begin(), member.Reasons.end(), reason));
        }
        rows.push_back({rule, count});
    }
    return rows;
}

// A census-designated place with a known county gives three parts: its label, CDP and the county.
// An item that is neither market nor city falls back to its own text, and an empty item gives no
// text.
std::string ServiceAreaPanel::ResultText(const ViewItem& item) {
    if (!item) return {};
    if (const auto* market = item->TryAs<ServiceAreaMarket>()) return market->Title;
    if (const auto* city = item->TryAs<ServiceAreaCity>()) {
        std::string text = city->Label();
        if (city->IsCdp) text += " \u00b7 CDP";
        if (!city->County.empty()) text += " \u00b7 " + city->County;
        return text;
    }
    return item->ToString();
}

std::string ServiceAreaPanel::RemoveQuestion(const RuleRow& row) {
    if (row.Cities < 0) return "Remove the exclusion of " + row.Rule.Label + "?";
    return "Remove the " + vt::text::ToLowerInvariant(KindName(row.Rule.Kind)) + " rule and its " +
           Counted(row.Cities, "city", "cities") + "?";
}

// ---- showing ----

void ServiceAreaPanel::Show(const ServiceAreaListing& listing, const std::vector<Application::Place>& ports,
                            const std::vector<ServiceAreaAnchor>& anchors) {
    // The flag lasts to the end of the method, so refilling the anchors does not start a preview
    // through the handlers.
    ScopedFlag muted(m_showing);
    m_listing = listing;
    m_portsGrid->Items().clear();
    for (const auto& port : ports)
        m_portsGrid->Items().push_back(MakeViewItem(port));
    m_portsGrid->Refresh();
    m_rulesGrid->Items().clear();
    for (auto& row : RowsOf(listing))
        m_rulesGrid->Items().push_back(MakeViewItem(std::move(row)));
    // The old rows are gone with the refill, so the selection is dropped and the remove button
    // goes off until a rule is picked again.
    m_rulesGrid->SetSelectedItem(nullptr);
    m_rulesGrid->Refresh();
    m_remove->SetIsEnabled(false);
    m_footer->SetText(listing.Footer());
    // The listing's own note wins over the one for a missing queries port. Setting the text here
    // also removes a refusal left by an earlier command.
    std::string note = listing.Note.value_or(std::string());
    if (note.empty() && !m_queries) note = NoDatabase;
    m_note->SetText(note);
    m_note->SetIsVisible(!note.empty());
    m_catalogue->SetIsEnabled(m_places != nullptr);

    // The chosen anchor is remembered by id before m_anchors is replaced, because its index can
    // shift: an anchor at 1 is found again at 2 when one was put in front of it. If it is gone,
    // keep stays -1 and no anchor is chosen.
    std::optional<std::string> chosen;
    const int32_t index = m_anchor->SelectedIndex();
    if (index >= 0 && static_cast<size_t>(index) < m_anchors.size()) chosen = m_anchors[index].Id;
    m_anchors = anchors;
    FillAnchors();
    int32_t keep = -1;
    for (size_t i = 0; chosen && i < m_anchors.size(); ++i)
        if (m_anchors[i].Id == *chosen) keep = static_cast<int32_t>(i);
    m_anchor->SetSelectedIndex(keep);
    // The new listing can turn a member into an excluded city or back, so the action word is
    // worked out anew.
    if (m_selectedCity) ShowSelected(m_selectedCity);
}

void ServiceAreaPanel::FillAnchors() {
    m_anchor->Items().clear();
    // Anchors without a point stay in the list with a mark. Leaving them out would shift the items
    // against m_anchors, which Draft reads by index.
    for (const auto& anchor : m_anchors)
        m_anchor->Items().push_back(anchor.Label + (anchor.IsPlaced() ? "" : " \u00b7 no point"));
}

void ServiceAreaPanel::ShowSelected(std::optional<ServiceAreaCity> city) {
    m_selectedCity = std::move(city);
    m_actionWord.clear();
    // An empty word means there is nothing to offer: no city, no commands port or no way to store
    // rules. ServiceAreaPage then hides the button.
    if (!m_selectedCity || !m_commands || !m_reach.CanStore) return;
    // Exclusion is tested before membership, in the same order as in ActOnSelectedAsync. The two
    // must agree, or the button would do something other than its word says.
    if (IsExcluded(*m_selectedCity))
        m_actionWord = "Remove exclude";
    else if (MemberOf(*m_selectedCity))
        m_actionWord = "Exclude";
    else
        m_actionWord = "Add city";
}

void ServiceAreaPanel::OnKindChanged() {
    const int32_t kind = m_kind->SelectedIndex();
    const bool searching = kind == 0 || kind == 3;
    m_search->SetIsVisible(searching);
    m_results->SetIsVisible(searching);
    m_search->SetPlaceholder(kind == 3 ? "Search cities\u2026" : "Search markets\u2026");
    m_state->SetIsVisible(kind == 1);
    m_county->SetIsVisible(kind == 1);
    m_anchor->SetIsVisible(kind == 2);
    m_radius->SetIsVisible(kind == 2);
    {
        // Muted, so that clearing the old results does not ask for a preview while the switch is
        // half done.
        ScopedFlag muted(m_showing);
        m_results->Items().clear();
        m_results->SetSelectedItem(nullptr);
        m_results->Refresh();
    }
    m_preview->SetText(std::string());
    m_add->SetIsEnabled(false);
    m_previewed.reset();
    // Outdates a preview still on its way, even when there is no handler and PreviewAsync below is
    // not reached. Its answer could otherwise enable the add button for the previous kind.
    ++m_previews;
    Layout();
    if (!Working.HasHandlers()) return;
    if (kind == 1) Raise(LoadStatesAsync());
    Raise(PreviewAsync());
}

// Makes a rule from the controls that belong to the chosen kind, or nothing when the choice is
// incomplete. The type test on the picked row means that a market still in the results gives no
// draft once the kind is City.
std::optional<ServiceAreaRule> ServiceAreaPanel::Draft() const {
    std::optional<ServiceAreaRule> rule;
    const ViewItem& picked = m_results->SelectedItem();
    switch (m_kind->SelectedIndex()) {
    case 0:
        if (const auto* market = picked ? picked->TryAs<ServiceAreaMarket>() : nullptr)
            rule = Blank(ServiceAreaRuleKind::Market, market->Cbsa, market->Title);
        break;
    case 1: {
        const int32_t index = m_county->SelectedIndex();
        if (index >= 0 && static_cast<size_t>(index) < m_counties.size())
            rule = Blank(ServiceAreaRuleKind::County, m_counties[index].Geoid, m_counties[index].Name);
        break;
    }
    case 2: {
        const int32_t index = m_anchor->SelectedIndex();
        // Both ends are tested, because -1 stands for no choice. The radius is rounded to whole
        // miles, so 59.6 becomes 60.
        if (index >= 0 && static_cast<size_t>(index) < m_anchors.size())
            rule = Application::ServiceAreaRules::RadiusRule(
                m_anchors[index], static_cast<int32_t>(std::lround(m_radius->ExactValue())));
        break;
    }
    case 3:
        if (const auto* city = picked ? picked->TryAs<ServiceAreaCity>() : nullptr)
            rule = Blank(ServiceAreaRuleKind::City, city->PlaceGeoid, city->Label());
        break;
    default:
        break;
    }
    // A rule with nothing chosen would be judged, and could be stored, with an empty key.
    if (rule && rule->Key.empty()) rule.reset();
    return rule;
}

// ---- flows ----

vt::Task<> ServiceAreaPanel::SearchAsync(std::string text, vt::CancellationToken cancellation) {
    // The kind is read now, not after the wait, so the search runs for the kind that was chosen
    // when the user asked.
    const int32_t kind = m_kind->SelectedIndex();
    return Search(std::static_pointer_cast<ServiceAreaPanel>(shared_from_this()), std::move(text),
                  kind == 0   ? "Market"
                  : kind == 3 ? "City"
                              : "",
                  std::move(cancellation));
}

vt::Task<> ServiceAreaPanel::Search(std::shared_ptr<ServiceAreaPanel> self, std::string text,
                                    std::string kind, vt::CancellationToken cancellation) {
    if (!self->m_cities) co_return;
    std::vector<ViewItem> found;
    if (kind == "Market") {
        auto markets = co_await self->m_cities->MarketsAsync(text, SearchLimit, cancellation);
        for (const auto& market : markets)
            found.push_back(MakeViewItem(market));
    } else if (kind == "City") {
        auto cities = co_await self->m_cities->SearchAsync(text, SearchLimit, cancellation);
        for (const auto& city : cities)
            found.push_back(MakeViewItem(city));
    }
    co_await FrameSwitchAwaitable(self->m_frame);
    {
        // The refill is muted, so the selection change starts no preview. One is asked for after
        // the block instead, and with nothing picked it clears the old text.
        ScopedFlag muted(self->m_showing);
        self->m_results->Items() = std::move(found);
        self->m_results->SetSelectedItem(nullptr);
        self->m_results->Refresh();
    }
    co_await self->PreviewAsync(cancellation);
}

vt::Task<> ServiceAreaPanel::LoadStatesAsync(vt::CancellationToken cancellation) {
    return LoadStates(std::static_pointer_cast<ServiceAreaPanel>(shared_from_this()),
                      std::move(cancellation));
}

vt::Task<> ServiceAreaPanel::LoadStates(std::shared_ptr<ServiceAreaPanel> self,
                                        vt::CancellationToken cancellation) {
    // The states are read once: a filled list ends later calls here, while an empty answer is
    // asked for again at the next switch to County.
    if (!self->m_cities || !self->m_states.empty()) co_return;
    auto states = co_await self->m_cities->StatesAsync(cancellation);
    co_await FrameSwitchAwaitable(self->m_frame);
    ScopedFlag muted(self->m_showing);
    self->m_states.assign(states.begin(), states.end());
    self->m_state->Items() = self->m_states;
    self->m_state->SetSelectedIndex(-1);
}

vt::Task<> ServiceAreaPanel::StateChangedAsync(vt::CancellationToken cancellation) {
    // The index is turned into the state's text before the wait, as the box may show another
    // choice by the time the answer arrives.
    const int32_t index = m_state->SelectedIndex();
    std::string state;
    if (index >= 0 && static_cast<size_t>(index) < m_states.size()) state = m_states[index];
    return StateChanged(std::static_pointer_cast<ServiceAreaPanel>(shared_from_this()), std::move(state),
                        std::move(cancellation));
}

vt::Task<> ServiceAreaPanel::StateChanged(std::shared_ptr<ServiceAreaPanel> self, std::string state,
                                          vt::CancellationToken cancellation) {
    if (!self->m_cities || state.empty()) co_return;
    auto counties = co_await self->m_cities->CountiesAsync(state, cancellation);
    co_await FrameSwitchAwaitable(self->m_frame);
    {
        ScopedFlag muted(self->m_showing);
        // m_counties is replaced together with the items of the box, since Draft uses the selected
        // index on it. The choice falls back to none, so an index from the old state cannot point
        // at a county of the new one.
        self->m_counties.assign(counties.begin(), counties.end());
        self->m_county->Items().clear();
        for (const auto& county : self->m_counties)
            self->m_county->Items().push_back(county.Name);
        self->m_county->SetSelectedIndex(-1);
    }
    co_await self->PreviewAsync(cancellation);
}

vt::Task<> ServiceAreaPanel::PreviewAsync(vt::CancellationToken cancellation) {
    // A new preview supersedes every earlier one: until it answers nothing may be added.
    const uint64_t ticket = ++m_previews;
    m_previewed.reset();
    m_add->SetIsEnabled(false);
    // Draft runs now, at the call, so later changes to the controls do not alter the rule being
    // judged; they start a preview of their own.
    return Preview(std::static_pointer_cast<ServiceAreaPanel>(shared_from_this()), Draft(), ticket,
                   std::move(cancellation));
}

vt::Task<> ServiceAreaPanel::Preview(std::shared_ptr<ServiceAreaPanel> self,
                                     std::optional<ServiceAreaRule> draft, uint64_t ticket,
                                     vt::CancellationToken cancellation) {
    if (draft && self->m_queries) {
        auto answer = co_await self->m_queries->PreviewAsync(*draft, cancellation);
        co_await FrameSwitchAwaitable(self->m_frame);
        // The counter has moved on if the user changed something meanwhile: an answer with ticket
        // 4 is dropped once m_previews is 5, so a slow old answer cannot overwrite a newer one.
        if (ticket != self->m_previews) co_return;
        self->m_preview->SetText(answer.Text());
        // The answer's text is shown even with a refusal, but just an allowed rule is kept for
        // CommitAsync, so the enabled button and m_previewed go together.
        const bool allowed = !answer.Refusal && self->m_reach.CanStore;
        self->m_add->SetIsEnabled(allowed);
        if (allowed) self->m_previewed = std::move(draft);
        co_return;
    }
    // Without a draft or a queries port the text is emptied and the button stays off. The ticket
    // still counts, since a newer preview may have begun during the switch.
    co_await FrameSwitchAwaitable(self->m_frame);
    if (ticket != self->m_previews) co_return;
    self->m_preview->SetText(std::string());
    self->m_add->SetIsEnabled(false);
}

vt::Task<> ServiceAreaPanel::CommitAsync(vt::CancellationToken cancellation) {
    auto self = std::static_pointer_cast<ServiceAreaPanel>(shared_from_this());
    if (!m_commands || !m_previewed) return vt::Task<>::CompletedTask();
    // Exactly the rule the shown preview judged; a second click waits for the next preview.
    auto rule = *m_previewed;
    m_previewed.reset();
    m_add->SetIsEnabled(false);
    return Command(self, m_commands->AddAsync(std::move(rule), std::move(cancellation)));
}

vt::Task<> ServiceAreaPanel::RemoveAsync(RuleRow row, vt::CancellationToken cancellation) {
    if (!m_commands) return vt::Task<>::CompletedTask();
    return Command(std::static_pointer_cast<ServiceAreaPanel>(shared_from_this()),
                   m_commands->RemoveAsync(row.Rule.Id(), std::move(cancellation)));
}

vt::Task<> ServiceAreaPanel::ActOnSelectedAsync(vt::CancellationToken cancellation) {
    if (!m_commands || !m_selectedCity) return vt::Task<>::CompletedTask();
    auto self = std::static_pointer_cast<ServiceAreaPanel>(shared_from_this());
    const auto& city = *m_selectedCity;
    // An exclusion is lifted by removing its rule. The id is worked out from a rule built with the
    // same kind, key and label, so the listing need not be searched.
    if (IsExcluded(city))
        return Command(self, m_commands->RemoveAsync(
                                 Blank(ServiceAreaRuleKind::Exclude, city.PlaceGeoid, city.Label()).Id(),
                                 std::move(cancellation)));
    if (MemberOf(city)) return Command(self, m_commands->ExcludeCityAsync(city, std::move(cancellation)));
    return Command(self, m_commands->AddCityAsync(city, std::move(cancellation)));
}

// The command answers with a refusal text or with nothing. A refusal ends here without a new read;
// success raises Changed, which makes the page read the area again.
vt::Task<> ServiceAreaPanel::Command(std::shared_ptr<ServiceAreaPanel> self,
                                     vt::Task<std::optional<std::string>> command) {
    auto refusal = co_await std::move(command);
    co_await FrameSwitchAwaitable(self->m_frame);
    if (refusal) {
        self->Refused(refusal);
        co_return;
    }
    // The shown preview judged the area before this change; it no longer says what a rule would add.
    self->m_preview->SetText(std::string());
    self->Changed.Raise();
}

void ServiceAreaPanel::Refused(const std::optional<std::string>& refusal) {
    // The refusal takes the place of the listing's note and stays until the next Show or refusal
    // sets the text again.
    m_note->SetText(refusal.value_or(std::string()));
    m_note->SetIsVisible(true);
}

void ServiceAreaPanel::ConfirmRemove() {
    const ViewItem& item = m_rulesGrid->SelectedItem();
    const auto* picked = item ? item->TryAs<RuleRow>() : nullptr;
    if (!picked || !m_commands) return;
    // A copy, because a read that finishes while the dialog is open makes Show clear the grid's
    // items, and the picked row may go with them.
    RuleRow row = *picked;
    // A market or county rule can bring in hundreds of cities: the question says how many go.
    std::string title = RemoveQuestion(row);
    // The panel holds the dialog and the dialog holds the callback, so a shared_ptr to the panel
    // would tie them in a cycle. If the panel is gone, the callback does nothing.
    std::weak_ptr<ServiceAreaPanel> weak = std::static_pointer_cast<ServiceAreaPanel>(shared_from_this());
    auto dialog = Markup::DeleteConfirmation(std::move(title), [weak, row](std::shared_ptr<Dialog> shown) {
        auto panel = weak.lock();
        if (!panel) return;
        shown->Close();
        // Closing may already have cleared the member through the callback given to ShowDialog;
        // the comparison then fails and nothing more happens.
        if (panel->m_removeDialog == shown) panel->m_removeDialog.reset();
        panel->Raise(panel->RemoveAsync(row));
    });
    m_removeDialog = dialog;
    if (auto scene = Scene())
        scene->ShowDialog(dialog, [weak, shown = std::weak_ptr<Dialog>(dialog)] {
            auto panel = weak.lock();
            // The dialog is compared before the reset, so that one which closes late does not drop
            // a newer dialog.
            if (panel && panel->m_removeDialog == shown.lock()) panel->m_removeDialog.reset();
        });
}

void ServiceAreaPanel::OpenCatalogue() {
    if (!m_places) return;
    auto dialog = PlaceCatalogueDialog::Create(m_places, m_placeCommands);
    dialog->SetFrame(m_frame);
    std::weak_ptr<ServiceAreaPanel> weak = std::static_pointer_cast<ServiceAreaPanel>(shared_from_this());
    dialog->Working.Add([weak](const vt::Task<>& task) {
        if (auto panel = weak.lock()) panel->Raise(task);
    });
    // Newly added ports make the page's last read out of date, so the same event as after a
    // command starts a new one.
    dialog->Committed.Add([weak](const vt::ReadOnlyList<Application::Place>&) {
        if (auto panel = weak.lock()) panel->Changed.Raise();
    });
    m_catalogueDialog = dialog;
    if (auto scene = Scene())
        scene->ShowDialog(dialog, [weak, shown = std::weak_ptr<Dialog>(dialog)] {
            auto panel = weak.lock();
            if (panel && panel->m_catalogueDialog == shown.lock()) panel->m_catalogueDialog.reset();
        });
    // Raised last, when the handlers are attached and the dialog has been handed to the scene, if
    // there is one.
    Raise(dialog->LoadAsync());
}

void ServiceAreaPanel::Layout() {
    const auto& b = Bounds();
    const float left = b.Left + 12;
    const float width = std::max(0.0f, b.Width() - 24);
    float y = b.Top + 12;
    // Down the column: each element with its width (0: the column's), its height and the room it takes.
    const auto down = [&](std::initializer_list<std::tuple<UiElement*, float, float, float>> rows) {
        for (const auto& [element, ownWidth, height, room] : rows) {
            Put(*element, left, y, ownWidth > 0 ? ownWidth : width, height);
            y += room;
        }
    };
    down({{m_title.get(), 0, 24, 24},
          {m_footer.get(), 0, 18, 18 + 26},
          {m_portsHeading.get(), 0, 18, 18},
          {m_portsGrid.get(), 0, 120, 120 + 8},
          {m_catalogue.get(), 150, 28, 44},
          {m_rulesHeading.get(), 0, 18, 18},
          {m_rulesGrid.get(), 0, 150, 150 + 8},
          {m_remove.get(), 90, 28, 44}});
    // The controls of the different kinds share this row and overlap; OnKindChanged leaves just
    // those of the chosen kind visible. The kind box of 110 and a gap of 8 put the next control at
    // 118.
    Put(*m_kind, left, y, 110, 30);
    Put(*m_search, left + 118, y, width - 118, 30);
    Put(*m_state, left + 118, y, 70, 30);
    Put(*m_county, left + 196, y, width - 196, 30);
    // The anchor box stops 78 short of the right edge, for the radius box and a gap: at a width of
    // 316 it runs from 118 to 238, and the radius starts at 246.
    Put(*m_anchor, left + 118, y, width - 196, 30);
    Put(*m_radius, left + width - 70, y, 70, 30);
    y += 38;
    // Hidden results take no height, so for county and radius the preview and the add button move
    // up by 130. This is why OnKindChanged sets the visibility before it calls Layout.
    const float results = m_results->IsVisible() ? 130 : 0;
    down({{m_results.get(), 0, results, results + 8},
          {m_preview.get(), 0, 18, 18},
          {m_add.get(), 100, 28, 44},
          {m_note.get(), 0, 36, 0}});
    Panel::Layout();
}

} // namespace Vantrel::Ziverur::Presentation
