#pragma once

// The frame of an entity list page: a header (title, counts line, subhead, commands and one primary
// button), the filter band, the list, the blade beside the list (identity, badge, summary, actions
// with their rule note, figure, sections, incomplete line, or the empty state) and the foot. It owns
// no data: every show operation replaces what it shows.
//
// It stands on the embedded "entity-main-view" layout pattern: the header is the "view-header" system
// component and the blade the "property-pane" one; the frame fills their inputs and adds what they have
// no input for (summary, empty state, rule note, figure, section stack, incomplete line) to the blade.

#include "vt/type_name.h"
#include "Markup/Entity/BladeEmptyState.h"
#include "Markup/Entity/BladeSection.h"
#include "Markup/Entity/BladeSummary.h"
#include "Markup/Entity/MainViewContract.h"
#include "Markup/PatternFrameV2.h"

#include "Toolkit/Controls/Badge.h"
#include "Toolkit/Controls/Button.h"
#include "Toolkit/Controls/CommandBar.h"
#include "Toolkit/Core/Grid.h"
#include "Toolkit/Controls/InfoBar.h"
#include "Toolkit/Views/KeyValueGrid.h"
#include "Toolkit/Core/Label.h"
#include "Toolkit/Views/ListView.h"
#include "Toolkit/Core/StackPanel.h"
#include "Toolkit/Core/TextBlock.h"

#include "vt/event.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Vantrel::Markup {

class ControlRegistry;

// Holds the blade's figure (a page's mini map, say) across the full width of the blade's grid, padding
// included, and places the figure inside by its own alignment and size.
class BladeFigureHost : public UiElement {
public:
    explicit BladeFigureHost(std::weak_ptr<Grid> pane) : m_pane(std::move(pane)) {}
    const std::shared_ptr<UiElement>& Figure() const { return m_figure; }
    void SetFigure(std::shared_ptr<UiElement> value);
    void Layout() override;
    void OnDraw(Gfx::Canvas&) override {}

private:
    std::weak_ptr<Grid> m_pane;
    std::shared_ptr<UiElement> m_figure;
};

class MainViewFrame {
public:
    static constexpr float BladeWidth = 340;

    // A missing list, foot, filter or registry is refused, in that order.
    static std::shared_ptr<MainViewFrame> Build(std::shared_ptr<UiElement> list,
                                                std::shared_ptr<UiElement> foot,
                                                std::shared_ptr<UiElement> filter,
                                                std::shared_ptr<ControlRegistry> registry);

    // "desktop" from 1100 px, "tablet" from 700, "phone" below.
    static std::string BreakpointFor(float width) { return PatternFrameV2::BreakpointFor(width); }
    // Applies the pattern's breakpoint when it differs from the one applied last.
    void ApplyBreakpoint(const std::string& breakpoint);

    const std::shared_ptr<PatternFrameV2>& PatternFrame() const { return m_pattern; }
    const std::shared_ptr<Grid>& Root() const { return m_pattern->Root(); }
    std::shared_ptr<Button> PrimaryButton() const { return m_primary; }
    std::shared_ptr<CommandBar> BladeActions() const { return m_actionBar; }
    std::shared_ptr<CommandBar> HeaderCommands() const { return m_commandBar; }
    const std::shared_ptr<BladeEmptyState>& EmptyState() const { return m_emptyState; }
    const std::shared_ptr<Label>& TitleText() const { return m_title; }
    const std::shared_ptr<Label>& CountsText() const { return m_counts; }
    const std::shared_ptr<Label>& IdentText() const { return m_ident; }
    const std::shared_ptr<Badge>& BadgeElement() const { return m_badge; }
    const std::shared_ptr<BladeSummary>& Summary() const { return m_summary; }
    const std::shared_ptr<StackPanel>& SectionStack() const { return m_sectionStack; }
    const std::shared_ptr<KeyValueGrid>& SectionsGrid() const { return m_sectionsGrid; }
    const std::shared_ptr<TextBlock>& RuleNote() const { return m_ruleNote; }
    // The notice bar of the blade; null when the blade component has none.
    const std::shared_ptr<InfoBar>& NoticeBar() const { return m_notice; }
    const std::shared_ptr<TextBlock>& IncompleteLine() const { return m_incomplete; }
    const std::shared_ptr<BladeFigureHost>& FigureHost() const { return m_figureHost; }
    const std::vector<std::string>& Problems() const { return m_pattern->Problems(); }

    vt::Event<std::string> ActionInvoked;
    vt::Event<> PrimaryInvoked;
    vt::Event<std::string> CommandInvoked;
    vt::Event<std::string> LinkInvoked;

