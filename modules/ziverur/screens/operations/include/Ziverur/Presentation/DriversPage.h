#pragma once

// The company's drivers over "drivers.view.json": hours left today, licences, insurance, trips and the
// accounting organisation each driver is. Deletes go at once (no confirmation), one by one or ticked;
// a driver is marked off for today or back on duty, and a payroll driver can be opened in its editor
// ready to become a subcontractor.

#include "Markup/Entity/RecordListPage.h"
#include "Ziverur/Application/IDriverCommands.h"
#include "Ziverur/Application/IDriverQueries.h"
#include "Ziverur/Application/ZiverurDriver.h"

#include <memory>
#include <optional>
#include <string>

namespace Vantrel::Ziverur::Presentation {

class DriversPage final
    : public Markup::RecordListPage<DriversPage, Application::DriverRow, Application::IDriverQueries,
                                    Application::IDriverCommands> {
public:
    static constexpr const char* ContractFile = "drivers.view.json";
    static constexpr const char* NoDatabase = "No database is connected, so there are no drivers to list.";
    static constexpr const char* NoneYet = "No driver yet.";
    static constexpr const char* AccountingMissing =
        "Accounting is not composed in this host, so drivers cannot show their names.";
    static constexpr const char* NotLinked = "Opens in Accounting \u2014 not linked yet.";

    DriversPage(std::shared_ptr<Application::IDriverQueries> queries,
                std::shared_ptr<Application::IDriverCommands> commands,
                const Markup::CarriedContracts& contracts);

    // Raises EditorRequested for the row (none for a new driver); nothing without a queries port or
    // while a notice is held.
    void RequestEditor(const Row& row, bool subcontractor, const std::optional<std::string>& tab);
    // The install flips the driver's day off; the list is reloaded to show the new state.
    vt::Task<> ToggleOffTodayAsync(Row row, vt::CancellationToken token = {});
    // The last refusal of a delete, if any.
    const std::optional<std::string>& DeleteRefusal() const { return m_deleteRefusal; }

    // How a row is read and named; the records adapter over the rows is the source's.
    struct DriverRecords : Markup::RowRecords<DriverRecords, Application::DriverRow> {
        static constexpr const char* RowName = "a driver row";
        static constexpr const char* ContractFile = DriversPage::ContractFile;
        static constexpr const char* RowParameter = "r";
        static constexpr const char* Noun = "driver";
        static std::string KeyOf(const Application::DriverRow& row) { return row.Driver.OrganizationId; }
    };
    using Records = DriverRecords;
    // A new records adapter over the page's rows, as the page makes its own.
    static std::shared_ptr<Markup::IMainViewRecords> MakeRecords();

protected:
    vt::Task<std::optional<std::string>> DeleteRowAsync(Row row, vt::CancellationToken token) override;
    std::string ReferenceOf(const Row& row) const override;
    void OnAction(const std::string& action, const Row& selected) override;
    void OnPrimary() override;

private:
    static vt::Task<std::optional<std::string>> Remove(std::shared_ptr<DriversPage> self, std::string organizationId,
                                                       vt::CancellationToken token);
    static vt::Task<> Toggle(std::shared_ptr<DriversPage> self, std::string organizationId,
                             vt::CancellationToken token);

    std::optional<std::string> m_deleteRefusal;
};

} // namespace Vantrel::Ziverur::Presentation
