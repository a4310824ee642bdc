#pragma once

// The company's zones over "zones.view.json": every zone with its kind, its postal codes and the lanes
// that name it, the system's fallback among them. A zone opens in the zone editor, the create button
// starts a new one, and zones are deleted one at a time (confirmed with the zone's name) or ticked
// and deleted together, after which the list is read once.

#include "Markup/Entity/RecordListPage.h"
#include "Ziverur/Application/IZoneCommands.h"
#include "Ziverur/Application/IZoneQueries.h"
#include "Ziverur/Application/ZoneListing.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel::Ziverur::Presentation {

class ZonesPage final : public Markup::RecordListPage<ZonesPage, Application::ZoneRow,
                                                      Application::IZoneQueries, Application::IZoneCommands> {
public:
    static constexpr const char* ContractFile = "zones.view.json";
    static constexpr const char* NoDatabase = "No database is connected, so there are no zones to list.";
    static constexpr const char* NoneYet = "No zone yet.";
    static constexpr const char* FallbackSummary =
        "The system\u2019s floor, rank 9 \u2014 not a zone anyone edits. Whatever no zone, city or county "
        "covers resolves here, prices per mile, and lands in the unpriced-lane queue as a worklist item.";
    static constexpr const char* NewRateRefusal =
        "A rate into a zone is added on Rates with New rate. Opening the rate editor from a zone is not "
        "drawn yet (AB#3223).";

    // Either port may be null; without queries the page lists nothing and creates nothing.
    ZonesPage(std::shared_ptr<Application::IZoneQueries> queries,
              std::shared_ptr<Application::IZoneCommands> commands,
              const Markup::CarriedContracts& contracts);

    // The listing of the last reload; its totals feed the foot line.
    const Application::ZoneListing& Listing() const { return m_listing; }
    static std::string KindLabel(Application::ZoneKind kind);

    // How a row is read and named; the records adapter over the rows is the source's.
    struct ZoneRecords : Markup::RowRecords<ZoneRecords, Application::ZoneRow> {
        static constexpr const char* RowName = "a zone row";
        static constexpr const char* ContractFile = ZonesPage::ContractFile;
        static constexpr const char* RowParameter = "r";
        static constexpr const char* Noun = "zone";
        static std::string KeyOf(const Application::ZoneRow& row) { return row.Zone.Id; }
    };
    using Records = ZoneRecords;

protected:
    vt::Task<Rows> ListRowsAsync(vt::CancellationToken token) override;
    std::string ReferenceOf(const Row& row) const override;
    bool MayDelete(const Row& row) const override;
    void OnAction(const std::string& action, const Row& selected) override;
    void OnPrimary() override { OpenEditor(nullptr); }

private:
    // The records adapter, which reads the page's listing.
    class ZoneAnswers;
    ZonesPage(std::shared_ptr<Application::IZoneQueries> queries,
              std::shared_ptr<Application::IZoneCommands> commands, const Markup::CarriedContracts& contracts,
              const std::shared_ptr<ZoneAnswers>& records);
    static vt::Task<Rows> List(std::shared_ptr<ZonesPage> self, vt::CancellationToken token);

    Application::ZoneListing m_listing;
};

} // namespace Vantrel::Ziverur::Presentation
