#pragma once

// The list of the boxes the company handles over "containers.view.json": size, line, master bill,
// consignee, terminal, last free day and per diem, equipment and place in the life cycle; search,
// single and bulk delete, a notice for the selected box once it is past its last free day, the way into
// the container editor, and the request for a terminal appointment, which the composition hands to the
// appointments board.

#include "Markup/Entity/RecordListPage.h"
#include "Ziverur/Application/ContainerRow.h"
#include "Ziverur/Application/IContainerCommands.h"
#include "Ziverur/Application/IContainerQueries.h"

#include "vt/event.h"

#include <memory>
#include <optional>
#include <string>

namespace Vantrel::Ziverur::Presentation {

class ContainersPage final
    : public Markup::RecordListPage<ContainersPage, Application::ContainerRow, Application::IContainerQueries,
                                    Application::IContainerCommands> {
public:
    static constexpr const char* ContractFile = "containers.view.json";
    static constexpr const char* NoDatabase = "No database is connected, so there are no containers to list.";
    static constexpr const char* NoneYet = "No container yet.";
    static constexpr const char* AccountingMissing =
        "Accounting is not composed in this host, so containers cannot show their lines and consignees.";
    static constexpr const char* PastLastFreeDay = "Past its last free day";

    ContainersPage(std::shared_ptr<Application::IContainerQueries> queries,
                   std::shared_ptr<Application::IContainerCommands> commands,
                   const Markup::CarriedContracts& contracts);

    // The container number for which the user asks a terminal appointment.
    vt::Event<std::string> AppointmentRequested;

    // How a row is read and named; the records adapter over the rows is the source's.
    struct ContainerRecords : Markup::RowRecords<ContainerRecords, Application::ContainerRow> {
        static constexpr const char* RowName = "a container row";
        static constexpr const char* ContractFile = ContainersPage::ContractFile;
        static constexpr const char* Noun = "container";
        static std::string KeyOf(const Application::ContainerRow& row) { return row.Container.Num; }
    };
    using Records = ContainerRecords;
    // A new records adapter over the page's rows, as the page makes its own.
    static std::shared_ptr<Markup::IMainViewRecords> MakeRecords();

protected:
    void OnAction(const std::string& action, const Row& selected) override;
    void OnPrimary() override { OpenEditor(nullptr); }
    void ShowNotice() override;
};

} // namespace Vantrel::Ziverur::Presentation