    // Header.
    void ShowHeader(const std::string& title, const std::string& counts);
    void ShowHeader(const std::string& title, const std::string& counts, const std::string& primaryAction);
    void ShowSubhead(const std::optional<std::string>& text);
    void ShowHeaderActions(const std::vector<MainViewHeaderAction>& actions, bool showPrimary);
    void ShowHeaderActions(const std::vector<MainViewHeaderAction>& actions, bool canCreate,
                           const std::optional<std::string>& newLabel);
    struct Command {
        std::string Name;
        std::string Label;
        bool Enabled = true;
    };
    void ShowCommands(const std::vector<Command>& commands);
    void HidePrimary();
    // Sizes the header row to its content and the blade's action row to its wrapped lines.
    bool FitRows();

    // Blade.
    void ShowBlade(const std::string& title, const std::optional<std::string>& badge,
                   const std::optional<std::string>& meta);
    void ShowEmpty(const std::string& title, const std::optional<std::string>& count, const std::string& body);
    void ShowActions(const std::vector<BladeAction>& actions, const std::optional<std::vector<BladeAction>>& overflow);
    void ShowActions(const std::vector<Command>& actions);
    struct RuledCommand {
        std::string Name;
        std::string Label;
        std::optional<std::string> Rule;
        bool Enabled = true;
    };
    void ShowActions(const std::vector<RuledCommand>& actions, const std::vector<Command>& overflow);
    void ShowActions(const std::vector<RuledCommand>& actions, const std::vector<RuledCommand>& overflow);
    void ShowRuleNote(const std::optional<std::string>& note);
    void ShowBladeFigure(std::shared_ptr<UiElement> figure);
    void ShowSections(const std::vector<BladeSection>& sections);
    void ShowSections(const std::vector<std::pair<std::string, std::string>>& rows);
    void ShowIncomplete(const std::optional<std::string>& line);
    void ShowNotice(const std::optional<std::string>& title, const std::optional<std::string>& text,
                    std::optional<InfoBarSeverity> level);
    struct Link {
        std::string Label;
        std::string Id;
    };
    void ShowLinks(const std::vector<Link>& links);
    void ShowBody(const std::optional<std::string>& title, const std::optional<std::string>& body);

private:
    class Host;
    class Mounts;

    MainViewFrame() = default;
    void ApplyMeasures();
    void SetInput(ComponentInstance* component, std::string_view name, std::string_view text);
    void ShowIdentity(bool show);
    bool EmptyShown() const { return m_emptyState && m_emptyState->IsVisible(); }
    void InsertBladeRow(int32_t index, GridLength length);
    void RemoveBladeRow(int32_t index);
    static std::shared_ptr<UiElement> SectionBody(const BladeSection& section);

    std::shared_ptr<Host> m_host;
    std::shared_ptr<Mounts> m_mounts;
    std::shared_ptr<PatternFrameV2> m_pattern;
    std::shared_ptr<ComponentInstance> m_headerComponent;
    std::shared_ptr<ComponentInstance> m_bladeComponent;
    std::shared_ptr<Grid> m_header;
    std::shared_ptr<Grid> m_blade;
    std::shared_ptr<Label> m_title;
    std::shared_ptr<Label> m_counts;
    std::shared_ptr<CommandBar> m_commandBar;
    std::shared_ptr<Button> m_primary;
    std::shared_ptr<BladeSummary> m_subhead;
    std::shared_ptr<Label> m_ident;
    std::shared_ptr<Label> m_meta;
    std::shared_ptr<Badge> m_badge;
    std::shared_ptr<InfoBar> m_notice;
    std::shared_ptr<BladeSummary> m_summary;
    std::shared_ptr<CommandBar> m_actionBar;
    std::shared_ptr<KeyValueGrid> m_sectionsGrid;
    std::shared_ptr<ListView> m_links;
    std::shared_ptr<Label> m_bodyTitle;
    std::shared_ptr<TextBlock> m_bodyText;
    std::vector<std::string> m_linkIds;
    bool m_bodyShown = true;
    bool m_linksHooked = false;
    std::shared_ptr<BladeEmptyState> m_emptyState;
    std::shared_ptr<TextBlock> m_ruleNote;
    std::shared_ptr<BladeFigureHost> m_figureHost;
    std::shared_ptr<TextBlock> m_incomplete;
    std::shared_ptr<StackPanel> m_sectionStack;
    std::map<std::string, std::string> m_rules;
    std::optional<std::string> m_lastAction;
    std::string m_breakpoint;
    bool m_primaryHidden = false;
};

} // namespace Vantrel::Markup

VT_TYPE_NAME(Vantrel::Markup::MainViewFrame)
