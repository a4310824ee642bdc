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

void WireListPage(const std::shared_ptr<Composition>& state, const std::shared_ptr<Markup::ListPage>& page) {
    page->SetFrame(state->Frame);
    page->Working.Add([weak = std::weak_ptr<Composition>(state)](const vt::Task<>& task) {
        if (auto s = weak.lock()) Track(s, task);
    });
    state->Links->ListEditors(page);
}

// A board drawn by hand: its reads return to the frame, its foot shows the status line and its work is
// tracked.
void WireBoard(const std::shared_ptr<Composition>& state, const std::shared_ptr<StatusBoard>& board,
               const Application::ZiverurUseCases& useCases) {
    board->SetFrame(state->Frame);
    board->SetStatusLine(useCases.StatusLine);
    board->Working.Add([weak = std::weak_ptr<Composition>(state)](const vt::Task<>& task) {
        if (auto s = weak.lock()) Track(s, task);
    });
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
                  const Application::ZiverurUseCases& useCases) {
    WireBoard(state, page, useCases);
    state->Links->Focus.DispatchTrip = [board = std::weak_ptr<DispatchPage>(page)](const std::string& trip) {
        if (auto alive = board.lock()) alive->SetFocusTrip(trip);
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
                   const Application::ZiverurUseCases& useCases, const std::shared_ptr<YardsPage>& yards) {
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
                                 if (alive && page) Track(alive, page->RequeryAsync());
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
            co_await shown->RequeryAsync();
            shown->Focus(savedId);
        };
        Track(s, PartyEditorHost::OpenAsync(host, list, std::move(saved), std::move(opener),
                                            std::move(refused)));
    };
    page->CreateRequested.Add([open] { open(std::nullopt); });
    page->EditRequested.Add([open](const std::string& id) { open(id); });
}

} // namespace

std::shared_ptr<StubPage> PageStandIns::For(const std::string& row) {
    return std::make_shared<StubPage>(row, "The " + row + " page is not part of this build yet.");
}

ZiverurHostedModule::ZiverurHostedModule(std::shared_ptr<Application::ZiverurUseCases> useCases,
                                         std::shared_ptr<FrameDispatcher> dispatcher,
                                         std::shared_ptr<IPartyEditors> parties, ZiverurMapTiles mapTiles,
                                         std::shared_ptr<IRecordEditors> editors, StandInLoads standIns)
    : m_standIns(std::move(standIns)) {
    auto description = ZiverurShellDocument::TryDescribe(m_loadNote);
    m_app =
        Compose(description ? &*description : nullptr, useCases ? *useCases : Application::ZiverurUseCases{},
                std::move(dispatcher), std::move(parties), std::move(mapTiles), std::move(editors));
}

ZiverurHostedModule::ZiverurHostedModule(const ShellDescription* description,
                                         std::shared_ptr<Application::ZiverurUseCases> useCases,
                                         std::shared_ptr<FrameDispatcher> dispatcher,
                                         std::shared_ptr<IPartyEditors> parties, ZiverurMapTiles mapTiles,
                                         std::shared_ptr<IRecordEditors> editors, StandInLoads standIns)
    : m_standIns(std::move(standIns)) {
    m_app = Compose(description, useCases ? *useCases : Application::ZiverurUseCases{}, std::move(dispatcher),
                    std::move(parties), std::move(mapTiles), std::move(editors));
}

std::vector<std::string> ZiverurHostedModule::StartProblems() const {
    if (!m_app.MapContract) return {};
    return {m_app.MapContract->Problems.begin(), m_app.MapContract->Problems.end()};
}

IconGlyph ZiverurHostedModule::Glyph() const {
    return IconGlyphNames::TryParse("alt_route").value_or(IconGlyph::None);
}

