/*
 * Builds the form that describes a scheduled run and turns its controls back into values. The Show
 * methods fill the agent, project and runner boxes and keep the option lists, so a selected index
 * can be mapped back to an id. The Selected methods read the controls at the moment of the call,
 * so the controls and those lists are the only state. The lists have to be in place before
 * SelectAgent or Show can find an id in them. The cadence decides whether the time box is enabled,
 * and Layout places everything at fixed offsets.
 */
#include "Chat/Workspace/Presentation/ChatScheduleEditor.h"

#include "Chat/Workspace/Presentation/ElementPlacement.h"
#include "Chat/Workspace/Presentation/SettingsBlocks.h"

#include "Toolkit/Core/Theme.h"

#include "vt/culture.h"

#include <algorithm>
#include <cstdio>

namespace Vantrel::Chat::Presentation {

namespace {

std::shared_ptr<ComboBox> Combo() {
    auto box = std::make_shared<ComboBox>();
    box->SetBounds(Gfx::Rect::FromXYWH(0, 0, 0, 34));
    return box;
}

std::shared_ptr<SegmentedControl> Segments(std::initializer_list<const char*> texts) {
    auto control = std::make_shared<SegmentedControl>();
    for (const char* text : texts)
        control->Items().emplace_back(text);
    control->SetBounds(Gfx::Rect::FromXYWH(0, 0, 0, 34));
    return control;
}

// Replaces the items and puts the selection back to the first, or to -1 for an empty list. A
// choice made earlier is therefore lost on every refill and has to be applied again afterwards.
template <class Options> void Fill(ComboBox& box, const Options& options) {
    box.Items().clear();
    for (const auto& option : options)
        box.Items().push_back(option.Name);
    box.SetSelectedIndex(options.empty() ? -1 : 0);
}

// Works only while the box's items and the option list have the same order, as Fill leaves them.
// Null stands for no selection or an index past the end; the pointer goes into the list and must
// not be kept once that list is replaced.
template <class Options> const typename Options::value_type* At(ComboBox& box, const Options& options) {
    const int32_t index = box.SelectedIndex();
    if (index < 0 || index >= static_cast<int32_t>(options.size())) return nullptr;
    return &options[static_cast<size_t>(index)];
}

// Leaves the selection as it is when there is no id or no option has it. The comparison works for
// a plain string id and for an optional one.
template <class Options> void SelectById(ComboBox& box, const Options& options, const std::optional<std::string>& id) {
    if (!id) return;
    for (size_t i = 0; i < options.size(); ++i)
        if (options[i].Id == id) {
            box.SetSelectedIndex(static_cast<int32_t>(i));
            return;
        }
}

// "H:mm" or "HH:mm" with hours 0–23 and minutes 0–59, nothing else around it.
std::optional<vt::TimeOnly> ParseClock(const std::string& text) {
    const auto colon = text.find(':');
    // The length test demands exactly two characters after the colon, so the reads at colon + 1
    // and colon + 2 below stay in range. "7:05" has its colon at 1 and a size of 4 and passes;
    // "07:5" also has size 4 but would need 5, and is refused.
    if (colon == std::string::npos || colon == 0 || colon > 2 || text.size() != colon + 3) return std::nullopt;
    int hours = 0;
    for (size_t i = 0; i < colon; ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        hours = hours * 10 + (text[i] - '0');
    }
    if (text[colon + 1] < '0' || text[colon + 1] > '9' || text[colon + 2] < '0' || text[colon + 2] > '9')
        return std::nullopt;
    const int minutes = (text[colon + 1] - '0') * 10 + (text[colon + 2] - '0');
    // Two digits can still exceed the clock: "24:00" and "12:60" get this far and are refused
    // here.
    if (hours > 23 || minutes > 59) return std::nullopt;
    return vt::TimeOnly(hours, minutes);
}

} // namespace

// Layout finds the labels and captions by their position in m_fieldLabels and m_captions, so the
// order of the label and caption calls here is fixed: a new one in the middle shifts every later
// index there.
ChatScheduleEditor::ChatScheduleEditor() {
    using SettingsBlocks::Caption;
    using SettingsBlocks::FieldLabel;
    auto label = [this](const char* text) {
        auto made = FieldLabel(text);
        made->SetBounds(Gfx::Rect::FromXYWH(0, 0, 0, 16));
        m_fieldLabels.push_back(made);
        Children().Add(made);
    };
    auto caption = [this](std::string_view text) {
        auto made = Caption(std::string(text));
        m_captions.push_back(made);
        Children().Add(made);
    };

    label("Agent");
    m_agent = Combo();
    Children().Add(m_agent);
    label("Name");
    m_name = std::make_shared<TextBox>();
    m_name->SetPlaceholder("Nightly release notes");
    m_name->SetBounds(Gfx::Rect::FromXYWH(0, 0, 0, 34));
    Children().Add(m_name);
    label("Prompt \u2014 what it does every time it fires");
    m_prompt = std::make_shared<TextArea>();
    m_prompt->SetWordWrap(true);
    m_prompt->SetBounds(Gfx::Rect::FromXYWH(0, 0, 0, 64));
    Children().Add(m_prompt);
    m_error = std::make_shared<Label>("");
    m_error->SetFontSize(11);
    m_error->SetBounds(Gfx::Rect::FromXYWH(0, 0, 0, 14));
    Children().Add(m_error);
    label("Project");
    m_project = Combo();
    Children().Add(m_project);
    label("Runner");
    m_runner = Combo();
    Children().Add(m_runner);
    label("Cadence");
    // The segment positions carry meaning: Show and SelectedCadence both take 0 as interval, 1 as
    // daily, 2 as weekly and 3 as on demand. Reordering the texts means changing both.
    m_cadence = Segments({CadenceSegments[0], CadenceSegments[1], CadenceSegments[2], CadenceSegments[3]});
    Children().Add(m_cadence);
    m_time = std::make_shared<TextBox>();
    m_time->SetText("02:00");
    m_time->SetBounds(Gfx::Rect::FromXYWH(0, 0, 0, 34));
    Children().Add(m_time);
    label("Approvals \u2014 chosen now, because nobody will be watching");
    m_approvals = Segments({ApprovalSegments[0], ApprovalSegments[1]});
    Children().Add(m_approvals);
    caption(ApprovalsCaption);
    label("If a window is missed");
    m_missed = DerivedSegment("Skip");
    Children().Add(m_missed);
    caption(MissedCaption);
    label("If the last run is still going");
    m_overlap = DerivedSegment("Skip");
    Children().Add(m_overlap);
    caption(OverlapCaption);

    m_cadence->SelectionChanged.Add([this](int32_t) { ApplyCadence(); });
    SetBounds(Gfx::Rect::FromXYWH(0, 0, 0, EditorHeight));
    // Brings the time box in line with the initial cadence, before any selection change has been
    // raised.
    ApplyCadence();
}

std::shared_ptr<SegmentedControl> ChatScheduleEditor::DerivedSegment(std::string text) {
    auto control = std::make_shared<SegmentedControl>();
    // The item is copied first and the text moved only afterwards; the other way round the item
    // would be made from a moved-from string.
    control->Items().push_back(text);
    control->DashedSegments().insert(std::move(text));
    control->SetBounds(Gfx::Rect::FromXYWH(0, 0, 0, 34));
    return control;
}

// Gives all segments the width of the widest text plus 30. With four items, the widest measuring
// 50, that is (50 + 30) * 4 = 320.
float ChatScheduleEditor::SegmentWidth(const SegmentedControl& control, const ThemeData& theme) {
    if (control.Items().empty()) return 0;
    const auto font = theme.Typography.Font(control.FontSize());
    float widest = 0;
    for (const auto& item : control.Items())
        widest = std::max(widest, font.MeasureText(item));
    return (widest + 30) * static_cast<float>(control.Items().size());
}

// Pads both parts to two digits, so 7:05 becomes "07:05", a form ParseClock reads back.
std::string ChatScheduleEditor::TimeText(vt::TimeOnly time) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", time.Hour(), time.Minute());
    return text;
}

