#pragma once

// The booking editor: one booking, or a new one, in a record form over "bookings.form.json" with its
// container lines, charges, parties and the orders raised from it. It loads everything the form needs
// one call after another, checks the container lines and charges before it saves through the booking
// commands, moves the booking between Booked, Confirmed and Cancelled from the header's status badge,
// and asks the composition for a new order when the Orders tab raises one. Every refusal shows in the
// footer with Save left available.

#include "Ziverur/Application/Booking.h"
#include "Ziverur/Application/BookingContainer.h"
#include "Ziverur/Application/BookingRow.h"
#include "Ziverur/Application/BookingRules.h"
#include "Ziverur/Application/BookingSave.h"
#include "Ziverur/Application/IBookingCommands.h"
#include "Ziverur/Application/IBookingQueries.h"
#include "Ziverur/Application/IBookingTransitions.h"
#include "Ziverur/Application/IChargeRating.h"
#include "Ziverur/Application/IOrderQueries.h"
#include "Markup/Entity/RecordEditorOf.h"
#include "Ziverur/Presentation/ChargedEditorPage.h"
#include "Ziverur/Presentation/ChargesTab.h"
#include "Ziverur/Presentation/EditorShape.h"
#include "Ziverur/Presentation/PartiesBinding.h"

#include "Toolkit/Controls/StatusTone.h"

#include "vt/cancellation.h"
#include "vt/event.h"
#include "vt/task.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Vantrel {
class TextBlock;
}

namespace Vantrel::Ziverur::Presentation {

class ZiverurRecordEditors;

class BookingEditorPage
    : public Markup::RecordEditorOf<BookingEditorPage, ChargedEditorPage, Application::Booking,
                                    Application::IBookingQueries, Application::IOrderQueries,
                                    Application::IBookingTransitions, Application::IBookingCommands> {
public:
    // Registers this editor with the module's record editors under its record noun.
    static void Register(ZiverurRecordEditors& editors);

    using Row = Markup::CollectionTab::Row;

    static constexpr const char* FormFile = "bookings.form.json";
    static constexpr const char* NewTitle = "New booking";
    static constexpr const char* RaisedDirectly = "raised directly";
    static constexpr const char* FromQuoteLabel = "From quote";
    static constexpr const char* NeedsCustomer = "A booking needs its customer before it can be saved.";
    static constexpr const char* UnlistedSize =
        "Each container line needs a size from the list: 20GP, 40GP, 40HC, 45HC or 40RH.";
    static constexpr const char* SaveFirst =
        "Save the booking first. An order is raised from a stored booking.";
    static constexpr const char* NoContainerRecord = "No container record";
    static constexpr const char* ToBeAdvised = "to be advised";
    static constexpr const char* NumberedText = "numbered";

    // The invoicing choices of the "invoiceWhen" box, in the order the box lists them.
    static const std::vector<std::pair<std::string, Application::InvoiceWhen>>& InvoiceOptions();

    // Create takes the queries, the booking (none for a new one), the orders (may be null), the
    // transitions, the saves and the contracts; the saves are tested first.
    using RecordEditorOf::RecordEditorOf;
    static Spec SpecOf(const std::optional<Application::Booking>& booking) {
        return EditorShape(FormFile, "bookings.view.json", "booking", !booking);
    }

    // A new order is to be raised from this stored booking (its reference).
    vt::Event<std::string> RaiseOrderRequested;

    vt::Task<> SaveAsync(vt::CancellationToken token = {}) override;
    vt::Task<> MoveAsync(std::string label, vt::CancellationToken token = {}) override;
    // Reads the booking's orders again and shows them; the lines on orders stay as loaded.
    vt::Task<> RefreshOrdersAsync(vt::CancellationToken token = {});

    const std::shared_ptr<Markup::CollectionTab>& ContainersTab() const;
    // The row and column of the first container line the containers' rules refuse.
    static std::pair<int32_t, std::string>
    RefusedContainerCell(const std::vector<Application::BookingRules::SizeAndNumber>& lines);
    // The line (from 0) whose container a refusal is about ("Container MSKU1234567 is on ..."), told
    // by its number once normalised; none when the refusal names none of the lines' containers.
    static std::optional<int32_t> LineNamedIn(const std::string& refusal,
                                              const std::vector<Application::BookingRules::SizeAndNumber>& lines);
    const std::shared_ptr<Markup::CollectionTab>& OrdersTab() const { return m_ordersTab; }
    const std::optional<Application::BookingStatus>& Status() const { return m_status; }

    static std::string StatusName(Application::BookingStatus status);
    static StatusTone ToneOf(const std::string& text);
    // The status a move names: a status's name (exact case) or its number; none for anything else.
    static std::optional<Application::BookingStatus> TargetOf(const std::string& label);

    // The read-only text of the field with exactly that label.
    std::shared_ptr<TextBlock> ReadOnlyField(const std::string& label) const;

    // The booking as the form shows it, and the container lines of the Containers tab.
    Application::Booking Read() const;
    std::vector<Application::BookingContainerLine> ContainerLines() const;
    static Row LineValues(const Application::BookingContainer& line);
    static Row OrderValues(const Application::BookingOrder& order);
    // The display columns of the Containers tab: "status" and "onOrder"; none for the others.
    std::optional<std::string> ContainerCell(const Row& row, const std::string& column) const;
    // Whether the stored booking and its lines hold what the save sent, apart from what the install
    // gives them itself (the stamp, the owner, a typed reference trimmed, numbers made canonical, new
    // lines' ids): a save that went unanswered may have been stored after all.
    static bool HoldsSave(const Application::Booking& stored,
                          const std::vector<Application::BookingContainer>& lines,
                          const Application::BookingSave& sent);

    // Line id → the reference of the first order carrying it, leaving out orders whose container is back.
    static std::map<std::string, std::string>
    LinesOnOrders(const std::vector<Application::BookingOrder>& orders);

private:
    vt::Task<> LoadRecordAsync(vt::CancellationToken token) override;
    void Wired() override;
    void ShowStatus();
    // The booking as stored now when it holds what the earlier save sent; none otherwise.
    vt::Task<std::optional<Application::Booking>> LandedAsync(Application::BookingSave earlier,
                                                              vt::CancellationToken token);
    void ShowOrders(const std::vector<Application::BookingOrder>& orders);
    void RaiseOrder();
    PartiesBinding::Picks Picks() const override;

    std::optional<Application::BookingStatus> m_status;
    std::map<std::string, std::string> m_linesOnOrders;

    // Found when the container lines are first needed.
    mutable std::shared_ptr<Markup::CollectionTab> m_containersTab;
    std::shared_ptr<Markup::CollectionTab> m_ordersTab;
};

// The booking editor as the module shell holds it.
using BookingRecordEditor = PageRecordEditor<BookingEditorPage>;

} // namespace Vantrel::Ziverur::Presentation
