#pragma once

// The company's yards over "yard.view.json": how full each one is, single and bulk delete of empty
// yards, the way into the yard editor, and the request to open the yard board on one yard.

#include "Markup/Entity/RecordListPage.h"
#include "Ziverur/Application/IYardCommands.h"
#include "Ziverur/Application/IYardQueries.h"
#include "Ziverur/Application/YardBoard.h"

#include "vt/event.h"

#include <memory>
#include <optional>
#include <string>

namespace Vantrel::Ziverur::Presentation {

class YardsPage final : public Markup::RecordListPage<YardsPage, Application::YardRow,
                                                      Application::IYardQueries, Application::IYardCommands> {
public:
    static constexpr const char* ContractFile = "yard.view.json";
    static constexpr const char* NoDatabase = "No database is connected, so there are no yards to list.";
    static constexpr const char* NoneYet = "No yard yet.";

    // Either port may be null.
    YardsPage(std::shared_ptr<Application::IYardQueries> queries,
              std::shared_ptr<Application::IYardCommands> commands,
              const Markup::CarriedContracts& contracts);

    // The yard whose board the user asks for.
    vt::Event<std::string> OpenRequested;

    // How a yard row is read and named; the records adapter over the rows is the source's.
    struct YardRecords : Markup::RowRecords<YardRecords, Application::YardRow> {
        static constexpr const char* RowName = "a yard row";
        static constexpr const char* ContractFile = YardsPage::ContractFile;
        static constexpr const char* Noun = "yard";
        static std::string KeyOf(const Application::YardRow& row) { return row.Yard.Id; }
    };
    using Records = YardRecords;
    // A new records adapter over yard rows, as the page makes its own.
    static std::shared_ptr<Markup::IMainViewRecords> MakeRecords();

protected:
    std::string ReferenceOf(const Row& row) const override;
    bool MayDelete(const Row& row) const override;
    void OnAction(const std::string& action, const Row& selected) override;
    void OnPrimary() override { OpenEditor(nullptr); }
};

} // namespace Vantrel::Ziverur::Presentation