void ChatScheduleEditor::ShowAgents(vt::ReadOnlyList<ChatScheduleAgentOption> options) {
    m_agents = std::move(options);
    Fill(*m_agent, m_agents);
}

void ChatScheduleEditor::ShowProjects(vt::ReadOnlyList<ChatScheduleProjectOption> options) {
    m_projects = std::move(options);
    Fill(*m_project, m_projects);
}

void ChatScheduleEditor::ShowRunners(vt::ReadOnlyList<ChatAgentRunnerOption> options) {
    m_runners = std::move(options);
    Fill(*m_runner, m_runners);
}

bool ChatScheduleEditor::SelectAgent(const std::string& agentId) {
    for (size_t i = 0; i < m_agents.size(); ++i)
        if (m_agents[i].Id == agentId) {
            m_agent->SetSelectedIndex(static_cast<int32_t>(i));
            return true;
        }
    return false;
}

// Loads existing values into the form. The project and runner are looked up in the lists given to
// ShowProjects and ShowRunners, so those calls come first. Agent, name and prompt are not touched
// here.
void ChatScheduleEditor::Show(ScheduleCadence cadence, vt::TimeOnly time, ChatInteractionMode mode,
                              const std::optional<std::string>& projectId,
                              const std::optional<std::string>& runnerId) {
    switch (cadence) {
    case ScheduleCadence::Interval:
        m_cadence->SetSelectedIndex(0);
        break;
    case ScheduleCadence::Weekly:
        m_cadence->SetSelectedIndex(2);
        break;
    case ScheduleCadence::OnDemand:
        m_cadence->SetSelectedIndex(3);
        break;
    default:
        m_cadence->SetSelectedIndex(1);
        break;
    }
    m_time->SetText(TimeText(time));
    m_approvals->SetSelectedIndex(mode == ChatInteractionMode::Auto ? 0 : 1);
    SelectById(*m_project, m_projects, projectId);
    SelectById(*m_runner, m_runners, runnerId);
    ApplyCadence();
}

