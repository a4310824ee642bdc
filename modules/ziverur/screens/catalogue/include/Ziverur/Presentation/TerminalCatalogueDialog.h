#pragma once

// "Add terminals from the catalogue": pages through the install's SMDG terminal list, at the ports of
// the company's list or at all ports, 50 at a time; the terminals ticked on any page are added at once
// (with any port they need), in chunks, and what the install did not add stays ticked.

#include "Ziverur/Application/CatalogueTerminal.h"
#include "Ziverur/Application/ITerminalCommands.h"
#include "Ziverur/Application/ITerminalQueries.h"
#include "Ziverur/Application/Terminal.h"
#include "Ziverur/Presentation/CatalogueDialog.h"

#include "Toolkit/Controls/ComboBox.h"

#include "vt/collections.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel::Ziverur::Presentation {

class TerminalCatalogueDialog final
    : public KeyedCatalogue<PagedCatalogueDialog, Application::CatalogueTerminalRow,
                            &Application::CatalogueTerminalRow::Entry,
                            &Application::CatalogueTerminalRow::InList, &Application::CatalogueTerminal::Id> {
public:
    static constexpr const char* Title = "Add terminals from the catalogue";
    static constexpr const char* YourPorts = "Ports in your list";
    static constexpr const char* AllPorts = "All ports";
    // The most terminals one Add call sends.
    static constexpr int32_t ChunkSize = 500;

    // The commands port is tested first.
    TerminalCatalogueDialog(std::shared_ptr<Application::ITerminalQueries> queries,
                            std::shared_ptr<Application::ITerminalCommands> commands);

    // The terminals the install added.
    vt::Event<vt::ReadOnlyList<Application::Terminal>> Committed;

    vt::Task<> ShowPageAsync(int32_t page, vt::CancellationToken token = {}) override;
    vt::Task<> CommitAsync(vt::CancellationToken token = {}) override;

    const std::shared_ptr<ComboBox>& PortScope() const { return m_scope; }
    bool AllPortsShown() const { return m_scope->SelectedItem() == std::optional<std::string>(AllPorts); }
    static std::string Cell(const ViewItem& item, const std::string& key);

protected:
    std::string EmptyText() const override;
    std::string LeadText() const override;
    std::string AddText() const override;

private:
    std::shared_ptr<Application::ITerminalQueries> m_queries;
    std::shared_ptr<Application::ITerminalCommands> m_commands;
    std::shared_ptr<ComboBox> m_scope;
};

} // namespace Vantrel::Ziverur::Presentation
