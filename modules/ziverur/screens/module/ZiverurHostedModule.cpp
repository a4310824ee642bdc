#include "Vantrel/Ziverur/Presentation/ZiverurHostedModule.h"

#include "Vantrel/Ziverur/Presentation/BookingsPage.h"
#include "Vantrel/Ziverur/Presentation/ContainersPage.h"
#include "Vantrel/Ziverur/Presentation/OrdersPage.h"
#include "Vantrel/Ziverur/Presentation/RecordEditors.h"
#include "Vantrel/Ziverur/Presentation/ZiverurLinks.h"

#include <Vantrel/IconGlyphNames.h>
#include <Vantrel/NavigationView.h>

#include "vt/exception.h"
#include "vt/task_combinators.h"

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

void Track(const std::shared_ptr<Composition>& state, vt::Task<> task) { (void)state->Work->Track(std::move(task)); }

void WireListPage(const std::shared_ptr<Composition>& state, const std::shared_ptr<ListPage>& page) {
    page->SetFrame(state->Frame);
    page->Working.Add([weak = std::weak_ptr<Composition>(state)](const vt::Task<>& task) {
        if (auto s = weak.lock()) Track(s, task);
    });
    state->Links->ListEditors(page);
}

// Bookings open the booking editor; an order raised there opens in its place, and a saved one reloads
// the orders list.
void WireBookingEditors(const std::shared_ptr<Composition>& state, ZiverurRecordEditors& editors,
                        const Application::ZiverurUseCases& useCases, const std::shared_ptr<OrdersPage>& orders) {
    editors.Bookings = {useCases.Bookings, useCases.Orders, useCases.BookingTransitions, useCases.BookingCommands,
                        useCases.RatingQuery};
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

// The rows that reload each time they are selected.
bool IsBoard(const std::string& row) {
    return row == "Home" || row == "Billing" || row == "Dispatch" || row == "Appointments" || row == "Yard" ||
           row == "Service area";
}

} // namespace

std::shared_ptr<StubPage> PageStandIns::For(const std::string& row) {
    return std::make_shared<StubPage>(row, "The " + row + " page is not part of this build yet.");
}

ZiverurHostedModule::ZiverurHostedModule(std::shared_ptr<Application::ZiverurUseCases> useCases,
                                         std::shared_ptr<FrameDispatcher> dispatcher,
                                         std::shared_ptr<IRecordEditors> editors, StandInLoads standIns)
    : m_standIns(std::move(standIns)) {
    auto description = ZiverurShellDocument::TryDescribe(m_loadNote);
    m_app = Compose(description ? &*description : nullptr, useCases ? *useCases : Application::ZiverurUseCases{},
                    std::move(dispatcher), std::move(editors));
}

ZiverurHostedModule::ZiverurHostedModule(const ShellDescription* description,
                                         std::shared_ptr<Application::ZiverurUseCases> useCases,
                                         std::shared_ptr<FrameDispatcher> dispatcher,
                                         std::shared_ptr<IRecordEditors> editors, StandInLoads standIns)
    : m_standIns(std::move(standIns)) {
    m_app = Compose(description, useCases ? *useCases : Application::ZiverurUseCases{}, std::move(dispatcher),
                    std::move(editors));
}

IconGlyph ZiverurHostedModule::Glyph() const {
    return IconGlyphNames::TryParse("alt_route").value_or(IconGlyph::None);
}

