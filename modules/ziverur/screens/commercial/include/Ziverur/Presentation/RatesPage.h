#pragma once

// Every ziverur rate over "rates.view.json": its ends, price and party under its tariff, single and
// bulk delete, the way into the rate editor and the header's way to the tariffs list. The page also
// owns the texts every rate screen shows for a tariff's kind, a price, its basis and an amount.

#include "Markup/Entity/RecordListPage.h"
#include "Ziverur/Application/IRateCommands.h"
#include "Ziverur/Application/IRateQueries.h"
#include "Ziverur/Application/Rate.h"
#include "Ziverur/Application/Rates.h"
#include "Ziverur/Application/Tariff.h"

#include "vt/decimal.h"
#include "vt/event.h"

#include <memory>
#include <optional>
#include <string>

namespace Vantrel::Ziverur::Presentation {

class RatesPage final : public Markup::RecordListPage<RatesPage, Application::RateRow,
                                                      Application::IRateQueries, Application::IRateCommands> {
public:
    static constexpr const char* ContractFile = "rates.view.json";
    static constexpr const char* NoDatabase = "No database is connected, so there are no rates to list.";
    static constexpr const char* NoneYet = "No rate in this segment yet.";
    static constexpr const char* TariffsCommand = "Tariffs\u2026";
    static constexpr const char* NotRanked = "Not ranked \u2014 County, State and the fallback are matched "
                                             "through the postal reference (slice 3).";

    // Either port may be null.
    RatesPage(std::shared_ptr<Application::IRateQueries> queries,
              std::shared_ptr<Application::IRateCommands> commands,
              const Markup::CarriedContracts& contracts);
    ~RatesPage() override;

    // The header asks for the tariffs list.
    vt::Event<> TariffsRequested;

    // "—" without a tariff; "Standard income" or "Standard cost" for the tenant standard; else
    // "Customer income" or "Vendor cost".
    static std::string Kind(const std::optional<Application::Tariff>& tariff);
    static std::string Basis(Application::PriceBasis basis);
    // "0" for a whole amount, else "0.00"; no group separators.
    static std::string Money(const vt::Decimal& amount);
    static std::string Price(const Application::RatePrice& price);

    // How a row is read and named; the records adapter over the rows is the source's.
    struct RateRecords : Markup::RowRecords<RateRecords, Application::RateRow> {
        static constexpr const char* RowName = "a rate row";
        static constexpr const char* ContractFile = RatesPage::ContractFile;
        static constexpr const char* Noun = "rate";
        static std::string KeyOf(const Application::RateRow& row) { return row.Rate.Id; }
    };
    using Records = RateRecords;
    // A new records adapter over the page's rows, as the page makes its own.
    static std::shared_ptr<Markup::IMainViewRecords> MakeRecords();

protected:
    void OnAction(const std::string& action, const Row& selected) override;
    void OnPrimary() override { OpenEditor(nullptr); }

private:
    vt::EventToken m_commandToken;
};

} // namespace Vantrel::Ziverur::Presentation
