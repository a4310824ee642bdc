#pragma once

// The terminals the company works (marine terminals, rail ramps, depots and container freight stations)
// over "terminals.view.json": who operates each in Accounting, its port, gate and the lines that call;
// single and bulk delete (an install that refuses a delete says so in the rule note), the SMDG
// catalogue, the way into the terminal editor and the hand-on of a terminal to the appointments board.

#include "Markup/Entity/RecordListPage.h"
#include "Ziverur/Application/ITerminalCommands.h"
#include "Ziverur/Application/ITerminalQueries.h"
#include "Ziverur/Application/Terminal.h"
#include "Ziverur/Presentation/TerminalCatalogueDialog.h"

#include "vt/event.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel::Ziverur::Presentation {

class TerminalsPage final
    : public Markup::RecordListPage<TerminalsPage, Application::TerminalRow, Application::ITerminalQueries,
                                    Application::ITerminalCommands> {
public:
    static constexpr const char* ContractFile = "terminals.view.json";
    static constexpr const char* NoDatabase = "No database is connected, so there are no terminals to list.";
    static constexpr const char* NoneYet = "No terminal yet.";
    static constexpr const char* AccountingMissing =
        "Accounting is not composed in this host, so terminals cannot show who operates them.";
    static constexpr const char* CatalogueCommand = "add-from-catalogue";
    static constexpr const char* MissingTitle = "Operator not found";
    static constexpr const char* MissingText = "The organization this terminal names is not in Accounting.";

    // Either port may be null.
    TerminalsPage(std::shared_ptr<Application::ITerminalQueries> queries,
                  std::shared_ptr<Application::ITerminalCommands> commands,
                  const Markup::CarriedContracts& contracts);

    // A terminal's appointments are asked for ("action-1" on a terminal some line calls at).
    vt::Event<std::string> AppointmentsRequested;

    // The rows last shown; the places page reads them to tell which terminals lie at each place.
    const std::vector<Application::TerminalRow>& CurrentRows() const { return m_current; }
    // "add-from-catalogue": none without a queries port or while a notice is held.
    std::shared_ptr<TerminalCatalogueDialog> OpenCatalogue();

    // How a row is read and named; the records adapter over the rows is the source's.
    struct TerminalRecords : Markup::RowRecords<TerminalRecords, Application::TerminalRow> {
        static constexpr const char* RowName = "a terminal row";
        static constexpr const char* ContractFile = TerminalsPage::ContractFile;
        static constexpr const char* Noun = "terminal";
        static constexpr const char* NoLineCalls =
            "No line calls here. Nothing can be appointed at this terminal.";
        static std::string KeyOf(const Application::TerminalRow& row) { return row.Terminal.Id; }
    };
    using Records = TerminalRecords;
    // A new records adapter over the page's rows, as the page makes its own.
    static std::shared_ptr<Markup::IMainViewRecords> MakeRecords();

protected:
    std::string ReferenceOf(const Row& row) const override;
    void OnAction(const std::string& action, const Row& selected) override;
    void OnPrimary() override {
        if (!Notice()) OpenEditor(nullptr);
    }
    void ShowNotice() override;
    void Shown() override;

private:
    std::vector<Application::TerminalRow> m_current;
};

} // namespace Vantrel::Ziverur::Presentation
