#pragma once

// The order editor: one order, or a new one raised from its booking, in a record form over
// "orders.form.json" with its trips, charges and parties. It loads everything the form needs one call
// after another, saves through the order commands (a new order alone, an existing one with its charge
// lines and trip changes), moves the order's container through its statuses, and shows every refusal
// in its footer.

#include "Ziverur/Application/Booking.h"
#include "Ziverur/Application/BookingContainer.h"
#include "Ziverur/Application/Container.h"
#include "Ziverur/Application/IChargeRating.h"
#include "Ziverur/Application/IOrderCommands.h"
#include "Ziverur/Application/IOrderQueries.h"
#include "Ziverur/Application/IOrderTransitions.h"
#include "Ziverur/Application/ITripQueries.h"
#include "Ziverur/Presentation/ContainerStatusBadge.h"
#include "Ziverur/Application/Order.h"
#include "Ziverur/Application/Trip.h"
#include "Ziverur/Application/TripChoices.h"
#include "Markup/Entity/RecordEditorOf.h"
#include "Ziverur/Presentation/ChargedEditorPage.h"
#include "Ziverur/Presentation/ChargesTab.h"
#include "Ziverur/Presentation/PartiesBinding.h"

#include "Toolkit/Controls/Dialog.h"
#include "Toolkit/Controls/StatusTone.h"
#include "Toolkit/Views/ListView.h"

#include "vt/cancellation.h"
#include "vt/event.h"
#include "vt/task.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel::Ziverur::Presentation {

class ZiverurRecordEditors;

class OrderEditorPage
    : public Markup::RecordEditorOf<OrderEditorPage, ChargedEditorPage, Application::Order,
                                    Application::IOrderQueries, Application::ITripQueries,
                                    Application::IOrderCommands, Application::IOrderTransitions> {
public:
    // Registers this editor with the module's record editors under its record noun.
    static void Register(ZiverurRecordEditors& editors);

    using Row = Markup::CollectionTab::Row;

    static constexpr const char* FormFile = "orders.form.json";
    static constexpr const char* NewTitle = "New order";
    static constexpr const char* NewReference = "O-000001 \u2014 numbered on save";
    static constexpr const char* NoBooking = "An order is raised from a booking. Name the booking it belongs to.";
    static constexpr const char* NoTripStore = "No trip store is composed in this host, so trips are only read here.";
    static constexpr const char* NoDriverToPick = "Every trip on this order is completed, so there is no driver to pick.";
    static constexpr const char* NoContainerRecord = "No container record";

    // Use Create: the editor wires its parts once it is owned by a shared pointer.
    OrderEditorPage(std::shared_ptr<Application::IOrderQueries> service,
                    std::optional<Application::Order> order, std::optional<std::string> bookingRef,
                    std::shared_ptr<Application::ITripQueries> trips,
                    std::shared_ptr<Application::IOrderCommands> commands,
                    std::shared_ptr<Application::IOrderTransitions> transitions,
                    const Markup::CarriedContracts& contracts);
    static std::shared_ptr<OrderEditorPage>
    Create(std::shared_ptr<Application::IOrderQueries> service, std::optional<Application::Order> order,
           std::optional<std::string> bookingRef, std::shared_ptr<Application::ITripQueries> trips,
           std::shared_ptr<Application::IOrderCommands> commands,
           std::shared_ptr<Application::IOrderTransitions> transitions,
           const Markup::CarriedContracts& contracts);


    vt::Event<std::string> PickDriverRequested;
    // The order's trip with the reference as the editor loaded it; none for a trip it did not load.
    std::optional<Application::TripRow> LoadedTrip(const std::string& ref) const;
    // "Pick driver" on an order with more than one pending trip asks which one, its current trip picked
    // at first: the trip handed to the board is the trip the user picked. Null while it is not open.
    const std::shared_ptr<Dialog>& TripPick() const { return m_tripPick; }
    const std::shared_ptr<ListView>& TripPickList() const { return m_tripPickList; }
    static constexpr const char* TripPickTitle = "Pick a driver for which trip?";
    static constexpr const char* TripPickButton = "Pick driver";
    // "Trip 2 · Deliver to consignee · 08:00–09:30 · no driver · Pier 400 → Acme DC".
    static std::string TripPickLine(const Application::TripRow& row);

    vt::Task<> SaveAsync(vt::CancellationToken token = {}) override;
    vt::Task<> MoveAsync(std::string label, vt::CancellationToken token = {}) override;

    const std::shared_ptr<Markup::CollectionTab>& TripsTab() const { return m_tripsTab; }
    const std::optional<Application::ContainerStatus>& Status() const { return m_status; }
    std::string StatusText() const;
    static StatusTone ToneOf(const std::string& text) { return ContainerStatusBadge::ToneOf(text); }

    // The order as the form shows it.
    Application::Order Read() const;
    Application::OrderSave Save(const Application::Order& order, std::vector<Application::ChargeLineInput> lines) const;
    static Row TripValues(const Application::TripRow& row);
    std::optional<std::string> TripCell(const Row& row, const std::string& column) const;
    static std::optional<Application::ContainerStatus> TryParse(const std::string& label);
    static std::optional<Application::TripType> TypeOf(const std::string& label);
    static std::optional<vt::TimeOnly> Time(const std::optional<std::string>& text);

private:
    // Loads the order and everything its tabs offer; a load that fails says so in the footer and
    // leaves nothing to save, so an empty form is never taken for the record.
    vt::Task<> LoadRecordAsync(vt::CancellationToken token) override;
    void Wired() override;
    // The order's lane and its booking's customer (the order's own without a booking).
    ChargesTab::RatingContext RatingContext() const override;
    void ShowStatus();
    void FillTripDialog(const std::shared_ptr<Markup::RecordForm>& child, int32_t row);
    void PickDriver();
    std::optional<Application::RecordParty> BookingBillTo() const;
    PartiesBinding::Picks Picks() const override;
    std::shared_ptr<LookupBox> Lookup(const std::string& key) const;
    std::string TextField(const std::string& key) const;
    // Writes a read-only field of the form; a key the form has no field for is an
    // InvalidOperationException naming the form file and the key.
    void ShowReadOnly(const std::string& key, const std::string& text);
    static Application::TripDraft DraftOf(const Row& row);
    // The container picked for both slots, refused at the second: one container is never carried twice.
    std::optional<Markup::RecordForm::FieldRefusal> TwiceRefusal(const Application::Order& order) const;
    // The lookup of the slot whose container an install's refusal names ("Container MSKU1007919 is on
    // order …"); none when it names neither.
    std::optional<std::string> SlotNamedIn(const std::string& refusal, const Application::Order& order) const;
    // How a refusal names a picked line's container: its number, else the line.
    std::string ContainerName(const std::string& lineId) const;

    std::string m_bookingRef;
    std::optional<Application::Booking> m_booking;
    std::string m_customerName;
    std::optional<Application::ContainerStatus> m_status;
    std::optional<Application::ContainerStatus> m_prior;
    std::string m_chassis;
    std::vector<Application::BookingContainer> m_lines;
    std::vector<Application::TripRow> m_tripRows;
    Application::TripChoices m_choices;
    std::map<std::string, std::string> m_endLabels;
    std::map<std::string, Row> m_loadedTrips;

    std::shared_ptr<Markup::CollectionTab> m_tripsTab;
    std::shared_ptr<Dialog> m_tripPick;
    std::shared_ptr<ListView> m_tripPickList;
};

} // namespace Vantrel::Ziverur::Presentation