std::optional<std::string> ChatScheduleEditor::SelectedAgentId() const {
    const auto* option = At(*m_agent, m_agents);
    return option ? std::optional<std::string>(option->Id) : std::nullopt;
}

std::optional<std::string> ChatScheduleEditor::SelectedProjectId() const {
    const auto* option = At(*m_project, m_projects);
    // The option's id is itself optional, so an entry without a project and no selection at all
    // both come back as none.
    return option ? option->Id : std::nullopt;
}

std::optional<std::string> ChatScheduleEditor::SelectedRunnerId() const {
    const auto* option = At(*m_runner, m_runners);
    return option ? std::optional<std::string>(option->Id) : std::nullopt;
}

ScheduleCadence ChatScheduleEditor::SelectedCadence() const {
    switch (m_cadence->SelectedIndex()) {
    case 1:
        return ScheduleCadence::Daily;
    case 2:
        return ScheduleCadence::Weekly;
    case 3:
        return ScheduleCadence::OnDemand;
    // No selection (-1) also ends here and counts as an interval.
    default:
        return ScheduleCadence::Interval;
    }
}

ChatInteractionMode ChatScheduleEditor::SelectedMode() const {
    // Only the first segment gives Auto; the second, or no selection, gives Plan.
    return m_approvals->SelectedIndex() == 0 ? ChatInteractionMode::Auto : ChatInteractionMode::Plan;
}

std::optional<vt::TimeOnly> ChatScheduleEditor::TypedTime() const {
    std::string text = m_time->Text();
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return std::nullopt;
    // Trims spaces only, not tabs. For " 7:05 " first is 1 and the last non-space is 4, so 4
    // characters are kept. The all-blank case has returned above, so the backward search finds
    // something.
    text = text.substr(first, text.find_last_not_of(' ') - first + 1);
    return ParseClock(text);
}

