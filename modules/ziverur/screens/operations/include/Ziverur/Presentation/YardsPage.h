#pragma once

// The company's yards over "yard.view.json": how full each one is, single and bulk delete of empty
// yards, the way into the yard editor, and the request to open the yard board on one yard.

#include "Ziverur/Application/IYardCommands.h"
#include "Ziverur/Application/IYardQueries.h"
#include "Ziverur/Application/YardBoard.h"
#include "Ziverur/Presentation/ListPage.h"

#include "vt/event.h"

#include <memory>
#include <optional>
#include <string>

namespace Vantrel::Ziverur::Presentation {

class YardsPage final : public ListPage {
public:
    static constexpr const char* ContractFile = "yard.view.json";
    static constexpr const char* NoDatabase = "No database is connected, so there are no yards to list.";
    static constexpr const char* NoneYet = "No yard yet.";

    // Either port may be null.
    YardsPage(std::shared_ptr<Application::IYardQueries> queries, std::shared_ptr<Application::IYardCommands> commands);

    std::optional<Application::YardRow> Selected() const;

    // The yard whose board the user asks for.
    vt::Event<std::string> OpenRequested;

    class YardRecords final : public Markup::IMainViewRecords {
    public:
        static const Application::YardRow& Of(const Row& row);
        static std::string CellOf(const Application::YardRow& row, const std::string& key);

        std::string Cell(const Row& row, const std::string& key) override;
        bool KnowsCell(const std::string& key) override;
        bool Matches(const Row& row, const std::string& search) override;
        std::string Derived(const std::string& name, const Rows& rows) override;
        std::optional<std::string> Pair(const Row& row, const Markup::MainViewPair& pair) override;
        std::string Summary(const Row& row) override;
        std::string Status(const Row& row) override;
        std::vector<std::vector<std::string>> SectionRows(const Row& row, const Markup::MainViewSection& section) override;
        std::optional<std::string> Refusal(const Row& row, const Markup::MainViewAction& action) override;
        bool CanBulk(const Row& row, const std::string& action) override;
        // The yard's id: a reload after a save keeps the saved yard selected.
        std::optional<std::string> Identity(const Row& row) override;
    };

protected:
    vt::Task<Rows> ListRowsAsync(vt::CancellationToken token) override;
    vt::Task<std::optional<std::string>> DeleteRowAsync(Row row, vt::CancellationToken token) override;
    std::string ReferenceOf(const Row& row) const override;
    bool MayDelete(const Row& row) const override;
    void OnAction(const std::string& action, const Row& selected) override;
    void OnPrimary() override;

private:
    static vt::Task<Rows> List(std::shared_ptr<Application::IYardQueries> queries, vt::CancellationToken token);
    static vt::Task<std::optional<std::string>> Remove(std::shared_ptr<Application::IYardCommands> commands,
                                                       std::string id, vt::CancellationToken token);

    std::shared_ptr<Application::IYardQueries> m_queries;
    std::shared_ptr<Application::IYardCommands> m_commands;
};

} // namespace Vantrel::Ziverur::Presentation
