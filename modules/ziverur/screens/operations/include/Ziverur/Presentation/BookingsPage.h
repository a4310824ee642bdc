#pragma once

// The list of the module's bookings over "bookings.view.json": container lines, value and status, the
// refusals of each booking, search, single and bulk delete, and the way into the booking editor (a
// stored booking, or a new one from the create button or the shell's new-booking row).

#include "Markup/Entity/RecordListPage.h"
#include "Ziverur/Application/BookingRow.h"
#include "Ziverur/Application/IBookingCommands.h"
#include "Ziverur/Application/IBookingQueries.h"

#include <memory>
#include <optional>
#include <string>

namespace Vantrel::Ziverur::Presentation {

class BookingsPage final
    : public Markup::RecordListPage<BookingsPage, Application::BookingRow, Application::IBookingQueries,
                                    Application::IBookingCommands> {
public:
    static constexpr const char* ContractFile = "bookings.view.json";
    static constexpr const char* NoDatabase = "No database is connected, so there are no bookings to list.";
    static constexpr const char* NoneYet = "No booking yet.";
    static constexpr const char* AccountingMissing =
        "Accounting is not composed in this host, so bookings cannot show their customers.";

    BookingsPage(std::shared_ptr<Application::IBookingQueries> queries,
                 std::shared_ptr<Application::IBookingCommands> commands,
                 const Markup::CarriedContracts& contracts);

    // Asks for the editor of the booking (none: a new one), only with a queries port and no notice.
    void RequestEditor(const Row& booking, std::optional<std::string> tab);

    // How a row is read and named; the records adapter over the rows is the source's.
    struct BookingRecords : Markup::RowRecords<BookingRecords, Application::BookingRow> {
        static constexpr const char* RowName = "a booking row";
        static constexpr const char* ContractFile = BookingsPage::ContractFile;
        static constexpr const char* Noun = "booking";
        static std::string KeyOf(const Application::BookingRow& row) { return row.Booking.Ref; }
        // The digits of a reference read as one number; -1 without digits or when they overflow.
        static int64_t ReferenceNumber(const std::string& reference);
    };
    using Records = BookingRecords;
    // A new records adapter over the page's rows, as the page makes its own.
    static std::shared_ptr<Markup::IMainViewRecords> MakeRecords();

protected:
    void OnAction(const std::string& action, const Row& selected) override;
    void OnPrimary() override { RequestEditor(nullptr, std::nullopt); }
};

} // namespace Vantrel::Ziverur::Presentation
