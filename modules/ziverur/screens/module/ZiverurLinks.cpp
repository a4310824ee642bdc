/*
 * Ties the events of the shell, the list pages and the record editors to what they lead to: an
 * editor shown over a page, a move to another rail row, or a fresh query of a list. Connect walks
 * the page table once over the pages it is given, while OpenEditor walks the editor table for each
 * editor it opens. Work that has to be awaited goes through Track, since the event handlers cannot
 * wait for it. The object must be owned by a shared_ptr before Connect or OpenEditor runs, because
 * both call shared_from_this.
 */
#include "Ziverur/Presentation/ZiverurLinks.h"

#include "Ziverur/Presentation/CitiesPage.h"
#include "Ziverur/Presentation/TerminalsPage.h"

#include "Ziverur/Application/BookingRow.h"
#include "Ziverur/Application/Container.h"
#include "Ziverur/Application/OrderRow.h"
#include "Ziverur/Application/QuoteRow.h"
#include "Ziverur/Presentation/BillingPage.h"
#include "Ziverur/Presentation/BookingsPage.h"
#include "Ziverur/Presentation/ContainersPage.h"
#include "Ziverur/Presentation/OrderEditorPage.h"
#include "Ziverur/Presentation/OrdersPage.h"
#include "Ziverur/Presentation/QuotesPage.h"
#include "Ziverur/Presentation/RecordEditors.h"
#include "Ziverur/Presentation/ZiverurHomePage.h"

#include "vt/exception.h"

#include <algorithm>
#include <utility>

