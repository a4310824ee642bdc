#pragma once

// The list of the module's bookings over "bookings.view.json": container lines, value and status, the
// refusals of each booking, search, single and bulk delete, and the way into the booking editor (a
// stored booking, or a new one from the create button or the shell's new-booking row).

#include "Ziverur/Application/BookingRow.h"
#include "Ziverur/Application/IBookingCommands.h"
#include "Ziverur/Application/IBookingQueries.h"
#include "Ziverur/Presentation/ListPage.h"

#include <memory>
#include <optional>
#include <string>

namespace Vantrel::Ziverur::Presentation {

class BookingsPage final : public ListPage {
public:
    static constexpr const char* ContractFile = "bookings.view.json";
    static constexpr const char* NoDatabase = "No database is connected, so there are no bookings to list.";
    static constexpr const char* NoneYet = "No booking yet.";
    static constexpr const char* AccountingMissing =
        "Accounting is not composed in this host, so bookings cannot show their customers.";

    BookingsPage(std::shared_ptr<Application::IBookingQueries> queries,
                 std::shared_ptr<Application::IBookingCommands> commands);

    std::optional<Application::BookingRow> Selected() const;
    // Asks for the editor of the booking (none: a new one), only with a queries port and no notice.
    void RequestEditor(const Row& booking, std::optional<std::string> tab);

    class BookingRecords final : public Markup::IMainViewRecords {
    public:
        static const Application::BookingRow& Of(const Row& row);
        static std::string CellOf(const Application::BookingRow& row, const std::string& key);
        // The digits of a reference read as one number; -1 without digits or when they overflow.
        static int64_t ReferenceNumber(const std::string& reference);

        std::string Cell(const Row& row, const std::string& key) override;
        bool KnowsCell(const std::string& key) override;
        bool Matches(const Row& row, const std::string& search) override;
        std::string Derived(const std::string& name, const Rows& rows) override;
        std::optional<std::string> Pair(const Row& row, const Markup::MainViewPair& pair) override;
        std::string Summary(const Row& row) override;
        std::optional<std::string> Identity(const Row& row) override;
        std::string Status(const Row& row) override;
        std::optional<std::string> Refusal(const Row& row, const Markup::MainViewAction& action) override;
        bool CanBulk(const Row& row, const std::string& action) override;
    };

protected:
    vt::Task<Rows> ListRowsAsync(vt::CancellationToken token) override;
    vt::Task<std::optional<std::string>> DeleteRowAsync(Row row, vt::CancellationToken token) override;
    std::string ReferenceOf(const Row& row) const override;
    void OnAction(const std::string& action, const Row& selected) override;
    void OnPrimary() override { RequestEditor(nullptr, std::nullopt); }

private:
    static vt::Task<Rows> List(std::shared_ptr<Application::IBookingQueries> queries, vt::CancellationToken token);
    static vt::Task<std::optional<std::string>> Remove(std::shared_ptr<Application::IBookingCommands> commands,
                                                       std::string reference, vt::CancellationToken token);

    std::shared_ptr<Application::IBookingQueries> m_queries;
    std::shared_ptr<Application::IBookingCommands> m_commands;
};

} // namespace Vantrel::Ziverur::Presentation
