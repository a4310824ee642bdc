#pragma once

// The ziverur tariffs over "tariffs.view.json": the tenant standard and each customer's or vendor's
// tariff with its market, period, status and rates; single and bulk delete of tariffs that carry no
// rates, the way into the tariff editor, and a new rate under the selected tariff.

#include "Markup/Entity/RecordListPage.h"
#include "Ziverur/Application/ITariffCommands.h"
#include "Ziverur/Application/ITariffQueries.h"
#include "Ziverur/Application/Tariff.h"
#include "Ziverur/Application/Tariffs.h"

#include "vt/event.h"

#include <memory>
#include <optional>
#include <string>

namespace Vantrel::Ziverur::Presentation {

class TariffsPage final
    : public Markup::RecordListPage<TariffsPage, Application::TariffRow, Application::ITariffQueries,
                                    Application::ITariffCommands> {
public:
    static constexpr const char* ContractFile = "tariffs.view.json";
    static constexpr const char* NoDatabase = "No database is connected, so there are no tariffs to list.";
    static constexpr const char* NoneYet = "No tariff in this segment yet.";
    static constexpr const char* TenantStandard = "The tenant standard";

    // Either port may be null.
    TariffsPage(std::shared_ptr<Application::ITariffQueries> queries,
                std::shared_ptr<Application::ITariffCommands> commands,
                const Markup::CarriedContracts& contracts);

    // A new rate is asked for under this tariff.
    vt::Event<Application::Tariff> NewRateRequested;

    // "Standard", "Customer" or "Vendor", a blank, and the direction in lower case.
    static std::string Kind(const Application::Tariff& tariff);
    // From → to, or "open" without an end.
    static std::string Effective(const Application::Tariff& tariff);

    // How a row is read and named; the records adapter over the rows is the source's.
    struct TariffRecords : Markup::RowRecords<TariffRecords, Application::TariffRow> {
        static constexpr const char* RowName = "a tariff row";
        static constexpr const char* ContractFile = TariffsPage::ContractFile;
        static constexpr const char* Noun = "tariff";
        static std::string KeyOf(const Application::TariffRow& row) { return row.Tariff.Id; }
    };
    using Records = TariffRecords;
    // A new records adapter over the page's rows, as the page makes its own.
    static std::shared_ptr<Markup::IMainViewRecords> MakeRecords();

protected:
    void OnAction(const std::string& action, const Row& selected) override;
    void OnPrimary() override { OpenEditor(nullptr); }
};

} // namespace Vantrel::Ziverur::Presentation