ZiverurApp ZiverurHostedModule::Compose(const ShellDescription* description,
                                        const Application::ZiverurUseCases& useCases,
                                        std::shared_ptr<FrameDispatcher> dispatcher,
                                        std::shared_ptr<IPartyEditors> parties, ZiverurMapTiles mapTiles,
                                        std::shared_ptr<IRecordEditors> editors) {
    auto state = std::make_shared<Composition>();
    state->Shell = std::make_shared<ZiverurShell>(description);
    state->Work = std::make_shared<Vantrel::Application::PendingWork>();
    state->Frame = dispatcher;
    // Every page and editor reads its contracts from the bundle's source; a bundle without one reads
    // them from beside the executable.
    const auto contracts = ZiverurContracts::Reading(
        useCases.Contracts ? useCases.Contracts : ZiverurContracts::Over(useCases.Controls),
        useCases.Controls);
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
    auto home = std::make_shared<ZiverurHomePage>(contracts->Controls(), useCases.Operations);
    WireBoard(state, home, useCases);
    app.Home = home;

    app.Bookings = std::make_shared<BookingsPage>(useCases.Bookings, useCases.BookingCommands, *contracts);
    WireListPage(state, app.Bookings);
    state->Links->Bookings = app.Bookings;
    app.Orders = std::make_shared<OrdersPage>(useCases.Orders, useCases.OrderCommands, *contracts);
    WireListPage(state, app.Orders);
    state->Links->Orders = app.Orders;
    if (ownEditors) WireBookingEditors(state, *ownEditors, app.Orders);
    app.Containers =
        std::make_shared<ContainersPage>(useCases.Containers, useCases.ContainerCommands, *contracts);
    WireListPage(state, app.Containers);
    app.Dispatch = std::make_shared<DispatchPage>(contracts->Controls(), useCases.Dispatch,
                                                  useCases.DispatchCommands, useCases.DispatchBoard);
    WireDispatch(state, app.Dispatch, useCases);
    app.Drivers = std::make_shared<DriversPage>(useCases.Drivers, useCases.DriverCommands, *contracts);
    WireListPage(state, app.Drivers);
    app.Quotes = std::make_shared<QuotesPage>(useCases.Quotes, useCases.QuoteConversion,
                                              useCases.QuoteCommands, *contracts);
    WireListPage(state, app.Quotes);
    state->Links->Quotes = app.Quotes;
    app.Rates = std::make_shared<RatesPage>(useCases.Rates, useCases.RateCommands, *contracts);
    WireListPage(state, app.Rates);
    app.Tariffs = std::make_shared<TariffsPage>(useCases.Tariffs, useCases.TariffCommands, *contracts);
    WireListPage(state, app.Tariffs);
    WireTariffs(state, app.Rates, app.Tariffs);
    app.Lanes = std::make_shared<LanesPage>(useCases.Lanes, useCases.LaneCommands, *contracts);
    WireListPage(state, app.Lanes);
    auto places = std::make_shared<PlacesPage>(useCases.Places, useCases.PlaceCommands, *contracts);
    WireListPage(state, places);
    app.Terminals =
        std::make_shared<TerminalsPage>(useCases.Terminals, useCases.TerminalCommands, *contracts);
    WireListPage(state, app.Terminals);
    // The places list names the terminals the terminals list last showed at each place.
    places->SetTerminals([terminals = std::weak_ptr<TerminalsPage>(app.Terminals)] {
        auto page = terminals.lock();
        return page ? page->CurrentRows() : std::vector<Application::TerminalRow>{};
    });
    if (ownEditors)
        ownEditors->PlaceTerminals = [terminals = std::weak_ptr<TerminalsPage>(app.Terminals)] {
            auto page = terminals.lock();
            return page ? page->CurrentRows() : std::vector<Application::TerminalRow>{};
        };
    app.Cities = std::make_shared<CitiesPage>(useCases.Cities, useCases.CityCommands, useCases.ServiceArea,
                                              useCases.ServiceAreaCommands, useCases.AreaCities, *contracts);
    WireListPage(state, app.Cities);
    app.ShippingLines = std::make_shared<ShippingLinesPage>(useCases.ShippingLines,
                                                            useCases.ShippingLineCommands, *contracts);
    WireListPage(state, app.ShippingLines);
    app.MiniMaps = {WireMiniMap(state, useCases.Map, places), WireMiniMap(state, useCases.Map, app.Terminals),
                    WireMiniMap(state, useCases.Map, app.Cities)};
    app.Zones = std::make_shared<ZonesPage>(useCases.Zones, useCases.ZoneCommands, *contracts);
    WireListPage(state, app.Zones);
    if (!parties) parties = std::make_shared<NoPartyEditors>();
    auto organizations = std::make_shared<OrganizationsPage>(useCases.Parties, *contracts);
    WireParties(state, organizations, parties, true);
    auto contacts = std::make_shared<ContactsPage>(useCases.Parties, *contracts);
    WireParties(state, contacts, parties, false);

    app.Pages["Home"] = app.Home;
    // The rail's rows that have their page by now; the others stand in until theirs is made.
    const std::map<std::string, std::shared_ptr<UiElement>> made = {
        {"Orders", app.Orders},
        {"Bookings", app.Bookings},
        {"Containers", app.Containers},
        {"Drivers", app.Drivers},
        {"Quotes", app.Quotes},
        {"Rates", app.Rates},
        {"Lanes", app.Lanes},
        {"Ports", places},
        {"Terminals", app.Terminals},
        {"Shipping lines", app.ShippingLines},
        {"Organizations", organizations},
        {"Contacts", contacts},
        {"Zones", app.Zones},
    };
    for (const auto& row : ZiverurShell::Destinations()) {
        const auto found = made.find(row);
        app.Pages[row] = found != made.end() ? found->second : PageStandIns::For(row);
    }
    app.Pages[SettingsTitle] = std::make_shared<StubPage>(SettingsTitle, SettingsText);
    for (const char* row : {"Service area", "Billing", "Dispatch", "Appointments", "Yard", "Equipment"})
        app.Pages[row] = PageStandIns::For(row);
    app.Pages["Cities"] = app.Cities;
    app.Equipment =
        std::make_shared<EquipmentPage>(useCases.Equipment, useCases.EquipmentCommands, *contracts);
    WireListPage(state, app.Equipment);
    app.Pages["Equipment"] = app.Equipment;
    auto billing = std::make_shared<BillingPage>(useCases.Billing, useCases.BillingCommands, *contracts);
    billing->SetFrame(dispatcher);
    billing->Working.Add([weak = std::weak_ptr<Composition>(state)](const vt::Task<>& task) {
        if (auto s = weak.lock()) Track(s, task);
    });
    app.Pages["Billing"] = billing;
    app.Appointments =
        std::make_shared<AppointmentsPage>(contracts->Controls(), useCases.Appointments,
                                           useCases.AppointmentCommands, useCases.AppointmentBoard);
    WireBoard(state, app.Appointments, useCases);
    state->Links->Focus.AppointmentContainer =
        [page = std::weak_ptr<AppointmentsPage>(app.Appointments)](const std::string& number) {
            if (auto board = page.lock()) board->SetFocusContainer(number);
        };
    state->Links->Focus.AppointmentTerminal =
        [page = std::weak_ptr<AppointmentsPage>(app.Appointments)](const std::string& terminal) {
            if (auto board = page.lock()) board->SetFocusTerminal(terminal);
        };
    app.Pages["Appointments"] = app.Appointments;
    app.Pages["Dispatch"] = app.Dispatch;
    app.Yard = std::make_shared<YardPage>(useCases.Yard);
    app.Yards = std::make_shared<YardsPage>(useCases.Yard, useCases.YardCommands, *contracts);
    WireListPage(state, app.Yards);
    WireYardBoard(state, app.Yard, useCases, app.Yards);
    app.Pages["Yard"] = app.Yard;
    // The rail's map row: the service area's rules beside the map.
    app.Map = std::make_shared<MapPage>(useCases.Map, *app.MapContract, std::move(mapTiles));
    app.ServiceArea = std::make_shared<ServiceAreaPage>(app.Map, useCases.ServiceArea, useCases.Places,
                                                        useCases.ServiceAreaCommands, useCases.AreaCities,
                                                        useCases.PlaceCommands);
    app.ServiceArea->SetUi(dispatcher);
    app.ServiceArea->Working.Add([weak = std::weak_ptr<Composition>(state)](const vt::Task<>& task) {
        if (auto s = weak.lock()) Track(s, task);
    });
    app.Pages["Service area"] = app.ServiceArea;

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
        if (auto reload = ReloadOf(found->second, vt::CancellationToken())) Track(state, std::move(*reload));
    };
    state->Shell->Nav()->SelectionChanged.Add([showRow](const int32_t& index) { showRow(index, false); });
    state->Shell->Nav()->ItemInvoked.Add([showRow](const int32_t& index) { showRow(index, true); });
    return app;
}

vt::Task<> ZiverurHostedModule::LoadAsync(vt::CancellationToken cancellation) {
    // The module's first reloads, in the rail's order of reading; all start before any is awaited.
    static const char* const order[] = {
        "Ports",    "Terminals",     "Shipping lines", "Lanes",  "Cities",     "Rates",     "Quotes",
        "Bookings", "Organizations", "Contacts",       "Orders", "Containers", "Equipment", "Zones",
        "Drivers",  "Dispatch",      "Appointments",   "Yard",   "Home"};
    std::vector<vt::Task<>> loads;
    for (const char* row : order) {
        if (auto page = m_app.Pages.find(row); page != m_app.Pages.end())
            if (auto reload = ReloadOf(page->second, cancellation)) {
                loads.push_back(std::move(*reload));
                continue;
            }
        if (auto standIn = m_standIns.find(row); standIn != m_standIns.end() && standIn->second)
            loads.push_back(standIn->second(cancellation));
    }
    return vt::WhenAll(std::move(loads));
}

} // namespace Vantrel::Ziverur::Presentation
