#pragma once

// The company's hired and owned units (chassis, gensets) over "equipment.view.json": status, pool,
// per diem, days on hire and the boxes a unit carries; search, single and bulk delete without a
// dialog, the way into the equipment editor, and taking a unit off hire once it is due.

#include "Ziverur/Application/EquipmentUnit.h"
#include "Ziverur/Application/IEquipmentCommands.h"
#include "Ziverur/Application/IEquipmentQueries.h"
#include "Ziverur/Presentation/ListPage.h"

#include <memory>
#include <optional>
#include <string>

namespace Vantrel::Ziverur::Presentation {

class EquipmentPage final : public ListPage {
public:
    static constexpr const char* ContractFile = "equipment.view.json";
    static constexpr const char* NoDatabase = "No database is connected, so there is no equipment to list.";
    static constexpr const char* NoneYet = "No unit yet.";
    static constexpr const char* MarkDueFirst = "Mark off-hire due first.";

    EquipmentPage(std::shared_ptr<Application::IEquipmentQueries> queries,
                  std::shared_ptr<Application::IEquipmentCommands> commands);

    // The selected row when it is a unit.
    std::optional<Application::EquipmentRow> Selected() const;
    // The refusal of the last off-hire, none once one went through.
    const std::optional<std::string>& OffHireRefusal() const { return m_offHireRefusal; }

    // Takes the unit off hire; a refusal is a rule note on the list, else the list reloads.
    vt::Task<> OffHireAsync(Row row, vt::CancellationToken token = {});

    class UnitRecords final : public Markup::IMainViewRecords {
    public:
        static const Application::EquipmentRow& Of(const Row& row);
        static std::string CellOf(const Application::EquipmentRow& row, const std::string& key);

        std::string Cell(const Row& row, const std::string& key) override;
        bool KnowsCell(const std::string& key) override;
        bool Matches(const Row& row, const std::string& search) override;
        std::string Derived(const std::string& name, const Rows& rows) override;
        std::string Summary(const Row& row) override;
        std::string Status(const Row& row) override;
        std::vector<std::vector<std::string>> SectionRows(const Row& row, const Markup::MainViewSection& section) override;
        std::optional<std::string> Refusal(const Row& row, const Markup::MainViewAction& action) override;
        bool CanBulk(const Row& row, const std::string& action) override;
    };

protected:
    vt::Task<Rows> ListRowsAsync(vt::CancellationToken token) override;
    vt::Task<std::optional<std::string>> DeleteRowAsync(Row row, vt::CancellationToken token) override;
    std::string ReferenceOf(const Row& row) const override;
    void OnAction(const std::string& action, const Row& selected) override;
    void OnPrimary() override;

private:
    static vt::Task<Rows> List(std::shared_ptr<Application::IEquipmentQueries> queries, vt::CancellationToken token);
    static vt::Task<std::optional<std::string>> Remove(std::shared_ptr<Application::IEquipmentCommands> commands,
                                                       std::string num, vt::CancellationToken token);
    static vt::Task<> OffHire(std::shared_ptr<EquipmentPage> self, std::string num, vt::CancellationToken token);

    std::shared_ptr<Application::IEquipmentQueries> m_queries;
    std::shared_ptr<Application::IEquipmentCommands> m_commands;
    std::optional<std::string> m_offHireRefusal;
};

} // namespace Vantrel::Ziverur::Presentation
