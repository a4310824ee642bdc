#include "Ziverur/Presentation/RecordEditors.h"

#include "Ziverur/Application/BookingRow.h"
#include "Ziverur/Application/OrderRow.h"
#include "Ziverur/Presentation/BookingEditorPage.h"
#include "Ziverur/Presentation/OrderEditorPage.h"

#include "vt/exception.h"

namespace Vantrel::Ziverur::Presentation {

ZiverurRecordEditors::ZiverurRecordEditors(OrderPorts orders, std::shared_ptr<FrameDispatcher> frame,
                                           std::function<void(vt::Task<>)> track,
                                           std::shared_ptr<IRecordEditors> fallback)
    : m_orders(std::move(orders)), m_frame(std::move(frame)), m_track(std::move(track)),
      m_fallback(fallback ? std::move(fallback) : std::make_shared<NotYetRecordEditors>()) {
    if (!m_track) throw vt::ArgumentNullException("track");
}

std::shared_ptr<IRecordEditor> ZiverurRecordEditors::Open(const EditorRequest& request) {
    if (request.Noun == "booking") return OpenBooking(request);
    if (request.Noun == "container") return OpenContainer(request);
    if (request.Noun == "unit") return OpenEquipment(request);
    if (request.Noun == "driver") return OpenDriver(request);
    if (request.Noun == "yard") return OpenYard(request);
    // The order editor needs its queries, commands and transitions; a host that composes no orders
    // keeps the stand-in.
    if (request.Noun != "order" || !m_orders.Queries || !m_orders.Commands || !m_orders.Transitions)
        return m_fallback->Open(request);
    std::optional<Application::Order> order;
    if (request.Record) {
        if (const auto* row = request.Record->TryAs<Application::OrderRow>()) order = row->Order;
        else if (const auto* plain = request.Record->TryAs<Application::Order>()) order = *plain;
    }
    // A new order is raised from the booking the request names.
    std::optional<std::string> bookingRef;
    if (!order && !request.Reference.empty()) bookingRef = request.Reference;
    auto page = OrderEditorPage::Create(m_orders.Queries, std::move(order), std::move(bookingRef), m_orders.Trips,
                                        m_orders.Commands, m_orders.Transitions);
    page->SetFrame(m_frame);
    page->SetRating(m_orders.Rating);
    page->SetInitialTab(request.Tab);
    auto track = m_track;
    page->Working.Add([track](const vt::Task<>& task) { track(task); });
    if (PickDriver) page->PickDriverRequested.Add([pick = PickDriver](const std::string& trip) { pick(trip); });
    m_track(page->LoadAsync());
    return std::make_shared<OrderRecordEditor>(page);
}

std::shared_ptr<IRecordEditor> ZiverurRecordEditors::OpenBooking(const EditorRequest& request) {
    const auto& ports = Bookings;
    if (!ports.Queries || !ports.Commands || !ports.Transitions) return m_fallback->Open(request);
    std::optional<Application::Booking> booking;
    if (request.Record) {
        if (const auto* row = request.Record->TryAs<Application::BookingRow>()) booking = row->Booking;
        else if (const auto* plain = request.Record->TryAs<Application::Booking>()) booking = *plain;
    }
    auto page = BookingEditorPage::Create(ports.Queries, std::move(booking), ports.Orders, ports.Transitions,
                                          ports.Commands);
    page->SetFrame(m_frame);
    page->SetRating(ports.Rating);
    page->SetInitialTab(request.Tab);
    auto track = m_track;
    page->Working.Add([track](const vt::Task<>& task) { track(task); });
    // An order raised from the booking opens in the booking editor's place and comes back to it; a
    // saved order refreshes the booking's Orders tab, then whatever lists orders.
    std::weak_ptr<BookingEditorPage> weak = page;
    page->RaiseOrderRequested.Add([this, weak](const std::string& bookingRef) {
        auto back = weak.lock();
        if (!back || !Show) return;
        auto order = Open(EditorRequest{"order", nullptr, bookingRef, std::nullopt});
        if (!order || !std::dynamic_pointer_cast<OrderRecordEditor>(order)) return;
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
    m_track(page->LoadAsync());
    return std::make_shared<BookingRecordEditor>(page);
}

} // namespace Vantrel::Ziverur::Presentation