vt::TimeOnly ChatScheduleEditor::SelectedTime() const {
    // Falls back to 02:00, the text the box starts with, so a cadence that needs no time still
    // yields a value. A caller that must tell bad input from a real 02:00 has to ask TypedTime.
    return TypedTime().value_or(vt::TimeOnly(2, 0));
}

bool ChatScheduleEditor::UsesTime() const {
    const auto cadence = SelectedCadence();
    return cadence == ScheduleCadence::Daily || cadence == ScheduleCadence::Weekly;
}

void ChatScheduleEditor::SetErrorText(std::string value) {
    m_error->SetText(std::move(value));
    RequestFrame();
}

void ChatScheduleEditor::ApplyCadence() {
    m_time->SetIsEnabled(UsesTime());
}

// Stacks fixed rows from the top: a label is 16 high, its control starts 4 below it, and the next
// group follows 14 after the last. The offsets are absolute, so a change in one row's height means
// moving all later rows and EditorHeight. Colours are set again on each pass, so they follow the
// current theme.
void ChatScheduleEditor::Layout() {
    const auto& theme = Theme();
    for (const auto& label : m_fieldLabels)
        label->SetColor(theme.Colors.TextMuted);
    for (const auto& caption : m_captions)
        caption->SetColor(theme.Colors.TextDisabled);
    m_error->SetColor(theme.Colors.StatusFail);

    const auto b = Bounds();
    SelfSize(Gfx::Rect::FromLTRB(b.Left, b.Top, b.Right, b.Top + EditorHeight));
    const float L = b.Left, T = b.Top, R = b.Right, W = b.Width();
    // Two equal columns with a gap of 16: a width of 416 gives columns of 200, the right one
    // starting at L + 216.
    const float colW = (W - 16) / 2;
    const float rightL = L + colW + 16;
    auto left = [&](UiElement& e, float top, float bottom) {
        Placement::Show(e, Gfx::Rect::FromLTRB(L, T + top, L + colW, T + bottom));
    };
    auto right = [&](UiElement& e, float top, float bottom) {
        Placement::Show(e, Gfx::Rect::FromLTRB(rightL, T + top, R, T + bottom));
    };
    auto full = [&](UiElement& e, float top, float bottom) {
        Placement::Show(e, Gfx::Rect::FromLTRB(L, T + top, R, T + bottom));
    };
    auto segments = [&](SegmentedControl& c, float x, float top, float max) {
        // Segments take their natural width up to the room given. In a very narrow form that room
        // can be negative, and the inner max turns it into zero width instead of an inverted
        // rectangle.
        const float width = std::min(SegmentWidth(c, theme), std::max(0.0f, max));
        Placement::Show(c, Gfx::Rect::FromLTRB(x, T + top, x + width, T + top + 34));
    };
    // Children in their order: labels first of each pair.
    left(*m_fieldLabels[0], 0, 16);
    right(*m_fieldLabels[1], 0, 16);
    left(*m_agent, 20, 54);
    right(*m_name, 20, 54);
    full(*m_fieldLabels[2], 68, 84);
    full(*m_prompt, 88, 152);
    full(*m_error, 154, 168);
    left(*m_fieldLabels[3], 182, 198);
    right(*m_fieldLabels[4], 182, 198);
    left(*m_project, 202, 236);
    right(*m_runner, 202, 236);
    full(*m_fieldLabels[5], 250, 266);
    // Leaves 86 for the time box at the right edge and a gap of 10 before it.
    segments(*m_cadence, L, 270, W - 86 - 10);
    Placement::Show(*m_time, Gfx::Rect::FromLTRB(R - 86, T + 270, R, T + 304));
    full(*m_fieldLabels[6], 318, 334);
    segments(*m_approvals, L, 338, W);
    full(*m_captions[0], 378, 440);
    left(*m_fieldLabels[7], 454, 470);
    right(*m_fieldLabels[8], 454, 470);
    segments(*m_missed, L, 474, colW);
    segments(*m_overlap, rightL, 474, colW);
    left(*m_captions[1], 514, 560);
    right(*m_captions[2], 514, 560);
    UiElement::Layout();
}

} // namespace Vantrel::Chat::Presentation
