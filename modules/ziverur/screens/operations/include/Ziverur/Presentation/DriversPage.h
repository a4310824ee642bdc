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

    class DriverRecords final : public Markup::PageRecords<DriverRecords, Application::DriverRow> {
    public:
        static constexpr const char* RowName = "a driver row";
        static constexpr const char* RowParameter = "r";
        static constexpr const char* Noun = "driver";
        static const std::vector<std::string>& Keys();
        static std::string KeyOf(const Application::DriverRow& row) { return row.Driver.OrganizationId; }
        static std::string IdentityOf(const Application::DriverRow& row) { return row.Driver.OrganizationId; }
        static std::string CellOf(const Application::DriverRow& row, const std::string& key);
        // The insurer (or "—"), then ", expires " and the date when the expiry is known.
        static std::string InsuranceText(const Application::ZiverurDriver& driver);
        // The organisation's address as up to four lines; blank parts are left out.
        static std::vector<std::string> AddressLines(const Application::DriverRow& row);

        bool Matches(const Row& row, const std::string& search) override;
        std::string Derived(const std::string& name, const Rows& rows) override;
        std::optional<std::string> Pair(const Row& row, const Markup::MainViewPair& pair) override;
        std::string Summary(const Row& row) override;
        std::string Status(const Row& row) override;
        std::string ActionLabel(const Row& row, const Markup::MainViewAction& action) override;
        std::vector<std::vector<std::string>> SectionRows(const Row& row, const Markup::MainViewSection& section) override;
        std::vector<std::string> SectionLines(const Row& row, const Markup::MainViewSection& section) override;
        std::optional<std::string> Refusal(const Row& row, const Markup::MainViewAction& action) override;
    };
    using Records = DriverRecords;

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
