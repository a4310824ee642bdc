#pragma once

// A module shell whose pages all go in one content host beside the rail, each given the host's whole
// area: the shell of a module whose destinations are plain pages. A shell may keep a status line under
// the host (the rail then runs beside both), may tell the pages that follow the width how wide the host
// is, and builds its rail from a shell description when it is given one, else from its own rows.

#include "Toolkit/Controls/ModuleShell.h"
#include "Toolkit/Controls/ShellDescription.h"
#include "Toolkit/Core/Panel.h"

#include <functional>
#include <memory>
#include <optional>
#include <span>

namespace Vantrel {

class PageHostShell : public ModuleShell {
public:
    // One row of a rail built in code.
    struct RailRow {
        IconGlyph Glyph;
        const char* Text;
    };

    const std::shared_ptr<Panel>& ContentHost() const { return m_content; }
    void Layout() override;

    // A compact rail with its mode toggle over the rows, the last (Settings) pinned at the bottom.
    static std::shared_ptr<NavigationView> CompactRail(std::span<const RailRow> rows);
    // The description's rail when there is one, else the shell's own.
    static std::shared_ptr<NavigationView>
    RailOr(const std::optional<ShellDescription>& description,
           const std::function<std::shared_ptr<NavigationView>()>& own);

protected:
    explicit PageHostShell(std::shared_ptr<NavigationView> nav);
    // With a status line of that height under the content host.
    PageHostShell(std::shared_ptr<NavigationView> nav, std::shared_ptr<UiElement> status, float statusHeight);
    // For a shell that lays out its own grid: the rail and the content host are its to place.
    struct OwnGrid {};
    PageHostShell(std::shared_ptr<NavigationView> nav, OwnGrid);
    void MountPage(const std::shared_ptr<UiElement>& element) override;
    void UnmountPage(const std::shared_ptr<UiElement>& element) override;

    // A code rail's first row is its action row; a description's rail has none, and its lead actions
    // come first, by name.
    void TakeLeadActions(const std::optional<ShellDescription>& description);
    // Whether each page that follows the width (ICollapseAware) is told the host's width before it is placed.
    void SetTellsPageWidth(bool value) { m_tellsPageWidth = value; }

private:
    std::shared_ptr<Panel> m_content;
    bool m_tellsPageWidth = false;
};

} // namespace Vantrel
