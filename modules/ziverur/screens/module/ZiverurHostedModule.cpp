#include "Ziverur/Presentation/ZiverurHostedModule.h"

#include "Ziverur/Presentation/AppointmentsPage.h"
#include "Ziverur/Presentation/BillingPage.h"
#include "Ziverur/Presentation/BladeMiniMaps.h"
#include "Ziverur/Presentation/BookingsPage.h"
#include "Ziverur/Presentation/CitiesPage.h"
#include "Ziverur/Presentation/ContactsPage.h"
#include "Ziverur/Presentation/ContainersPage.h"
#include "Ziverur/Presentation/DispatchPage.h"
#include "Ziverur/Presentation/DriversPage.h"
#include "Ziverur/Presentation/EquipmentPage.h"
#include "Ziverur/Presentation/LanesPage.h"
#include "Ziverur/Presentation/OrdersPage.h"
#include "Ziverur/Presentation/OrganizationsPage.h"
#include "Ziverur/Presentation/PageHelpers.h"
#include "Ziverur/Presentation/PartiesBinding.h"
#include "Ziverur/Presentation/PlacesPage.h"
#include "Ziverur/Presentation/QuotesPage.h"
#include "Ziverur/Presentation/RatesPage.h"
#include "Ziverur/Presentation/RecordEditors.h"
#include "Ziverur/Presentation/ServiceAreaPage.h"
#include "Ziverur/Presentation/ShippingLinesPage.h"
#include "Ziverur/Presentation/StatusBoard.h"
#include "Ziverur/Presentation/TariffsPage.h"
#include "Ziverur/Presentation/TerminalsPage.h"
#include "Ziverur/Presentation/YardPage.h"
#include "Ziverur/Presentation/YardsPage.h"
#include "Ziverur/Presentation/ZiverurDestinations.h"
#include "Ziverur/Presentation/ZiverurHomePage.h"
#include "Ziverur/Presentation/ZiverurLinks.h"
#include "Ziverur/Presentation/ZonesPage.h"

#include "Toolkit/Controls/IconGlyphNames.h"
#include "Toolkit/Controls/NavigationView.h"

#include "vt/exception.h"
#include "vt/task_combinators.h"

#include <map>
#include <vector>

