#pragma once

// The quotes and price sheets over "quotes.view.json": their kind, status, customer, lane and value,
// single and bulk delete (a booked quote stays), the booking of an accepted quote through the
// conversion port, and a warning bar over a selected quote that is past its valid date.

#include "Markup/Entity/RecordListPage.h"
#include "Ziverur/Application/IQuoteCommands.h"
#include "Ziverur/Application/IQuoteConversion.h"
#include "Ziverur/Application/IQuoteQueries.h"
#include "Ziverur/Application/QuoteRow.h"

#include "vt/event.h"

#include <memory>
#include <optional>
#include <string>

namespace Vantrel::Ziverur::Presentation {

class QuotesPage final
    : public Markup::RecordListPage<QuotesPage, Application::QuoteRow, Application::IQuoteQueries,
                                    Application::IQuoteCommands> {
public:
    static constexpr const char* ContractFile = "quotes.view.json";
    static constexpr const char* NoDatabase = "No database is connected, so there are no quotes to list.";
    static constexpr const char* NoneYet = "No quote yet.";
    static constexpr const char* AccountingMissing =
        "Accounting is not composed in this host, so quotes cannot show their customers.";
    static constexpr const char* NoBookings =
        "Bookings are not stored in this host, so a quote cannot be booked.";
    static constexpr const char* PriceSheetNotBuilt =
        "Converting a price sheet to a quote is not built yet (AB#3344).";
    static constexpr const char* OnlyAccepted = "Only an accepted quote can be booked.";
    static constexpr const char* PastValidTitle = "Past its valid date";

    // Any port may be null; without the conversion port no quote can be booked.
    QuotesPage(std::shared_ptr<Application::IQuoteQueries> queries,
               std::shared_ptr<Application::IQuoteConversion> conversion,
               std::shared_ptr<Application::IQuoteCommands> commands,
               const Markup::CarriedContracts& contracts);

    // A quote became a booking (the bookings list reloads).
    vt::Event<> Booked;

    // Asks for the quote's editor (none: a new one), only with a queries port and no notice.
    void RequestEditor(const Row& quote, std::optional<std::string> tab);
    // Books the row's accepted quote; the answer shows in the notice bar.
    vt::Task<> BookAsync(Row row, vt::CancellationToken token = {});
    // The last booking's sentence: "Booked as …" or the install's refusal.
    const std::optional<std::string>& BookingMessage() const { return m_bookingMessage; }

    // Whether a quote can be booked here (the page has a conversion port).
    bool Converts() const { return m_conversion != nullptr; }

    // How a row is read and named; the records adapter over the rows is the source's.
    struct QuoteRecords : Markup::RowRecords<QuoteRecords, Application::QuoteRow> {
        static constexpr const char* RowName = "a quote row";
        static constexpr const char* ContractFile = QuotesPage::ContractFile;
        static constexpr const char* Noun = "quote";
        static std::string KeyOf(const Application::QuoteRow& row) { return row.Quote.Ref; }
    };
    using Records = QuoteRecords;

protected:
    void OnAction(const std::string& action, const Row& selected) override;
    void OnPrimary() override { RequestEditor(nullptr, std::nullopt); }
    void ShowNotice() override;

private:
    // The records adapter, which asks the page whether it converts.
    class QuoteAnswers;
    QuotesPage(std::shared_ptr<Application::IQuoteQueries> queries,
               std::shared_ptr<Application::IQuoteConversion> conversion,
               std::shared_ptr<Application::IQuoteCommands> commands, const Markup::CarriedContracts& contracts,
               const std::shared_ptr<QuoteAnswers>& records);
    static vt::Task<> Book(std::shared_ptr<QuotesPage> self, Row row, vt::CancellationToken token);

    std::shared_ptr<Application::IQuoteConversion> m_conversion;
    std::optional<std::string> m_bookingMessage;
};

} // namespace Vantrel::Ziverur::Presentation
