#pragma once

// The lanes over "lanes.view.json": each route from its origin terminal to a facility or a rate zone,
// with its service type, distance and how many active rates price it; single and bulk delete, and the
// way into the lane editor.

#include "Markup/Entity/RecordListPage.h"
#include "Ziverur/Application/ILaneCommands.h"
#include "Ziverur/Application/ILaneQueries.h"
#include "Ziverur/Application/Lane.h"

#include <memory>
#include <optional>
#include <string>

namespace Vantrel::Ziverur::Presentation {

class LanesPage final : public Markup::RecordListPage<LanesPage, Application::LaneRow,
                                                      Application::ILaneQueries, Application::ILaneCommands> {
public:
    static constexpr const char* ContractFile = "lanes.view.json";
    static constexpr const char* NoDatabase = "No database is connected, so there are no lanes to list.";
    static constexpr const char* NoneYet = "No lane yet.";
    static constexpr const char* PricedRefusal = "A rate is added on Rates with New rate. Opening the rate "
                                                 "editor from a lane is not drawn yet (AB#3223).";
    static constexpr const char* UnpricedRefusal = "No tariff prices this lane yet.";

    // Either port may be null.
    LanesPage(std::shared_ptr<Application::ILaneQueries> queries,
              std::shared_ptr<Application::ILaneCommands> commands,
              const Markup::CarriedContracts& contracts);

    // "Unpriced", or the count and " active rates".
    static std::string PricedText(int32_t activeRates);

    // How a row is read and named; the records adapter over the rows is the source's.
    struct LaneRecords : Markup::RowRecords<LaneRecords, Application::LaneRow> {
        static constexpr const char* RowName = "a lane row";
        static constexpr const char* ContractFile = LanesPage::ContractFile;
        static constexpr const char* Noun = "lane";
        static std::string KeyOf(const Application::LaneRow& row) { return row.Lane.Code; }
    };
    using Records = LaneRecords;
    // A new records adapter over the page's rows, as the page makes its own.
    static std::shared_ptr<Markup::IMainViewRecords> MakeRecords();

protected:
    void OnAction(const std::string& action, const Row& selected) override;
    void OnPrimary() override { OpenEditor(nullptr); }
};

} // namespace Vantrel::Ziverur::Presentation
