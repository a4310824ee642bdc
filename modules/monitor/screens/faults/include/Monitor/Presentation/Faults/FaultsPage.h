#pragma once

// The fault groups the install returns for the page's filters, narrowed further on the client by state
// and by a search, with the selected group's facts, latest occurrences and stack trace in the blade and
// its acknowledge, resolve and copy actions. The page only raises events; the module calls the ports
// and gives the results back.

#include "Monitor/Application/Fault.h"
#include "Monitor/Application/FaultReadModels.h"

#include "Markup/Entity/GridListPage.h"

#include "Toolkit/Controls/ComboBox.h"
#include "Toolkit/Controls/SearchBox.h"
#include "Toolkit/Controls/SegmentedControl.h"
#include "Toolkit/Core/TextBlock.h"

#include "vt/event.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel::Monitor::Presentation::Faults {

class FaultsPage final : public Markup::GridListPage {
public:
    using FaultGroup = Application::FaultGroup;
    // The least width of the "Problem" column: room for a readable part of a message.
    static constexpr float ProblemMinWidth = 260;

    explicit FaultsPage(std::shared_ptr<Markup::ControlRegistry> controls);

    // Read by the module for the install's query.
    std::optional<std::string> App();
    Application::FaultLevel MinLevel() const;
    bool IncludeResolved() const;

    void Show(const std::vector<FaultGroup>& groups);
    // Keeps the selected app when it is still listed, else "All apps"; raises no filter change.
    void ShowApps(const std::vector<std::string>& apps);
    void ShowCopied(const FaultGroup& group);
    void SetOccurrences(std::vector<Application::Fault> occurrences) {
        m_occurrences = std::move(occurrences);
    }
    void ShowSelection();

    // The group of the selected row; null when none.
    const FaultGroup* Selected() const;
    std::vector<FaultGroup> VisibleGroups() const;
    void Search(const std::string& text);
    // Runs a blade action by name ("acknowledge", "resolve", "copy").
    void Act(const std::string& action);

    vt::Event<FaultGroup> SelectionChanged;
    vt::Event<bool> FilterChanged;
    vt::Event<FaultGroup, bool> AcknowledgedChanged;
    vt::Event<FaultGroup, bool> ResolvedChanged;
    vt::Event<FaultGroup> CopyRequested;

    static std::string StateText(const FaultGroup& group);
    static std::string CountText(int64_t count);
    // "No", "Yes" for a flag without a stamp, else when and by whom.
    static std::string Fact(bool flag, const std::optional<Application::FaultStamp>& stamp);
    static std::string When(const vt::DateTimeOffset& at);

    const std::shared_ptr<SegmentedControl>& States() const { return m_states; }
    const std::shared_ptr<ComboBox>& Apps() const { return m_apps; }
    const std::shared_ptr<ComboBox>& Levels() const { return m_levels; }
    const std::shared_ptr<SearchBox>& SearchField() const { return m_search; }
    const std::shared_ptr<DataGrid>& List() const { return m_grid; }

private:
    bool Matches(const FaultGroup& group) const;
    void Refresh();

    std::shared_ptr<SegmentedControl> m_states;
    std::shared_ptr<ComboBox> m_apps;
    std::shared_ptr<ComboBox> m_levels;
    std::shared_ptr<SearchBox> m_search;
    std::vector<FaultGroup> m_groups;
    std::vector<Application::Fault> m_occurrences;
    std::string m_searchText;
    std::optional<std::string> m_copied;
    bool m_refilling = false;
    bool m_refreshing = false;
};

} // namespace Vantrel::Monitor::Presentation::Faults
