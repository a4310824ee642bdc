/*
 * Turns an editor request into a live editor page by looking its noun up in a fixed table and
 * calling the matching opener. An opener whose required ports are missing hands the request to the
 * fallback, as does a noun outside the table. Otherwise it creates the page, sets its rating and
 * first tab, and ends in Opened, which starts the load. The booking opener also wires the round
 * trip in which a new order replaces the booking on screen and returns to it on close.
 */
#include "Ziverur/Presentation/RecordEditors.h"

#include "Ziverur/Application/BookingRow.h"
#include "Ziverur/Application/OrderRow.h"
#include "Ziverur/Presentation/BookingEditorPage.h"
#include "Ziverur/Presentation/OrderEditorPage.h"

#include "vt/exception.h"

namespace Vantrel::Ziverur::Presentation {

ZiverurRecordEditors::ZiverurRecordEditors(OrderPorts orders,
                                           std::shared_ptr<const Markup::CarriedContracts> contracts,
                                           std::shared_ptr<FrameDispatcher> frame,
                                           std::function<void(vt::Task<>)> track,
                                           std::shared_ptr<IRecordEditors> fallback)
    : m_orders(std::move(orders)), m_contracts(std::move(contracts)), m_frame(std::move(frame)),
      m_track(std::move(track)),
      m_fallback(fallback ? std::move(fallback) : std::make_shared<NotYetRecordEditors>()) {
    // The checks read the members because the parameters were moved from in the initializer list
    // and are empty by now.
    if (!m_contracts) throw vt::ArgumentNullException("contracts");
    if (!m_track) throw vt::ArgumentNullException("track");
}

// The table is built once, on the first call, and shared by every instance, so it holds member
// pointers rather than bound objects. Nouns match exactly: "Order" misses "order" and ends in the
// fallback.
const std::map<std::string, ZiverurRecordEditors::Opener, std::less<>>& ZiverurRecordEditors::Registry() {
    static const std::map<std::string, Opener, std::less<>> editors = {
        {"order", &ZiverurRecordEditors::OpenOrder},
        {"booking", &ZiverurRecordEditors::OpenBooking},
        {"container", &ZiverurRecordEditors::OpenContainer},
        {"unit", &ZiverurRecordEditors::OpenEquipment},
        {"driver", &ZiverurRecordEditors::OpenDriver},
        {"yard", &ZiverurRecordEditors::OpenYard},
        {"quote", &ZiverurRecordEditors::OpenQuote},
        {"rate", &ZiverurRecordEditors::OpenRate},
        {"tariff", &ZiverurRecordEditors::OpenTariff},
        {"lane", &ZiverurRecordEditors::OpenLane},
        {"shipping line", &ZiverurRecordEditors::OpenShippingLine},
        {"port", &ZiverurRecordEditors::OpenPlace},
        {"terminal", &ZiverurRecordEditors::OpenTerminal},
        {"zone", &ZiverurRecordEditors::OpenZone}};
    return editors;
}

std::shared_ptr<IRecordEditor> ZiverurRecordEditors::Open(const EditorRequest& request) {
    const auto& editors = Registry();
    const auto found = editors.find(request.Noun);
    if (found == editors.end()) return m_fallback->Open(request);
    return (this->*found->second)(request);
}

std::shared_ptr<IRecordEditor> ZiverurRecordEditors::OpenOrder(const EditorRequest& request) {
    // The order editor needs its queries, commands and transitions; a host that composes no orders
    // keeps the stand-in.
    if (!m_orders.Queries || !m_orders.Commands || !m_orders.Transitions) return m_fallback->Open(request);
    // Empty both for a request without a record and for a record of another type; either way the
    // page is made as for a new order.
    auto order = RecordOf(request, &Application::OrderRow::Order);
    // A new order is raised from the booking the request names.
    std::optional<std::string> bookingRef;
    // An existing order ignores the request's reference; only a new one takes it as its booking.
    if (!order && !request.Reference.empty()) bookingRef = request.Reference;
    auto page =
        OrderEditorPage::Create(m_orders.Queries, std::move(order), std::move(bookingRef), m_orders.Trips,
                                m_orders.Commands, m_orders.Transitions, *m_contracts);
    page->SetRating(m_orders.Rating);
    page->SetInitialTab(request.Tab);
    if (PickDriver)
        page->PickDriverRequested.Add([pick = PickDriver](const std::string& trip) { pick(trip); });
    return Opened(page);
}

std::shared_ptr<IRecordEditor> ZiverurRecordEditors::OpenBooking(const EditorRequest& request) {
    const auto& ports = Bookings;
    if (!ports.Queries || !ports.Commands || !ports.Transitions) return m_fallback->Open(request);
    auto page = BookingEditorPage::Create(ports.Queries, RecordOf(request, &Application::BookingRow::Booking),
                                          ports.Orders, ports.Transitions, ports.Commands, *m_contracts);
    page->SetRating(ports.Rating);
    page->SetInitialTab(request.Tab);
    // An order raised from the booking opens in the booking editor's place and comes back to it; a
    // saved order refreshes the booking's Orders tab, then whatever lists orders.
    std::weak_ptr<BookingEditorPage> weak = page;
    // The handler is stored in the page's own event, so it holds the page weakly; a shared pointer
    // here would keep the page alive forever.
    page->RaiseOrderRequested.Add([this, weak](const std::string& bookingRef) {
        auto back = weak.lock();
        // Checked before Open, because opening already starts the order's load.
        if (!back || !Show) return;
        // A null record with a reference is what makes OpenOrder start a new order for this
        // booking.
        auto order = Open(EditorRequest{"order", nullptr, bookingRef, std::nullopt});
        // Without the order ports Open returns the fallback's editor; the booking then stays on
        // screen.
        if (!order || !std::dynamic_pointer_cast<OrderRecordEditor>(order)) return;
        // Closing without a change only brings the booking back. After a change the refresh is
        // handed to the tracker, not awaited, so OrderSaved may run before it finishes.
        order->Closed().Add([this, weak](const bool& changed) {
            auto back = weak.lock();
            if (!back) return;
            if (Show) Show(back);
            if (!changed) return;
            m_track(back->RefreshOrdersAsync());
            if (OrderSaved) OrderSaved();
        });
        Show(order->Element());
    });
    return Opened(page);
}

} // namespace Vantrel::Ziverur::Presentation