namespace Vantrel::Ziverur::Presentation {

using Application::ChargeOwnerKind;

namespace {

// The first row of the list whose record has the reference.
template <class RowType, class Reference>
ViewItem FindRow(const Markup::ListPage& page, const std::string& reference, Reference referenceOf) {
    // Null items and items of another row type are skipped. The reference must match exactly,
    // including its case.
    for (const auto& item : page.View()->List()->Items())
        if (const auto* row = item ? item->TryAs<RowType>() : nullptr; row && referenceOf(*row) == reference)
            return item;
    return nullptr;
}

// The page's row of the record with the reference, once the page has read its rows again; none without
// the page or such a row.
template <class RowType, class Page, class Reference>
vt::Task<ViewItem> RequeriedRow(std::shared_ptr<Page> page, std::string reference, Reference referenceOf) {
    // The parameters are taken by value so that the coroutine frame owns them. The page and the
    // reference must outlive the suspension below, after the caller's own copies may be gone.
    if (!page) co_return nullptr;
    co_await page->RequeryAsync();
    co_return FindRow<RowType>(*page, reference, referenceOf);
}

} // namespace

// ---- the event-wiring table ------------------------------------------------------------------------
//
// (The booking editor raises its orders through ZiverurRecordEditors::Show and OrderSaved.)
// Every list page's EditorRequested is connected by ListEditors, whatever the page.

const std::vector<PageEvent>& ZiverurLinks::PageEvents() {
    // The first text of a row is the key under which Connect looks for the page, so it has to
    // equal a key of the caller's map. A row whose key is absent there is simply not connected.
    static const std::vector<PageEvent> rows = {
        PageEvent::On<ZiverurShell>("New booking", "NewBookingInvoked", &ZiverurShell::NewBookingInvoked,
                                    [](ZiverurLinks& links) { links.NewBooking(); }),
        PageEvent::On<ContainersPage>(
            "Containers", "AppointmentRequested", &ContainersPage::AppointmentRequested,
            [](ZiverurLinks& links, const std::string& number) { links.AppointmentForContainer(number); }),
        PageEvent::On<QuotesPage>("Quotes", "Booked", &QuotesPage::Booked,
                                  [](ZiverurLinks& links) { links.QuoteBooked(); }),
        PageEvent::On<ZiverurHomePage>(
            "Home", "NavigateRequested", &ZiverurHomePage::NavigateRequested,
            [](ZiverurLinks& links, const std::string& row) { links.SelectRow(row); }),
        PageEvent::On<CitiesPage>("Cities", "NavigateRequested", &CitiesPage::NavigateRequested,
                                  [](ZiverurLinks& links, const std::string& row) { links.SelectRow(row); }),
        PageEvent::On<TerminalsPage>("Terminals", "AppointmentsRequested",
                                     &TerminalsPage::AppointmentsRequested,
                                     [](ZiverurLinks& links, const std::string& terminal) {
                                         links.AppointmentsForTerminal(terminal);
                                     }),
        PageEvent::On<BillingPage>("Billing", "EditRequested", &BillingPage::EditRequested,
                                   [](ZiverurLinks& links, const Application::Charge& charge) {
                                       links.Track(links.OpenChargeOwnerAsync(charge));
                                   }),
    };
    return rows;
}

const std::vector<EditorEvent>& ZiverurLinks::EditorEvents() {
    // The noun selects the rows that OpenEditor applies to a request. The function returns false
    // when the editor is not of the type the row expects.
    static const std::vector<EditorEvent> rows = {
        {"order", "PickDriverRequested",
         [](IRecordEditor& editor, const std::shared_ptr<UiElement>&,
            const std::shared_ptr<ZiverurLinks>& links) {
             auto* order = dynamic_cast<OrderRecordEditor*>(&editor);
             if (!order) return false;
             // The handler is stored in the page's own event, so a strong pointer to the page here
             // would keep the page alive through itself.
             order->Page()->PickDriverRequested.Add(
                 [weak = std::weak_ptr<ZiverurLinks>(links),
                  page = std::weak_ptr<OrderEditorPage>(order->Page())](const std::string& trip) {
                     auto alive = weak.lock();
                     if (!alive) return;
                     auto editor = page.lock();
                     // With the page gone, the trip reference is still passed on, just without its
                     // loaded row.
                     alive->PickDriver(trip, editor ? editor->LoadedTrip(trip) : std::nullopt);
                 });
             return true;
         }},
    };
    return rows;
}

ZiverurLinks::ZiverurLinks(std::shared_ptr<ZiverurShell> shell,
                           std::shared_ptr<Vantrel::Application::PendingWork> work,
                           std::shared_ptr<IRecordEditors> editors)
    : m_shell(std::move(shell)), m_work(std::move(work)), m_editors(std::move(editors)) {
    // The members are tested, not the parameters, which the initialiser list has already moved
    // from.
    if (!m_shell) throw vt::ArgumentNullException("shell");
    if (!m_work) throw vt::ArgumentNullException("work");
    if (!m_editors) throw vt::ArgumentNullException("editors");
}

std::vector<std::string>
ZiverurLinks::Connect(const std::map<std::string, std::shared_ptr<UiElement>>& pages) {
    std::vector<std::string> connected;
    auto self = shared_from_this();
    for (const auto& row : PageEvents()) {
        // The shell's own rows answer the rail's action row.
        std::shared_ptr<UiElement> page;
        if (row.Row == "New booking")
            page = m_shell;
        else if (auto found = pages.find(row.Row); found != pages.end())
            page = found->second;
        // The result names only what was really connected, in table order, for example
        // "Quotes.Booked". A missing page or a Connect that answers false leaves its row out.
        if (page && row.Connect(*page, self)) connected.push_back(row.Row + "." + row.Event);
    }
    return connected;
}

void ZiverurLinks::Track(vt::Task<> task) {
    (void)m_work->Track(std::move(task));
}

void ZiverurLinks::SelectRow(const std::string& row) {
    m_shell->SelectDestination(row);
}

// Returns null, with nothing wired or shown, when no editor opens for the request. Otherwise the
// handlers are attached and the editor is put in m_open before it is shown, so that a close finds
// everything in place. A null back page is allowed: closing then shows no other page.
std::shared_ptr<IRecordEditor> ZiverurLinks::OpenEditor(const EditorRequest& request,
                                                        std::shared_ptr<UiElement> back,
                                                        std::function<void()> afterSave) {
    auto editor = m_editors->Open(request);
    if (!editor) return nullptr;
    auto self = shared_from_this();
    for (const auto& row : EditorEvents())
        if (row.Noun == request.Noun) row.Connect(*editor, back, self);
    std::weak_ptr<ZiverurLinks> weak = self;
    std::weak_ptr<IRecordEditor> weakEditor = editor;
    // The editor is captured weakly because its own event stores this handler. The back page is
    // captured strongly, so it lasts at least as long as the handler.
    editor->Closed().Add([weak, weakEditor, back, afterSave = std::move(afterSave)](const bool& changed) {
        auto alive = weak.lock();
        if (!alive) return;
        if (back) alive->m_shell->ShowPage(back);
        // The editor raising this event stays alive until the next one closes.
        if (auto closing = weakEditor.lock()) {
            // Dropping the entry from m_open may remove the last lasting owner, and the local
            // pointer ends with this block. That is why m_closed takes the editor over. An editor
            // already moved out by LeaveEditors is not found, and the erase then removes nothing.
            auto& open = alive->m_open;
            open.erase(std::remove(open.begin(), open.end(), closing), open.end());
            alive->m_closed = closing;
        }
        // Runs after the back page is shown, so the requery concerns a page already in view.
        // Closing without a change skips it.
        if (changed && afterSave) afterSave();
    });
    m_open.push_back(editor);
    m_shell->ShowPage(editor->Element());
    return editor;
}

void ZiverurLinks::LeaveEditors() {
    // The editors move to m_left instead of being released here. With A and B open, m_left becomes
    // {A, B} and m_open is empty; a second call with nothing open empties m_left too, letting go
    // of A and B.
    m_left = std::exchange(m_open, {});
}

void ZiverurLinks::ListEditors(const std::shared_ptr<Markup::ListPage>& page) {
    if (!page) throw vt::ArgumentNullException("page");
    // Both captures are weak: the handler lives in the page's own event, and a strong page pointer
    // would form a cycle. It is locked only while a request is handled.
    std::weak_ptr<ZiverurLinks> weak = weak_from_this();
    std::weak_ptr<Markup::ListPage> weakPage = page;
    page->EditorRequested.Add([weak, weakPage](const EditorRequest& request) {
        auto alive = weak.lock();
        auto list = weakPage.lock();
        if (!alive || !list) return;
        alive->OpenEditor(request, list, [weak, weakPage] {
            auto links = weak.lock();
            auto back = weakPage.lock();
            if (links && back) links->Track(back->RequeryAfter("The record was saved"));
        });
    });
}

void ZiverurLinks::RaiseOrder(const std::string& bookingRef, std::shared_ptr<UiElement> bookingEditor,
                              std::function<vt::Task<>()> refreshOrders) {
    std::weak_ptr<ZiverurLinks> weak = weak_from_this();
    // No row is given, and the third value is the booking's reference. OpenChargeOwner fills the
    // same place with the order's own reference, next to its row.
    EditorRequest request{"order", nullptr, bookingRef, std::nullopt};
    OpenEditor(request, std::move(bookingEditor), [weak, refreshOrders = std::move(refreshOrders)] {
        auto alive = weak.lock();
        if (!alive) return;
        auto orders = alive->Orders.lock();
        // The lambda captures nothing on purpose. Its closure object dies at the end of this
        // statement while the coroutine may still be suspended, so the task and the list travel as
        // parameters, which the frame keeps. The caller's refresh finishes before the orders list
        // is queried again.
        alive->Track([](vt::Task<> first, std::shared_ptr<OrdersPage> list) -> vt::Task<> {
            co_await first;
            if (list) co_await list->RequeryAfter("The order was saved");
        }(refreshOrders ? refreshOrders() : vt::Task<>::CompletedTask(), std::move(orders)));
    });
}

void ZiverurLinks::NewBooking() {
    auto bookings = Bookings.lock();
    // Without a bookings page the rail does not move either.
    if (!bookings) return;
    // The editor stands over the bookings, where closing it returns: the rail says so while it is open.
    SelectRow("Bookings");
    bookings->RequestEditor(nullptr, std::nullopt);
}

void ZiverurLinks::AppointmentForContainer(const std::string& number) {
    auto normal = Application::Container::Normalise(number);
    // Kept even when no Focus callback is set, so the value is not lost. The callback runs before
    // the rail moves to the row.
    m_kept.AppointmentContainer = normal;
    if (Focus.AppointmentContainer) Focus.AppointmentContainer(normal);
    SelectRow("Appointments");
}

void ZiverurLinks::AppointmentsForTerminal(const std::string& terminal) {
    // Only the terminal is replaced; a container kept by AppointmentForContainer stays as it was,
    // though both lead to the same rail row.
    m_kept.AppointmentTerminal = terminal;
    if (Focus.AppointmentTerminal) Focus.AppointmentTerminal(terminal);
    SelectRow("Appointments");
}

void ZiverurLinks::PickDriver(const std::string& trip, std::optional<Application::TripRow> row) {
    // Only the reference is kept. The loaded row goes to the callback alone and is dropped when
    // none is set.
    m_kept.DispatchTrip = trip;
    if (Focus.DispatchTrip) Focus.DispatchTrip(trip, row);
    SelectRow("Dispatch");
}

void ZiverurLinks::QuoteBooked() {
    if (auto bookings = Bookings.lock()) Track(bookings->RequeryAsync());
}

vt::Task<> ZiverurLinks::OpenChargeOwnerAsync(Application::Charge charge) {
    // Passing a shared pointer lets the coroutine own this object while it is suspended; a member
    // coroutine would hold nothing but a bare this.
    return OpenChargeOwner(shared_from_this(), std::move(charge));
}

// The owner's page is queried again before the search, so a record added since the last load can
// be found. A missing page or an unmatched reference ends the task without opening anything.
vt::Task<> ZiverurLinks::OpenChargeOwner(std::shared_ptr<ZiverurLinks> self, Application::Charge charge) {
    const std::string owner = charge.OwnerRef;
    switch (charge.OwnerKind) {
    case ChargeOwnerKind::Booking: {
        auto bookings = self->Bookings.lock();
        auto row = co_await RequeriedRow<Application::BookingRow>(
            bookings, owner, [](const Application::BookingRow& r) { return r.Booking.Ref; });
        // A row implies a page, since RequeriedRow gives null for a null page, so the pointer
        // needs no second test.
        if (row) bookings->RequestEditor(row, std::string("Charges"));
        co_return;
    }
    case ChargeOwnerKind::Order: {
        auto orders = self->Orders.lock();
        auto row = co_await RequeriedRow<Application::OrderRow>(
            orders, owner, [](const Application::OrderRow& r) { return r.Order.Ref; });
        // The rows came from the orders port, so the page has it.
        if (row) orders->EditorRequested.Raise(EditorRequest{"order", row, owner, std::string("Charges")});
        co_return;
    }
    case ChargeOwnerKind::Quote: {
        auto quotes = self->Quotes.lock();
        auto row = co_await RequeriedRow<Application::QuoteRow>(
            quotes, owner, [](const Application::QuoteRow& r) { return r.Quote.Ref; });
        if (row) quotes->RequestEditor(row, std::string("Charges"));
        co_return;
    }
    default:
        co_return;
    }
}

} // namespace Vantrel::Ziverur::Presentation