namespace Vantrel::Ziverur::Presentation {

namespace {

// What the event handlers share: the shell, the tracker and the links between pages.
struct Composition {
    std::shared_ptr<ZiverurShell> Shell;
    std::shared_ptr<Vantrel::Application::PendingWork> Work;
    std::shared_ptr<FrameDispatcher> Frame;
    std::shared_ptr<ZiverurLinks> Links;
};

void Track(const std::shared_ptr<Composition>& state, vt::Task<> task) {
    (void)state->Work->Track(std::move(task));
}

// The work a page starts is tracked.
template <class Page> void TrackWork(const std::shared_ptr<Composition>& state, Page& page) {
    page.Working.Add([weak = std::weak_ptr<Composition>(state)](const vt::Task<>& task) {
        if (auto s = weak.lock()) Track(s, task);
    });
}

void WireListPage(const std::shared_ptr<Composition>& state, const std::shared_ptr<Markup::ListPage>& page) {
    page->SetFrame(state->Frame);
    TrackWork(state, *page);
    state->Links->ListEditors(page);
}

// A board drawn by hand: its reads return to the frame, its foot shows the status line and its work is
// tracked.
void WireBoard(const std::shared_ptr<Composition>& state, const std::shared_ptr<StatusBoard>& board,
               const Presentation::ZiverurUseCases& useCases) {
    board->SetFrame(state->Frame);
    board->SetStatusLine(useCases.StatusLine);
    TrackWork(state, *board);
}

// Bookings open the booking editor; an order raised there opens in its place, and a saved one reloads
// the orders list.
void WireBookingEditors(const std::shared_ptr<Composition>& state, ZiverurRecordEditors& editors,
                        const std::shared_ptr<OrdersPage>& orders) {
    std::weak_ptr<Composition> weak = state;
    editors.Show = [weak](std::shared_ptr<UiElement> page) {
        if (auto s = weak.lock()) s->Shell->ShowPage(std::move(page));
    };
    editors.OrderSaved = [weak, list = std::weak_ptr<OrdersPage>(orders)] {
        auto s = weak.lock();
        auto page = list.lock();
        if (s && page) Track(s, page->RequeryAsync());
    };
}

// The dispatch board: its work is tracked, and an order editor's "Pick driver" focuses it on the trip.
void WireDispatch(const std::shared_ptr<Composition>& state, const std::shared_ptr<DispatchPage>& page,
                  const Presentation::ZiverurUseCases& useCases) {
    WireBoard(state, page, useCases);
    state->Links->Focus.DispatchTrip = [board = std::weak_ptr<DispatchPage>(page)](
                                           const std::string& trip,
                                           const std::optional<Application::TripRow>& row) {
        if (auto alive = board.lock()) alive->SetFocusTrip(trip, row);
    };
}

// The blade of a ports, terminals or cities list shows a mini map; a reload of the list (after a save,
// a catalogue commit or a visit) has the pins read again at the next blade that shows one.
std::shared_ptr<BladeMiniMaps> WireMiniMap(const std::shared_ptr<Composition>& state,
                                           const std::shared_ptr<Application::IMapQueries>& map,
                                           const std::shared_ptr<Markup::ListPage>& page) {
    auto maps = BladeMiniMaps::Attach(
        map, page->View(),
        [weak = std::weak_ptr<Composition>(state)](vt::Task<> task) {
            if (auto s = weak.lock()) Track(s, std::move(task));
        },
        state->Frame);
    page->Reloaded.Add([weak = std::weak_ptr<BladeMiniMaps>(maps)] {
        if (auto alive = weak.lock()) alive->MarkStale();
    });
    return maps;
}

// The reload of a page that has one: the list pages and the boards.
std::optional<vt::Task<>> ReloadOf(const std::shared_ptr<UiElement>& page, vt::CancellationToken token) {
    if (auto list = std::dynamic_pointer_cast<Markup::ListPage>(page)) return list->RequeryAsync(token);
    if (auto board = std::dynamic_pointer_cast<StatusBoard>(page)) return board->RequeryAsync(token);
    if (auto area = std::dynamic_pointer_cast<ServiceAreaPage>(page)) return area->RequeryAsync(token);
    return std::nullopt;
}

// A page without a rail row: the event shows it and reloads it.
template <class Page>
void ShowOn(vt::Event<>& event, const std::shared_ptr<Composition>& state,
            const std::shared_ptr<Page>& page) {
    event.Add([weak = std::weak_ptr<Composition>(state), weakPage = std::weak_ptr<Page>(page)] {
        auto s = weak.lock();
        auto shown = weakPage.lock();
        if (!s || !shown) return;
        s->Shell->ShowPage(shown);
        Track(s, shown->RequeryAsync());
    });
}

// The yard board and the yards list: "Yards" on the board shows the list, a yard opened from the
// list shows the board on it.
void WireYardBoard(const std::shared_ptr<Composition>& state, const std::shared_ptr<YardPage>& board,
                   const Presentation::ZiverurUseCases& useCases, const std::shared_ptr<YardsPage>& yards) {
    WireBoard(state, board, useCases);
    std::weak_ptr<Composition> weak = state;
    std::weak_ptr<YardPage> weakBoard = board;
    ShowOn(board->YardsRequested, state, yards);
    yards->OpenRequested.Add([weak, weakBoard](const std::string& yardId) {
        auto s = weak.lock();
        auto page = weakBoard.lock();
        if (!s || !page) return;
        s->Shell->ShowPage(page);
        Track(s, page->RequeryAsync(yardId));
    });
}

// The tariffs list has no rail row: the rates list's "Tariffs…" shows it, and a new rate asked for
// there opens the rate editor under the tariff, back to the tariffs list (the rates list reloads
// after a save).
void WireTariffs(const std::shared_ptr<Composition>& state, const std::shared_ptr<RatesPage>& rates,
                 const std::shared_ptr<TariffsPage>& tariffs) {
    std::weak_ptr<Composition> weak = state;
    std::weak_ptr<TariffsPage> weakTariffs = tariffs;
    std::weak_ptr<RatesPage> weakRates = rates;
    ShowOn(rates->TariffsRequested, state, tariffs);
    tariffs->NewRateRequested.Add([weak, weakTariffs, weakRates](const Application::Tariff& tariff) {
        auto s = weak.lock();
        auto list = weakTariffs.lock();
        if (!s || !list) return;
        s->Links->OpenEditor(EditorRequest{"rate", nullptr, tariff.Id, std::nullopt}, list,
                             [weak, weakRates] {
                                 auto alive = weak.lock();
                                 auto page = weakRates.lock();
                                 if (alive && page) Track(alive, page->RequeryAfter("The rate was saved"));
                             });
    });
}

// Organisations and contacts are Accounting's: New and Edit open its editor in the page's place
// through the party editor host, the page comes back when it closes, and after a save it reloads and
// selects the saved record. Without party editors the host's refusal shows as the page's rule note.
template <class Page>
void WireParties(const std::shared_ptr<Composition>& state, const std::shared_ptr<Page>& page,
                 std::shared_ptr<IPartyEditors> editors, bool organizations) {
    page->SetFrame(state->Frame);
    std::weak_ptr<Composition> weak = state;
    auto host = std::make_shared<PartyEditorHost>(
        [weak](std::shared_ptr<UiElement> element) {
            if (auto s = weak.lock()) s->Shell->ShowPage(std::move(element));
        },
        [weak](vt::Task<> task) {
            if (auto s = weak.lock()) Track(s, std::move(task));
        },
        state->Frame);
    std::weak_ptr<Page> weakPage = page;
    auto open = [weak, weakPage, host, editors, organizations](std::optional<std::string> id) {
        auto s = weak.lock();
        auto list = weakPage.lock();
        if (!s || !list) return;
        PartyEditorHost::Open opener = [editors, organizations, id] {
            return organizations ? editors->OrganizationAsync(id) : editors->ContactAsync(id);
        };
        auto refused = [weakPage](const std::string& sentence) {
            if (auto shown = weakPage.lock()) shown->View()->Frame()->ShowRuleNote(sentence);
        };
        auto saved = [weakPage](const std::string& savedId) -> vt::Task<> {
            auto shown = weakPage.lock();
            if (!shown) co_return;
            co_await shown->RequeryAfter("The record was saved");
            shown->Focus(savedId);
        };
        Track(s, PartyEditorHost::OpenAsync(host, list, std::move(saved), std::move(opener),
                                            std::move(refused)));
    };
    page->CreateRequested.Add([open] { open(std::nullopt); });
    page->EditRequested.Add([open](const std::string& id) { open(id); });
}

} // namespace

struct ZiverurPageComposer {
    std::shared_ptr<Composition> State;
    const Presentation::ZiverurUseCases& UseCases;
    const Markup::CarriedContracts& Contracts;
    std::shared_ptr<FrameDispatcher> Dispatcher;
    std::shared_ptr<IPartyEditors> Parties;
    ZiverurMapTiles MapTiles;
    // The module's own record editors, when the host gives none.
    std::shared_ptr<ZiverurRecordEditors> OwnEditors;
    ZiverurApp& App;
    // The ports list, which the app keeps no member for.
    std::shared_ptr<PlacesPage> Places;
};

namespace {

// A list page of the module's contracts over its query and command ports, wired as every list is.
template <class Page, class Queries, class Commands>
std::shared_ptr<Page> MakeList(ZiverurPageComposer& at, const std::shared_ptr<Queries>& queries,
                               const std::shared_ptr<Commands>& commands) {
    auto page = std::make_shared<Page>(queries, commands, at.Contracts);
    WireListPage(at.State, page);
    return page;
}

std::shared_ptr<UiElement> MakeHome(ZiverurPageComposer& at) {
    auto home = std::make_shared<ZiverurHomePage>(at.Contracts.Controls(), at.UseCases.Operations);
    WireBoard(at.State, home, at.UseCases);
    at.App.Home = home;
    return home;
}

std::shared_ptr<UiElement> MakeDispatch(ZiverurPageComposer& at) {
    const auto& ports = at.UseCases;
    at.App.Dispatch = std::make_shared<DispatchPage>(at.Contracts.Controls(), ports.Dispatch,
                                                     ports.DispatchCommands, ports.DispatchBoard);
    WireDispatch(at.State, at.App.Dispatch, ports);
    return at.App.Dispatch;
}

std::shared_ptr<UiElement> MakeAppointments(ZiverurPageComposer& at) {
    const auto& ports = at.UseCases;
    auto page = std::make_shared<AppointmentsPage>(at.Contracts.Controls(), ports.Appointments,
                                                   ports.AppointmentCommands, ports.AppointmentBoard);
    WireBoard(at.State, page, ports);
    at.State->Links->Focus.AppointmentContainer =
        [weak = std::weak_ptr<AppointmentsPage>(page)](const std::string& number) {
            if (auto board = weak.lock()) board->SetFocusContainer(number);
        };
    at.State->Links->Focus.AppointmentTerminal =
        [weak = std::weak_ptr<AppointmentsPage>(page)](const std::string& terminal) {
            if (auto board = weak.lock()) board->SetFocusTerminal(terminal);
        };
    at.App.Appointments = page;
    return page;
}

// The yard board, with the yards list it shows (no rail row of its own).
std::shared_ptr<UiElement> MakeYard(ZiverurPageComposer& at) {
    at.App.Yard = std::make_shared<YardPage>(at.UseCases.Yard);
    at.App.Yards = MakeList<YardsPage>(at, at.UseCases.Yard, at.UseCases.YardCommands);
    WireYardBoard(at.State, at.App.Yard, at.UseCases, at.App.Yards);
    return at.App.Yard;
}

std::shared_ptr<UiElement> MakeQuotes(ZiverurPageComposer& at) {
    const auto& ports = at.UseCases;
    at.App.Quotes =
        std::make_shared<QuotesPage>(ports.Quotes, ports.QuoteConversion, ports.QuoteCommands, at.Contracts);
    WireListPage(at.State, at.App.Quotes);
    at.State->Links->Quotes = at.App.Quotes;
    return at.App.Quotes;
}

std::shared_ptr<UiElement> MakeBookings(ZiverurPageComposer& at) {
    at.App.Bookings = MakeList<BookingsPage>(at, at.UseCases.Bookings, at.UseCases.BookingCommands);
    at.State->Links->Bookings = at.App.Bookings;
    return at.App.Bookings;
}

std::shared_ptr<UiElement> MakeOrders(ZiverurPageComposer& at) {
    at.App.Orders = MakeList<OrdersPage>(at, at.UseCases.Orders, at.UseCases.OrderCommands);
    at.State->Links->Orders = at.App.Orders;
    if (at.OwnEditors) WireBookingEditors(at.State, *at.OwnEditors, at.App.Orders);
    return at.App.Orders;
}

std::shared_ptr<UiElement> MakeBilling(ZiverurPageComposer& at) {
    auto billing =
        std::make_shared<BillingPage>(at.UseCases.Billing, at.UseCases.BillingCommands, at.Contracts);
    billing->SetFrame(at.Dispatcher);
    TrackWork(at.State, *billing);
    return billing;
}

std::shared_ptr<UiElement> MakeContainers(ZiverurPageComposer& at) {
    at.App.Containers = MakeList<ContainersPage>(at, at.UseCases.Containers, at.UseCases.ContainerCommands);
    return at.App.Containers;
}

std::shared_ptr<UiElement> MakeEquipment(ZiverurPageComposer& at) {
    at.App.Equipment = MakeList<EquipmentPage>(at, at.UseCases.Equipment, at.UseCases.EquipmentCommands);
    return at.App.Equipment;
}

// The rail's map row: the service area's rules beside the map.
std::shared_ptr<UiElement> MakeServiceArea(ZiverurPageComposer& at) {
    const auto& ports = at.UseCases;
    at.App.Map = std::make_shared<MapPage>(ports.Map, *at.App.MapContract, std::move(at.MapTiles));
    at.App.ServiceArea =
        std::make_shared<ServiceAreaPage>(at.App.Map, ports.ServiceArea, ports.Places,
                                          ports.ServiceAreaCommands, ports.AreaCities, ports.PlaceCommands);
    at.App.ServiceArea->SetUi(at.Dispatcher);
    TrackWork(at.State, *at.App.ServiceArea);
    return at.App.ServiceArea;
}

std::shared_ptr<UiElement> MakeLanes(ZiverurPageComposer& at) {
    at.App.Lanes = MakeList<LanesPage>(at, at.UseCases.Lanes, at.UseCases.LaneCommands);
    return at.App.Lanes;
}

// The rates list, with the tariffs list it shows (no rail row of its own).
std::shared_ptr<UiElement> MakeRates(ZiverurPageComposer& at) {
    at.App.Rates = MakeList<RatesPage>(at, at.UseCases.Rates, at.UseCases.RateCommands);
    at.App.Tariffs = MakeList<TariffsPage>(at, at.UseCases.Tariffs, at.UseCases.TariffCommands);
    WireTariffs(at.State, at.App.Rates, at.App.Tariffs);
    return at.App.Rates;
}

std::shared_ptr<UiElement> MakeZones(ZiverurPageComposer& at) {
    at.App.Zones = MakeList<ZonesPage>(at, at.UseCases.Zones, at.UseCases.ZoneCommands);
    return at.App.Zones;
}

std::shared_ptr<UiElement> MakeCities(ZiverurPageComposer& at) {
    const auto& ports = at.UseCases;
    at.App.Cities = std::make_shared<CitiesPage>(ports.Cities, ports.CityCommands, ports.ServiceArea,
                                                 ports.ServiceAreaCommands, ports.AreaCities, at.Contracts);
    WireListPage(at.State, at.App.Cities);
    return at.App.Cities;
}

std::shared_ptr<UiElement> MakeShippingLines(ZiverurPageComposer& at) {
    at.App.ShippingLines =
        MakeList<ShippingLinesPage>(at, at.UseCases.ShippingLines, at.UseCases.ShippingLineCommands);
    return at.App.ShippingLines;
}

std::shared_ptr<UiElement> MakeTerminals(ZiverurPageComposer& at) {
    at.App.Terminals = MakeList<TerminalsPage>(at, at.UseCases.Terminals, at.UseCases.TerminalCommands);
    return at.App.Terminals;
}

std::shared_ptr<UiElement> MakePorts(ZiverurPageComposer& at) {
    at.Places = MakeList<PlacesPage>(at, at.UseCases.Places, at.UseCases.PlaceCommands);
    return at.Places;
}

// Organisations and contacts open accounting's editors (WireParties).
template <class Page> std::shared_ptr<UiElement> MakeParties(ZiverurPageComposer& at, bool organizations) {
    auto page = std::make_shared<Page>(at.UseCases.Parties, at.Contracts);
    WireParties(at.State, page, at.Parties, organizations);
    return page;
}

std::shared_ptr<UiElement> MakeOrganizations(ZiverurPageComposer& at) {
    return MakeParties<OrganizationsPage>(at, true);
}

std::shared_ptr<UiElement> MakeContacts(ZiverurPageComposer& at) {
    return MakeParties<ContactsPage>(at, false);
}

std::shared_ptr<UiElement> MakeDrivers(ZiverurPageComposer& at) {
    at.App.Drivers = MakeList<DriversPage>(at, at.UseCases.Drivers, at.UseCases.DriverCommands);
    return at.App.Drivers;
}

std::shared_ptr<UiElement> MakeSettings(ZiverurPageComposer&) {
    return std::make_shared<StubPage>(ZiverurHostedModule::SettingsTitle, ZiverurHostedModule::SettingsText);
}

constexpr ZiverurDestination Destinations[] = {
    {"Home", "cottage", "Today", MakeHome, true},
    {"Dispatch", "alt_route", "Today", MakeDispatch, true},
    {"Appointments", "schedule", "Today", MakeAppointments, true},
    {"Yard", "grid_view", "Today", MakeYard, true},
    {"Quotes", "description", "Commercial", MakeQuotes, true},
    {"Bookings", "folder_special", "Commercial", MakeBookings, true},
    {"Orders", "conveyor_belt", "Commercial", MakeOrders, true},
    {"Billing", "output", "Commercial", MakeBilling, false},
    {"Containers", "token", "Equipment", MakeContainers, true},
    {"Equipment", "build", "Equipment", MakeEquipment, true},
    {"Service area", "map", "Network", MakeServiceArea, false},
    {"Lanes", "call_split", "Network", MakeLanes, true},
    {"Rates", "123", "Network", MakeRates, true},
    {"Zones", "polyline", "Network", MakeZones, true},
    {"Cities", "location_city", "Network", MakeCities, true},
    {"Shipping lines", "cloud", "Network", MakeShippingLines, true},
    {"Terminals", "crop_landscape", "Network", MakeTerminals, true},
    {"Ports", "south", "Network", MakePorts, true},
    {"Organizations", "person", "Parties", MakeOrganizations, true},
    {"Contacts", "how_to_reg", "Parties", MakeContacts, true},
    {"Drivers", "login", "Parties", MakeDrivers, true},
    {ZiverurHostedModule::SettingsTitle, "settings", "", MakeSettings, false},
};

// What the pages take of one another once all are made: the ports list names the terminals the
// terminals list last showed at each place (so does the place editor), and the blades of the ports,
// terminals and cities lists show mini maps.
void ConnectPages(ZiverurPageComposer& at) {
    auto terminalRows = [terminals = std::weak_ptr<TerminalsPage>(at.App.Terminals)] {
        auto page = terminals.lock();
        return page ? page->CurrentRows() : std::vector<Application::TerminalRow>{};
    };
    at.Places->SetTerminals(terminalRows);
    if (at.OwnEditors) at.OwnEditors->PlaceTerminals = terminalRows;
    at.App.MiniMaps = {WireMiniMap(at.State, at.UseCases.Map, at.Places),
                       WireMiniMap(at.State, at.UseCases.Map, at.App.Terminals),
                       WireMiniMap(at.State, at.UseCases.Map, at.App.Cities)};
}

} // namespace

std::span<const ZiverurDestination> ZiverurDestinations::All() {
    return Destinations;
}

ZiverurHostedModule::ZiverurHostedModule(std::shared_ptr<Presentation::ZiverurUseCases> useCases,
                                         std::shared_ptr<FrameDispatcher> dispatcher,
                                         std::shared_ptr<IPartyEditors> parties, ZiverurMapTiles mapTiles,
                                         std::shared_ptr<IRecordEditors> editors) {
    auto description = ZiverurShellDocument::TryDescribe(m_loadNote);
    m_app =
        Compose(description ? &*description : nullptr, useCases ? *useCases : Presentation::ZiverurUseCases{},
                std::move(dispatcher), std::move(parties), std::move(mapTiles), std::move(editors));
}

ZiverurHostedModule::ZiverurHostedModule(const ShellDescription* description,
                                         std::shared_ptr<Presentation::ZiverurUseCases> useCases,
                                         std::shared_ptr<FrameDispatcher> dispatcher,
                                         std::shared_ptr<IPartyEditors> parties, ZiverurMapTiles mapTiles,
                                         std::shared_ptr<IRecordEditors> editors) {
    m_app = Compose(description, useCases ? *useCases : Presentation::ZiverurUseCases{}, std::move(dispatcher),
                    std::move(parties), std::move(mapTiles), std::move(editors));
}

void ZiverurHostedModule::ShowHostSettings(std::function<void()> open) {
    const auto found = m_app.Pages.find(SettingsTitle);
    auto page = found == m_app.Pages.end() ? nullptr : std::dynamic_pointer_cast<StubPage>(found->second);
    if (!page || !open) return;
    page->Text()->SetText(SettingsElsewhereText);
    page->SetAction(OpenSettingsText, std::move(open));
    page->Layout();
}

std::vector<std::string> ZiverurHostedModule::StartProblems() const {
    if (!m_app.MapContract) return {};
    return {m_app.MapContract->Problems.begin(), m_app.MapContract->Problems.end()};
}

IconGlyph ZiverurHostedModule::Glyph() const {
    return IconGlyphNames::TryParse("alt_route").value_or(IconGlyph::None);
}

ZiverurApp ZiverurHostedModule::Compose(const ShellDescription* description,
                                        const Presentation::ZiverurUseCases& useCases,
                                        std::shared_ptr<FrameDispatcher> dispatcher,
                                        std::shared_ptr<IPartyEditors> parties, ZiverurMapTiles mapTiles,
                                        std::shared_ptr<IRecordEditors> editors) {
    auto state = std::make_shared<Composition>();
    state->Shell = std::make_shared<ZiverurShell>(description);
    state->Work = std::make_shared<Vantrel::Application::PendingWork>();
    state->Frame = dispatcher;
    // Every page and editor reads its contracts from the bundle's source, the program's one.
    if (!useCases.Contracts) throw vt::ArgumentNullException("useCases.Contracts");
    const auto contracts = ZiverurContracts::Reading(useCases.Contracts, useCases.Controls);
    if (!contracts->Controls()) throw vt::ArgumentNullException("registry");
    std::shared_ptr<ZiverurRecordEditors> ownEditors;
    if (!editors) {
        auto own = std::make_shared<ZiverurRecordEditors>(
            useCases, contracts, dispatcher, [weak = std::weak_ptr<Composition>(state)](vt::Task<> task) {
                if (auto s = weak.lock()) Track(s, std::move(task));
            });
        ownEditors = own;
        editors = std::move(own);
    }
    state->Links = std::make_shared<ZiverurLinks>(state->Shell, state->Work, std::move(editors));

    ZiverurApp app;
    app.Shell = state->Shell;
    app.Work = state->Work;
    app.MapContract = std::make_shared<const ParsedMapContract>(MapContract::Checked(*contracts));
    ZiverurPageComposer composer{state,
                                 useCases,
                                 *contracts,
                                 dispatcher,
                                 parties ? std::move(parties) : std::make_shared<NoPartyEditors>(),
                                 std::move(mapTiles),
                                 ownEditors,
                                 app,
                                 nullptr};
    for (const auto& destination : ZiverurDestinations::All())
        app.Pages[destination.Label] = destination.Make(composer);
    ConnectPages(composer);

    // The pages' requests of one another (the rail's new-booking row among them).
    state->Links->Connect(app.Pages);
    app.Links = state->Links;
    state->Shell->ShowPage(app.Home);
    state->Shell->SelectDestination("Home");

    auto pages = std::make_shared<std::map<std::string, std::shared_ptr<UiElement>>>(app.Pages);
    app.Wiring = state;
    // Every page shown again reloads, lists as well as boards: the work done elsewhere (a trip taken on the
    // board, a box moved) changes their rows. The install answers an unchanged list from what it kept, and a
    // list keeps its selected record across the reload. A click on the row already selected leads back to
    // its page from an editor opened there (the selection did not change); on its own page it does nothing.
    auto showRow = [weak = std::weak_ptr<Composition>(state), pages](int32_t index, bool unlessShown) {
        auto state = weak.lock();
        if (!state) return;
        const auto& items = state->Shell->Nav()->Items();
        if (index < 0 || static_cast<size_t>(index) >= items.size()) return;
        auto found = pages->find(items[static_cast<size_t>(index)]->Text);
        if (found == pages->end() || (unlessShown && state->Shell->CurrentPage() == found->second)) return;
        state->Shell->ShowPage(found->second);
        // The editors the row's page replaced are off the screen for good.
        state->Links->LeaveEditors();
        if (auto reload = ReloadOf(found->second, vt::CancellationToken())) Track(state, std::move(*reload));
    };
    state->Shell->Nav()->SelectionChanged.Add([showRow](const int32_t& index) { showRow(index, false); });
    state->Shell->Nav()->ItemInvoked.Add([showRow](const int32_t& index) { showRow(index, true); });
    return app;
}

vt::Task<> ZiverurHostedModule::LoadAsync(vt::CancellationToken cancellation) {
    // The module's first reloads, in the rail's order; all start before any is awaited.
    std::vector<vt::Task<>> loads;
    for (const auto& destination : ZiverurDestinations::All()) {
        if (!destination.FirstLoad) continue;
        if (auto page = m_app.Pages.find(destination.Label); page != m_app.Pages.end())
            if (auto reload = ReloadOf(page->second, cancellation)) loads.push_back(std::move(*reload));
    }
    return vt::WhenAll(std::move(loads));
}

} // namespace Vantrel::Ziverur::Presentation