ZiverurApp ZiverurHostedModule::Compose(const ShellDescription* description,
                                        const Application::ZiverurUseCases& useCases,
                                        std::shared_ptr<FrameDispatcher> dispatcher,
                                        std::shared_ptr<IRecordEditors> editors) {
    auto state = std::make_shared<Composition>();
    state->Shell = std::make_shared<ZiverurShell>(description);
    state->Work = std::make_shared<Vantrel::Application::PendingWork>();
    state->Frame = dispatcher;
    std::shared_ptr<ZiverurRecordEditors> ownEditors;
    if (!editors) {
        auto own = std::make_shared<ZiverurRecordEditors>(
            ZiverurRecordEditors::OrderPorts{useCases.Orders, useCases.Trips, useCases.OrderCommands,
                                             useCases.OrderTransitions, useCases.RatingQuery},
            dispatcher, [weak = std::weak_ptr<Composition>(state)](vt::Task<> task) {
                if (auto s = weak.lock()) Track(s, std::move(task));
            });
        own->Containers = {useCases.Containers, useCases.ContainerCommands, useCases.ContainerTransitions};
        ownEditors = own;
        editors = std::move(own);
    }
    state->Links = std::make_shared<ZiverurLinks>(state->Shell, state->Work, std::move(editors));

    ZiverurApp app;
    app.Shell = state->Shell;
    app.Work = state->Work;
    app.Home = PageStandIns::For("Home");

    app.Bookings = std::make_shared<BookingsPage>(useCases.Bookings, useCases.BookingCommands);
    WireListPage(state, app.Bookings);
    state->Links->Bookings = app.Bookings;
    app.Orders = std::make_shared<OrdersPage>(useCases.Orders, useCases.OrderCommands);
    WireListPage(state, app.Orders);
    state->Links->Orders = app.Orders;
    if (ownEditors) WireBookingEditors(state, *ownEditors, useCases, app.Orders);
    app.Containers = std::make_shared<ContainersPage>(useCases.Containers, useCases.ContainerCommands);
    WireListPage(state, app.Containers);

    app.Pages["Home"] = app.Home;
    for (const auto& row : ZiverurShell::Destinations()) {
        if (row == "Orders")
            app.Pages[row] = app.Orders;
        else if (row == "Bookings")
            app.Pages[row] = app.Bookings;
        else if (row == "Containers")
            app.Pages[row] = app.Containers;
        else
            app.Pages[row] = PageStandIns::For(row);
    }
    app.Pages[SettingsTitle] = std::make_shared<StubPage>(SettingsTitle, SettingsText);
    for (const char* row : {"Cities", "Service area", "Billing", "Dispatch", "Appointments", "Yard", "Equipment"})
        app.Pages[row] = PageStandIns::For(row);

    // The pages' requests of one another (the rail's new-booking row among them).
    state->Links->Connect(app.Pages);
    app.Links = state->Links;
    state->Shell->ShowPage(app.Home);
    state->Shell->SelectDestination("Home");

    auto pages = std::make_shared<std::map<std::string, std::shared_ptr<UiElement>>>(app.Pages);
    app.Wiring = state;
    state->Shell->Nav()->SelectionChanged.Add([weak = std::weak_ptr<Composition>(state), pages](const int32_t& index) {
        auto state = weak.lock();
        if (!state) return;
        const auto& items = state->Shell->Nav()->Items();
        if (index < 0 || static_cast<size_t>(index) >= items.size()) return;
        auto found = pages->find(items[static_cast<size_t>(index)]->Text);
        if (found == pages->end()) return;
        state->Shell->ShowPage(found->second);
        if (IsBoard(found->first))
            if (auto list = std::dynamic_pointer_cast<ListPage>(found->second)) Track(state, list->RequeryAsync());
    });
    return app;
}

vt::Task<> ZiverurHostedModule::LoadAsync(vt::CancellationToken cancellation) {
    // The module's first reloads, in the rail's order of reading; all start before any is awaited.
    static const char* const order[] = {"Ports", "Terminals", "Shipping lines", "Lanes", "Cities", "Rates", "Quotes",
                                        "Bookings", "Organizations", "Contacts", "Orders", "Containers", "Equipment",
                                        "Zones", "Drivers", "Dispatch", "Appointments", "Yard", "Home"};
    std::vector<vt::Task<>> loads;
    for (const char* row : order) {
        auto page = m_app.Pages.find(row);
        if (page != m_app.Pages.end())
            if (auto list = std::dynamic_pointer_cast<ListPage>(page->second)) {
                loads.push_back(list->RequeryAsync(cancellation));
                continue;
            }
        if (auto standIn = m_standIns.find(row); standIn != m_standIns.end() && standIn->second)
            loads.push_back(standIn->second(cancellation));
    }
    return vt::WhenAll(std::move(loads));
}

} // namespace Vantrel::Ziverur::Presentation
