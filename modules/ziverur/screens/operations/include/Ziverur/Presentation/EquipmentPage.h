#pragma once

// The company's hired and owned units (chassis, gensets) over "equipment.view.json": status, pool,
// per diem, days on hire and the boxes a unit carries; search, single and bulk delete without a
// dialog, the way into the equipment editor, and taking a unit off hire once it is due.

#include "Markup/Entity/RecordListPage.h"
#include "Ziverur/Application/EquipmentUnit.h"
#include "Ziverur/Application/IEquipmentCommands.h"
#include "Ziverur/Application/IEquipmentQueries.h"

#include <memory>
#include <optional>
#include <string>

namespace Vantrel::Ziverur::Presentation {

class EquipmentPage final
    : public Markup::RecordListPage<EquipmentPage, Application::EquipmentRow, Application::IEquipmentQueries,
                                    Application::IEquipmentCommands> {
public:
    static constexpr const char* ContractFile = "equipment.view.json";
    static constexpr const char* NoDatabase = "No database is connected, so there is no equipment to list.";
    static constexpr const char* NoneYet = "No unit yet.";
    static constexpr const char* MarkDueFirst = "Mark off-hire due first.";
    static constexpr const char* OnHireNotDeleted =
        "The unit is on hire. Take it off hire before deleting it.";
    static constexpr const char* UnderNotDeleted =
        "The unit is under a container. It cannot be deleted while it carries one.";

    EquipmentPage(std::shared_ptr<Application::IEquipmentQueries> queries,
                  std::shared_ptr<Application::IEquipmentCommands> commands,
                  const Markup::CarriedContracts& contracts);

    // The refusal of the last off-hire, none once one went through.
    const std::optional<std::string>& OffHireRefusal() const { return m_offHireRefusal; }

    // Takes the unit off hire; a refusal is a rule note on the list, else the list reloads.
    vt::Task<> OffHireAsync(Row row, vt::CancellationToken token = {});

    // How a row is read and named; the records adapter over the rows is the source's.
    struct UnitRecords : Markup::RowRecords<UnitRecords, Application::EquipmentRow> {
        static constexpr const char* RowName = "an equipment row";
        static constexpr const char* ContractFile = EquipmentPage::ContractFile;
        static constexpr const char* RowParameter = "r";
        static constexpr const char* Noun = "unit";
        static std::string KeyOf(const Application::EquipmentRow& row) { return row.Unit.Num; }
    };
    using Records = UnitRecords;
    // A new records adapter over the page's rows, as the page makes its own.
    static std::shared_ptr<Markup::IMainViewRecords> MakeRecords();

protected:
    void OnAction(const std::string& action, const Row& selected) override;
    void OnPrimary() override { OpenEditor(nullptr); }

private:
    static vt::Task<> OffHire(std::shared_ptr<EquipmentPage> self, std::string num, vt::CancellationToken token);

    std::optional<std::string> m_offHireRefusal;
};

} // namespace Vantrel::Ziverur::Presentation
