/*
 * Holds the groups of the last read and rebuilds the grid's rows from them. Show stores the
 * groups, Refresh filters them by state and search text, puts the selection back by fingerprint
 * and renews the header, foot and empty text, and ShowSelection then redraws the blade.
 * Occurrences arrive on their own through SetOccurrences, which only stores them, so a
 * ShowSelection has to follow. App and level are not applied here: changing them raises
 * FilterChanged, and the new groups come back through Show. Two flags mute events the page itself
 * causes while refilling the app picker or the rows.
 */
#include "Monitor/Presentation/Faults/FaultsPage.h"

#include "Markup/Entity/GridRows.h"
#include "Markup/Entity/MainViewFrame.h"
#include "Toolkit/Core/Panel.h"
#include "Toolkit/Views/ViewItem.h"

#include "vt/culture.h"
#include "vt/format.h"
#include "vt/text.h"

#include <algorithm>

namespace Vantrel::Monitor::Presentation::Faults {

using Application::Fault;
using Application::FaultGroup;
using Application::FaultLevel;

namespace {

// The position is the meaning: Matches and IncludeResolved go by the selected index, so 1 must
// stay Open, 2 Acknowledged and 3 Resolved. Index 0 hides nothing by state.
const std::vector<std::string> StateNames = {"All", "Open", "Acknowledged", "Resolved"};

struct LevelEntry {
    const char* Label;
    FaultLevel Level;
};
// The level picker is filled in this order and MinLevel reads the entry back by the same index.
// The first entry is the one selected at the start.
const std::vector<LevelEntry> LevelEntries = {{"Warning and above", FaultLevel::Warning},
                                              {"Error and above", FaultLevel::Error},
                                              {"Critical only", FaultLevel::Critical}};

const FaultGroup* GroupOf(const ViewItem& item) {
    return Markup::RecordOf<FaultGroup>(item);
}

std::string Grouped(int64_t value) {
    return vt::ToString(value, "N0", vt::CultureInfo::CurrentCulture());
}

std::string OriginText(const FaultGroup& group) {
    return Application::ToString(group.Origin);
}

std::shared_ptr<DataGridColumn> Column(std::string id, std::string header, GridLength width,
                                       std::function<std::string(const FaultGroup&)> cell) {
    return Markup::RecordColumn<FaultGroup>(std::move(id), std::move(header), width, std::nullopt,
                                            std::move(cell));
}

// The group's facts as one section, and its stack trace below them.
std::vector<Markup::BladeSection> BladeSections(const std::vector<std::pair<std::string, std::string>>& facts,
                                                std::string trace) {
    std::vector<Markup::BladePair> pairs;
    for (const auto& [label, value] : facts)
        pairs.push_back({.Label = label, .Value = value});
    return {{.Label = "Fault",
             .Kind = Markup::BladeSectionKind::Pairs,
             .Pairs = vt::ReadOnlyList<Markup::BladePair>(std::move(pairs))},
            {.Label = "Stack trace", .Kind = Markup::BladeSectionKind::Note, .Note = std::move(trace)}};
}

} // namespace

FaultsPage::FaultsPage(std::shared_ptr<Markup::ControlRegistry> controls)
    : GridListPage(std::move(controls), nullptr, false) {
    m_states = std::make_shared<SegmentedControl>();
    m_states->Items() = StateNames;
    m_states->SetSelectedIndex(0);
    m_apps = std::make_shared<ComboBox>();
    m_apps->Items() = {"All apps"};
    m_apps->SetSelectedIndex(0);
    m_levels = std::make_shared<ComboBox>();
    for (const auto& entry : LevelEntries)
        m_levels->Items().emplace_back(entry.Label);
    m_levels->SetSelectedIndex(0);
    m_search = std::make_shared<SearchBox>();

    auto filter = std::make_shared<Grid>();
    // One row of controls as tall as the list pages' filter strips: the state filter and the two
    // pickers as wide as their texts, the search box taking what is left up to its own width, and a
    // margin after it, so that a narrow window still shows the search box clear of the edge.
    filter->SetRows({GridLength::Pixel(28)});
    // The fixed columns take 290 + 150 + 160 + 4 = 604 and the four gaps of 8 another 32, so a
    // strip 800 wide leaves 164 for the search box, between its limits of 100 and 280.
    filter->SetColumns({GridLength::Pixel(290), GridLength::Pixel(150), GridLength::Pixel(160),
                        GridLength::Star().WithMin(100).WithMax(280), GridLength::Pixel(4)});
    filter->SetColumnSpacing(8);
    filter->Add(m_states, 0, 0);
    filter->Add(m_apps, 0, 1);
    filter->Add(m_levels, 0, 2);
    filter->Add(m_search, 0, 3);

    auto& columns = m_grid->Columns();
    auto level = Column("level", "Level", GridLength::Pixel(96),
                        [](const FaultGroup& g) { return std::string(vt::EnumName(g.Level)); });
    level->ToneSelector = [](const ViewItem& item) -> std::optional<StatusTone> {
        const auto* group = GroupOf(item);
        if (!group) return std::nullopt;
        if (group->Level == FaultLevel::Critical) return StatusTone::Fail;
        if (group->Level == FaultLevel::Error) return StatusTone::New;
        return StatusTone::Neutral;
    };
    columns.push_back(level);
    // The problem is what the list is read for: it keeps room for a readable part of the message, and
    // the grid scrolls sideways to the columns that no longer fit beside it.
    auto problem = Column("problem", "Problem", GridLength::Star(), [](const FaultGroup& g) { return g.Message; });
    problem->MinWidth = ProblemMinWidth;
    columns.push_back(problem);
    columns.push_back(Column("origin", "Origin", GridLength::Pixel(170), OriginText));
    columns.push_back(Column("first", "First seen", GridLength::Pixel(104),
                             [](const FaultGroup& g) { return When(g.FirstSeen); }));
    columns.push_back(Column("last", "Last seen", GridLength::Pixel(104),
                             [](const FaultGroup& g) { return When(g.LastSeen); }));
    columns.push_back(Column("state", "State", GridLength::Pixel(176), StateText));
    columns.push_back(Column("count", "Count", GridLength::Pixel(72),
                             [](const FaultGroup& g) { return Grouped(g.Count); }));

    m_foot->SetSelectedNoun("selected");

    BuildFrameWithEmptyText(filter);
    m_frame->HidePrimary();

    m_grid->SelectionChanged.Add([this](const ViewItem& item) {
        // Refresh clears the rows and selects again, and without this guard a rebuild would look
        // like the user's choice and ask for the occurrences anew. An emptied selection still
        // redraws the blade but raises no event, as there is no group to send.
        if (m_refreshing) return;
        ShowSelection();
        if (const auto* group = GroupOf(item)) SelectionChanged.Raise(*group);
    });
    // The rows already here are narrowed at once. The event follows because only Open leaves
    // resolved groups out of the install's query, so moving to or from it needs other groups than
    // the ones held.
    m_states->SelectionChanged.Add([this](int32_t) {
        Refresh();
        FilterChanged.Raise(IncludeResolved());
    });
    // No Refresh here: Matches knows nothing of the app, so the rows stay as they are until a new
    // read brings others.
    m_apps->SelectionChanged.Add([this](int32_t) {
        if (!m_refilling) FilterChanged.Raise(IncludeResolved());
    });
    m_levels->SelectionChanged.Add([this](int32_t) { FilterChanged.Raise(IncludeResolved()); });
    m_search->SearchRequested.Add([this](const std::string& text) { Search(text); });
    m_frame->ActionInvoked.Add([this](const std::string& action) { Act(action); });
    Refresh();
}

// Index 0 is the "All apps" entry and gives no value, meaning no app filter, as does -1 for
// nothing chosen. Index 1 gives the first app's name.
std::optional<std::string> FaultsPage::App() {
    const int32_t index = m_apps->SelectedIndex();
    if (index <= 0 || index >= static_cast<int32_t>(m_apps->Items().size())) return std::nullopt;
    return m_apps->Items()[static_cast<size_t>(index)];
}

FaultLevel FaultsPage::MinLevel() const {
    const int32_t index = m_levels->SelectedIndex();
    if (index < 0 || index >= static_cast<int32_t>(LevelEntries.size())) return FaultLevel::Warning;
    return LevelEntries[static_cast<size_t>(index)].Level;
}

bool FaultsPage::IncludeResolved() const {
    return m_states->SelectedIndex() != 1;
}

void FaultsPage::Show(const std::vector<FaultGroup>& groups) {
    // Read again, a group still selected keeps the occurrences read for it until they are read again.
    const auto* selected = Selected();
    bool kept = false;
    // The comparison runs before Refresh, because the selected pointer leads to a group behind a
    // grid row and the rows are about to be replaced. With no selection nothing is kept and the
    // occurrences are cleared.
    if (selected)
        for (const auto& group : groups)
            kept = kept || group.Fingerprint == selected->Fingerprint;
    m_groups = groups;
    if (!kept) m_occurrences.clear();
    Refresh();
}

void FaultsPage::ShowApps(const std::vector<std::string>& apps) {
    const auto selected = App();
    m_refilling = true;
    m_apps->Items().clear();
    m_apps->Items().emplace_back("All apps");
    int32_t again = 0;
    for (const auto& app : apps) {
        // The size before the push is the index the app is about to get. With "Blog" and "Shop"
        // listed and "Shop" selected, two items stand when its turn comes, so it is index 2; an
        // app no longer listed leaves 0.
        if (selected && app == *selected) again = static_cast<int32_t>(m_apps->Items().size());
        m_apps->Items().push_back(app);
    }
    // A refill must not read as the user's choice, whatever the combo box raises.
    m_apps->SetSelectedIndex(-1);
    m_apps->SetSelectedIndex(again);
    m_refilling = false;
}

void FaultsPage::ShowCopied(const FaultGroup& group) {
    m_copied = group.Fingerprint;
    ShowSelection();
}

const FaultGroup* FaultsPage::Selected() const {
    return GroupOf(m_grid->SelectedItem());
}

std::vector<FaultGroup> FaultsPage::VisibleGroups() const {
    std::vector<FaultGroup> visible;
    for (const auto& item : m_grid->Items())
        if (const auto* group = GroupOf(item)) visible.push_back(*group);
    return visible;
}

void FaultsPage::Search(const std::string& text) {
    m_searchText = text;
    Refresh();
}

void FaultsPage::Act(const std::string& action) {
    const auto* group = Selected();
    if (!group) return;
    // A handler may lead back to Refresh, which replaces the rows the pointer leads into, so the
    // events carry a copy. The flag sent with it is the state wanted, the opposite of the present
    // one.
    const FaultGroup copy = *group;
    if (action == "acknowledge")
        AcknowledgedChanged.Raise(copy, !copy.Acknowledged);
    else if (action == "resolve")
        ResolvedChanged.Raise(copy, !copy.Resolved);
    else if (action == "copy")
        CopyRequested.Raise(copy);
}

// The states overlap: a group both acknowledged and resolved passes Acknowledged and Resolved but
// not Open, while one acknowledged and unresolved passes Open and Acknowledged. The search comes
// second and needs a hit in just one of type, message or origin.
bool FaultsPage::Matches(const FaultGroup& group) const {
    switch (m_states->SelectedIndex()) {
    case 1:
        if (group.Resolved) return false;
        break;
    case 2:
        if (!group.Acknowledged) return false;
        break;
    case 3:
        if (!group.Resolved) return false;
        break;
    default:
        break;
    }
    if (m_searchText.empty()) return true;
    return vt::text::ContainsIgnoreCase(group.Type, m_searchText) ||
           vt::text::ContainsIgnoreCase(group.Message, m_searchText) ||
           vt::text::ContainsIgnoreCase(OriginText(group), m_searchText);
}

void FaultsPage::Refresh() {
    // The fingerprint is copied out as text because the selected row is gone once the items are
    // cleared, and the rows made after that are new items.
    std::optional<std::string> remembered;
    if (const auto* group = Selected()) remembered = group->Fingerprint;
    m_refreshing = true;
    m_grid->Items().clear();
    for (const auto& group : m_groups)
        if (Matches(group)) m_grid->Items().push_back(MakeViewItem(group));
    m_grid->Refresh();
    ViewItem again;
    if (remembered)
        for (const auto& item : m_grid->Items())
            if (GroupOf(item)->Fingerprint == *remembered) {
                again = item;
                break;
            }
    // An empty item clears the selection when the remembered group is filtered out or no longer
    // returned. The handler is still muted, which is why ShowSelection is called at the end.
    m_grid->SetSelectedItem(again);
    m_refreshing = false;

    const auto visible = static_cast<int64_t>(m_grid->Items().size());
    const auto total = static_cast<int64_t>(m_groups.size());
    m_frame->ShowHeader("Faults",
                        visible == total ? CountText(total) : Grouped(visible) + " of " + CountText(total));
    m_frame->HidePrimary();
    // Summed over the groups held, hidden ones too, so the foot does not move with the state
    // filter or the search.
    int64_t occurrences = 0;
    for (const auto& group : m_groups)
        occurrences += group.Count;
    m_foot->SetText(Grouped(occurrences) + " occurrences in this window");
    ShowEmptyText(visible,
                  m_groups.empty() ? "Nothing has faulted in this window." : "No fault matches this filter.");
    ShowSelection();
}

void FaultsPage::ShowSelection() {
    const auto* group = Selected();
    if (!group) {
        m_frame->ShowBlade("Nothing selected", std::string(),
                           std::string("Pick a fault to see where it comes from."));
        m_frame->ShowSections(std::vector<Markup::BladeSection>{});
        m_frame->ShowActions(std::vector<Markup::MainViewFrame::Command>{});
        m_frame->ShowNotice(std::nullopt, std::nullopt, std::nullopt);
        return;
    }
    // Choosing another group forgets the copy for good: after copying A and visiting B, A shows no
    // notice. Past this line a set m_copied belongs to the selected group.
    if (m_copied && *m_copied != group->Fingerprint) m_copied.reset();
    if (m_copied)
        m_frame->ShowNotice(std::nullopt, std::string("Copied fingerprint, type and message."),
                            InfoBarSeverity::Success);
    else
        m_frame->ShowNotice(std::nullopt, std::nullopt, std::nullopt);

    m_frame->ShowBlade(group->Type, std::string(vt::EnumName(group->Level)),
                       OriginText(*group) + " \u00b7 " + When(group->FirstSeen) + " \u2013 " +
                           When(group->LastSeen));
    std::vector<std::pair<std::string, std::string>> sections = {
        {"Problem", group->Message},
        {"Fingerprint", group->Fingerprint},
        {"Occurrences", Grouped(group->Count)},
        {"Acknowledged", Fact(group->Acknowledged, group->Acknowledgement)},
        {"Resolved", Fact(group->Resolved, group->Resolution)}};
    // Versions are listed once, in the order met: 2.1, 2.0, 2.1 becomes "2.1, 2.0". Occurrences
    // without one add nothing.
    std::vector<std::string> versions;
    for (const auto& occurrence : m_occurrences)
        if (occurrence.Version &&
            std::find(versions.begin(), versions.end(), *occurrence.Version) == versions.end())
            versions.push_back(*occurrence.Version);
    if (!versions.empty()) sections.emplace_back("Versions", vt::text::Join(", ", versions));
    if (!m_occurrences.empty()) {
        sections.emplace_back("Loaded", Grouped(static_cast<int64_t>(m_occurrences.size())) + " most recent");
        // Context and stack trace come from the first occurrence alone, so the order of the list
        // given to SetOccurrences decides which one is seen.
        for (const auto& [key, value] : m_occurrences.front().Context)
            sections.emplace_back(key, value);
    }
    const auto trace =
        m_occurrences.empty() ? std::optional<std::string>() : m_occurrences.front().StackTrace;
    m_frame->ShowSections(BladeSections(
        sections, trace && !trace->empty() ? *trace : std::string("(no stack trace was captured)")));
    // The names must match the ones Act compares; the labels tell what a click would do, so a
    // resolved group offers "Reopen".
    m_frame->ShowActions(
        std::vector<Markup::MainViewFrame::RuledCommand>{
            {"acknowledge", group->Acknowledged ? "Unacknowledge" : "Acknowledge", std::nullopt},
            {"resolve", group->Resolved ? "Reopen" : "Resolve", std::nullopt},
            {"copy", "Copy", std::string("Copy fingerprint")}},
        std::vector<Markup::MainViewFrame::Command>{});
}

std::string FaultsPage::StateText(const FaultGroup& group) {
    // Tested before the single flags, or it would never be reached.
    if (group.Acknowledged && group.Resolved) return "Acknowledged, resolved";
    if (group.Acknowledged) return "Acknowledged";
    if (group.Resolved) return "Resolved";
    return "New";
}

std::string FaultsPage::CountText(int64_t count) {
    if (count == 1) return "1 fault";
    return Grouped(count) + " faults";
}

std::string FaultsPage::Fact(bool flag, const std::optional<Application::FaultStamp>& stamp) {
    if (!flag) return "No";
    if (!stamp) return "Yes";
    // An install that does not say who stamped the group gets no dangling "by".
    if (!stamp->By || stamp->By->empty()) return When(stamp->At);
    return When(stamp->At) + " \u00b7 by " + *stamp->By;
}

std::string FaultsPage::When(const vt::DateTimeOffset& at) {
    // Shown in the user's zone, so the day can differ: 22:30 UTC is 00:30 the next day two hours
    // east of it.
    return vt::ToString(at.ToLocalTime(), "d MMM HH:mm", vt::CultureInfo::CurrentCulture());
}

} // namespace Vantrel::Monitor::Presentation::Faults
