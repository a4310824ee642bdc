/*
 * Builds the home page, keeps its controls in step with the data put into its public fields, and
 * places every part by hand. The caller fills the row fields and calls RebuildContent, which
 * remakes the lists and then decides through SetOnPage which parts are children of the page at
 * all. Layout works from top to bottom, each step handing the next the height it reached, and
 * hides or drops what does not fit above the footer. User actions leave as events carrying ids or
 * text; the page itself starts no work.
 */
#include "Chat/Workspace/Presentation/ChatHomePage.h"

#include "Chat/Workspace/Presentation/ElementPlacement.h"

#include "Gfx/Canvas.h"
#include "Toolkit/Controls/FocusRing.h"
#include "Toolkit/Controls/IconRenderer.h"
#include "Toolkit/Core/LabelOf.h"
#include "Toolkit/Core/Theme.h"
#include "Toolkit/Core/UiScene.h"

#include "vt/text.h"

#include <algorithm>
#include <initializer_list>

namespace Vantrel::Chat::Presentation {

using Placement::Hide;
using Placement::Show;

namespace {

constexpr float Gap = 10;
// One chip row and the gap below it: 34 + 10.
constexpr float RowStep = 44;
constexpr float ChipHeight = 34;
constexpr float SmallHeight = 28;

// The handler holds only a reference to the event, so the event has to outlive the link. The page
// passes its own events to links it owns.
std::shared_ptr<KeyLink> Link(std::string text, float size, vt::Event<>& raised) {
    auto link = std::make_shared<KeyLink>(std::move(text));
    link->SetFontSize(size);
    link->Clicked.Add([&raised] { raised.Raise(); });
    return link;
}

template <class Kind = Button> void StyleScope(Kind& button, IconGlyph glyph, bool chevron) {
    button.SetVariant(ButtonVariant::Secondary);
    button.SetFontSize(11.5f);
    button.SetGlyph(glyph);
    button.SetGlyphSize(14);
    button.SetCornerRadius(6);
    if (chevron) button.SetTrailingGlyph(IconGlyph::ChevronDown);
}

std::shared_ptr<Button> ScopeButton(std::string text, IconGlyph glyph, bool chevron = true) {
    auto button = std::make_shared<Button>(std::move(text));
    StyleScope(*button, glyph, chevron);
    return button;
}

std::shared_ptr<StackPanel> ListStack(float spacing) {
    auto stack = std::make_shared<StackPanel>();
    stack->SetOrientation(Orientation::Vertical);
    stack->SetSpacing(spacing);
    stack->SetStretchCross(true);
    stack->SetAutoSize(true);
    return stack;
}

// The height a vertical stack of fixed-height rows asks for.
float StackHeight(const StackPanel& stack, float rowHeight) {
    const auto count = static_cast<float>(stack.Children().size());
    // Three rows of 40 with a spacing of 10 ask for 3 * 40 + 2 * 10 = 140. The empty case is apart
    // because the formula would give minus one spacing.
    return count == 0 ? 0 : count * rowHeight + (count - 1) * stack.Spacing();
}

// Places a stack and keeps only the rows that fit wholly inside its height: a row that would pass the
// bottom is hidden rather than drawn over what lies below.
void PlaceStack(StackPanel& stack, const Gfx::Rect& rect, float rowHeight) {
    Show(stack, rect);
    float bottom = rect.Top;
    // In a height of 100, rows of 40 with a spacing of 10 end at 40, 90 and 140, so the third is
    // hidden. The ends only grow, so what is hidden is a run at the tail. The half pixel keeps
    // rounding from dropping a row that fits exactly.
    for (const auto& row : stack.Children()) {
        bottom += rowHeight;
        row->SetIsVisible(bottom <= rect.Bottom + 0.5f);
        bottom += stack.Spacing();
    }
}

// An id that is not among the options gives the same text as no id at all.
std::string NameOf(const std::vector<ChatHomePage::ScopeOption>& options, const std::optional<std::string>& id,
                   std::string_view none) {
    if (id)
        for (const auto& [optionId, name] : options)
            if (optionId == *id) return name;
    return std::string(none);
}

} // namespace

// --- list rows ------------------------------------------------------------------------------------------

HomeListRow::HomeListRow(std::string title, std::string detail, IconGlyph glyph)
    : m_title(LabelOf(TextRole::Lead, std::move(title))),
      m_detail(LabelOf(TextRole::Meta, std::move(detail))), m_glyph(glyph) {
    SetCornerRadius(6);
    SetIsFocusable(true);
    // The row brings its own height; its width comes from the stack, which stretches its rows
    // across.
    SetBounds(Gfx::Rect::FromXYWH(0, 0, 0, Height));
    // The labels stay out of hit testing, so that the pointer reaches the row and a click on the
    // text is a click on the row.
    m_title->SetIsHitTestVisible(false);
    m_detail->SetIsHitTestVisible(false);
    Children().Add(m_title);
    Children().Add(m_detail);
}

// The detail is measured first and pinned to the right edge, and the title gets what is left. In a
// row from 0 to 300 with a detail text 60 wide, the detail starts at 300 - 10 - 64 = 226; beside a
// glyph the title then runs from 32 for 184 pixels. The title's width stops at zero when the
// detail takes the whole row.
void HomeListRow::Layout() {
    const auto b = Bounds();
    const float detailWidth = Theme().Typography.Font(11.5f).MeasureText(m_detail->Text()) + 4;
    const float detailLeft = b.Right - 10 - detailWidth;
    Show(*m_detail, Gfx::Rect::FromXYWH(detailLeft, b.Top + 7, detailWidth, 16));
    const float titleLeft = b.Left + (m_glyph == IconGlyph::None ? 10 : 32);
    Show(*m_title, Gfx::Rect::FromXYWH(titleLeft, b.Top + 6, std::max(0.0f, detailLeft - 10 - titleLeft), 18));
    Panel::Layout();
}

void HomeListRow::OnDraw(Gfx::Canvas& canvas) {
    Panel::OnDraw(canvas);
    const auto b = Bounds();
    if (m_glyph != IconGlyph::None)
        IconRenderer::Draw(canvas, m_glyph, Gfx::Rect::FromXYWH(b.Left + 10, b.CenterY() - 7, 14, 14),
                           Theme().Colors.TextMuted, 1.6f);
    FocusRing::Draw(canvas, *this, b, 6);
}

void HomeListRow::OnPointerUp(const PointerEvent& e) {
    Panel::OnPointerUp(e);
    // Only a release inside the row counts, so dragging off the row before letting go cancels the
    // click.
    if (HitTest({e.X, e.Y})) Clicked.Raise();
}

bool HomeListRow::OnKeyDown(const KeyEvent& e) {
    // Enter and Space activate the row as a click does, but not together with the shortcut
    // modifier; such keys go on to the base class.
    if ((e.Key != Key::Enter && e.Key != Key::Space) || e.IsShortcut()) return Panel::OnKeyDown(e);
    Clicked.Raise();
    return true;
}

Gfx::Color HomeListRow::ResolveBackground(const ColorTokens& colors) const {
    const bool hovered = IsHovered() || m_title->IsHovered() || m_detail->IsHovered();
    return hovered ? colors.ControlDisabled : Gfx::Colors::Transparent;
}

// --- away rows ------------------------------------------------------------------------------------------

HomeAwayRow::HomeAwayRow(ChatHomeAwayRun run)
    : m_run(std::move(run)), m_verb(LabelOf(TextRole::Lead, m_run.Verb)),
      m_meta(LabelOf(TextRole::Meta, m_run.AgentName)), m_stop(ScopeButton("Stop", IconGlyph::None, false)) {
    // The labels above are built from m_run after the argument was moved into it, so m_run must
    // stay declared ahead of them in the class.
    SetCornerRadius(8);
    SetBounds(Gfx::Rect::FromXYWH(0, 0, 0, Height));
    if (!m_run.Detail.empty()) m_meta->SetText(m_run.AgentName + " \u00B7 " + m_run.Detail);
    m_stop->SetTooltip("Stop this run");
    m_stop->Clicked.Add([this] { StopRequested.Raise(); });
    Children().Add(m_verb);
    Children().Add(m_meta);
    // The stop button is a child only of a running row; for an ended run it exists but is neither
    // laid out nor drawn. The row copies its run and does not change by itself: a run that ends
    // needs a new row.
    if (m_run.Running) Children().Add(m_stop);
}

void HomeAwayRow::Layout() {
    const auto b = Bounds();
    const auto& typography = Theme().Typography;
    // The right limit moves left as parts take their space. In a running row from 0 to 400 with a
    // stop button 60 wide, it goes from 390 to 320; a verb measuring 50 gets 54 pixels from 26,
    // and the meta text fills 90 to 320. When space is short the meta text shrinks to nothing
    // before the verb is cut.
    float right = b.Right - 10;
    if (m_run.Running) {
        const float stopWidth = m_stop->MeasuredWidth();
        Show(*m_stop, Gfx::Rect::FromXYWH(right - stopWidth, b.CenterY() - 13, stopWidth, 26));
        right -= stopWidth + 10;
    }
    const float left = b.Left + 26;
    const float verbWidth = std::min(typography.Font(12.5f).MeasureText(m_verb->Text()) + 4, std::max(0.0f, right - left));
    Show(*m_verb, Gfx::Rect::FromXYWH(left, b.CenterY() - 9, verbWidth, 18));
    const float metaLeft = left + verbWidth + 10;
    Show(*m_meta, Gfx::Rect::FromXYWH(metaLeft, b.CenterY() - 8, std::max(0.0f, right - metaLeft), 16));
    Panel::Layout();
}

void HomeAwayRow::OnDraw(Gfx::Canvas& canvas) {
    Panel::OnDraw(canvas);
    const auto& colors = Theme().Colors;
    // Running is tested before failed. A run that is neither takes the pass colour.
    const auto color = m_run.Running ? colors.AccentText : m_run.Failed ? colors.StatusFail : colors.StatusPassText;
    canvas.DrawCircle(Bounds().Left + 12, Bounds().CenterY(), 3.5f, Gfx::Paint(color));
}

Gfx::Color HomeAwayRow::ResolveBackground(const ColorTokens& colors) const { return colors.Surface; }

// --- the page -------------------------------------------------------------------------------------------

ChatHomePage::ChatHomePage()
    : m_title(std::make_shared<Label>("Home")), m_runnerLabel(LabelOf(TextRole::Meta, "No runner")),
      m_setUpLink(Link("Set one up", 11.5f, SetUpRunnerRequested)),
      m_projectScope(ScopeButton("No project", IconGlyph::Folder)),
      m_agentScope(ScopeButton("No agent", IconGlyph::Agent)),
      m_modelChip(ScopeButton("no models yet", IconGlyph::None)),
      m_dictate(std::make_shared<HoldButton>("Dictate")),
      m_attach(ScopeButton("Add", IconGlyph::AttachFile, false)),
      m_linkFolders(ScopeButton("Link folders", IconGlyph::Folder, false)),
      m_composer(std::make_shared<TextArea>()), m_send(std::make_shared<Button>()),
      m_awayHeader(LabelOf(TextRole::SectionLabel, "SINCE YOU WERE AWAY")),
      m_awayCaption(LabelOf(TextRole::Detail, "", &ColorTokens::TextDisabled)),
      m_allRunsLink(Link("All runs", 11.5f, AllRunsRequested)), m_awayList(ListStack(10)),
      m_pickUpHeader(LabelOf(TextRole::SectionLabel, "PICK UP")),
      m_allChatsLink(Link("All chats", 11.5f, AllChatsRequested)), m_pickUpList(ListStack(0)),
      m_projectsHeader(LabelOf(TextRole::SectionLabel, "PROJECTS")),
      m_manageLink(Link("Manage", 11.5f, ManageProjectsRequested)), m_projectsList(ListStack(0)),
      m_agentsHeader(LabelOf(TextRole::SectionLabel, "AGENTS")),
      m_libraryLink(Link("Library", 11.5f, AgentsLibraryRequested)), m_chipsPanel(std::make_shared<Panel>()),
      m_newAgent(ScopeButton("New", IconGlyph::Plus, false)), m_moreAgents(Link("", 11.5f, AgentsLibraryRequested)),
      m_composerHint(LabelOf(
          TextRole::Hint, "Ask anything \u2014 replies render as markdown, and every tool an agent uses is "
                          "narrated in the transcript.")),
      m_emptyHint(LabelOf(TextRole::Hint,
                          "Chats save themselves; projects, agents and runs appear here once they exist.")),
      m_probeLink(Link("probe", 11, ProbeRequested)), m_settingsLink(Link("settings", 11, SettingsRequested)),
      m_modeLink(std::make_shared<HyperlinkButton>("mode: manual")),
      m_probeText(LabelOf(TextRole::Small, "", &ColorTokens::TextDisabled)) {
    m_title->SetFontSize(20);
    m_title->SetBold(true);

    // Both scope chips start disabled, as there is nothing to choose yet; ShowScopeOptions enables
    // each once its list has entries.
    m_projectScope->SetIsEnabled(false);
    m_projectScope->SetTooltip("No projects yet \u2014 create one from Projects.");
    // The options are read at the click, not here, so the menu shows the list of the latest
    // ShowScopeOptions.
    m_projectScope->Clicked.Add([this] {
        OpenScopeMenu(*m_projectScope, m_projectOptions, "No project",
                      [this](std::optional<std::string> id) { ScopeToProject(std::move(id)); });
    });
    m_agentScope->SetIsEnabled(false);
    m_agentScope->SetTooltip("No agents yet \u2014 create one from the chips below.");
    m_agentScope->Clicked.Add([this] {
        OpenScopeMenu(*m_agentScope, m_agentOptions, "No agent",
                      [this](std::optional<std::string> id) { ScopeToAgent(std::move(id)); });
    });
    m_modelChip->SetTooltip("The models this account serves.");
    m_modelChip->Clicked.Add([this] {
        // The names are asked for anew at each opening, and ModelOptions may be unset, which gives
        // an empty list. The local vector may die when the handler returns because the menu items
        // hold copies of their ids. The chip's width follows its text, hence the Layout after a
        // choice.
        std::vector<ScopeOption> models;
        if (ModelOptions)
            for (auto& name : ModelOptions())
                models.emplace_back(name, name);
        OpenScopeMenu(*m_modelChip, models, std::nullopt, [this](std::optional<std::string> name) {
            if (!name) return;
            m_modelChip->SetText(*name);
            Layout();
        });
    });

    StyleScope<HoldButton>(*m_dictate, IconGlyph::Mic, false);
    m_dictate->SetTooltip("Hold to talk; let go to transcribe");
    m_dictate->Pressed.Add([this] {
        // A new hold drops the notice of the previous one, which would otherwise come back as the
        // composer's placeholder after this one.
        m_dictationNotice.reset();
        DictationPressed.Raise();
    });
    m_dictate->Released.Add([this] { DictationReleased.Raise(); });
    m_attach->Clicked.Add([this] { AttachRequested.Raise(); });
    m_linkFolders->Clicked.Add([this] { LinkFoldersRequested.Raise(); });
    m_newAgent->Clicked.Add([this] { NewAgentRequested.Raise(); });

    m_composer->SetPlaceholder("Ask anything\u2026");
    m_composer->SetFontSize(13);
    m_composer->SetWordWrap(true);
    // The send key sends, as in a chat's own composer; the other Enter is the text area's line break.
    m_composer->SetKeyFilter([this](const KeyEvent& e) { return ComposerKey(e); });
    m_send->SetVariant(ButtonVariant::Primary);
    m_send->SetGlyph(IconGlyph::Send);
    m_send->SetFontSize(13);
    m_send->SetTooltip("Ask");
    m_send->Clicked.Add([this] { Send(); });

    m_modeLink->SetFontSize(11);

    // The page's order, which is also the order Tab takes through it.
    m_order = {m_title,         m_runnerLabel,  m_setUpLink,    m_projectScope,   m_agentScope,   m_modelChip,
               m_dictate,       m_attach,       m_linkFolders,  m_composer,       m_send,         m_awayHeader,
               m_awayCaption,   m_allRunsLink,  m_awayList,     m_pickUpHeader,   m_allChatsLink, m_pickUpList,
               m_projectsHeader, m_manageLink,  m_projectsList, m_agentsHeader,   m_libraryLink,  m_chipsPanel,
               m_moreAgents,    m_newAgent,     m_composerHint, m_emptyHint,    m_probeLink,      m_settingsLink, m_modeLink,
               m_probeText};
    // The parts present whatever the data is, in the same relative order as m_order; SetOnPage
    // relies on that order to find its positions. The remaining parts join when their condition
    // holds, and the two calls below settle that for the empty page.
    for (const std::shared_ptr<UiElement>& element : std::initializer_list<std::shared_ptr<UiElement>>{
             m_title, m_runnerLabel, m_projectScope, m_agentScope, m_modelChip, m_dictate, m_attach, m_composer,
             m_send, m_composerHint, m_emptyHint, m_probeLink, m_settingsLink, m_modeLink, m_probeText})
        Children().Add(element);
    ApplyRunner();
    ApplyContentChrome();
}

// Adds or removes a part while keeping the children in m_order. The insert position is the number
// of parts ahead of it in m_order that are on the page now: with the title and the runner label
// present, m_setUpLink goes in at 2. A new part has to be entered in m_order too, or it would land
// behind all the ordered ones.
void ChatHomePage::SetOnPage(const std::shared_ptr<UiElement>& element, bool on) {
    if (IsOnPage(*element) == on) return;
    if (!on) {
        Children().Remove(element);
        return;
    }
    int32_t index = 0;
    for (const auto& candidate : m_order) {
        if (candidate == element) break;
        if (IsOnPage(*candidate)) ++index;
    }
    Children().Insert(index, element);
}

// The away runs are judged by their header being on the page, the other lists by their own
// children. BuildAwayRuns therefore has to run before the answer is right for new runs. The lists
// keep their rows while off the page, so asking does not depend on what is shown.
bool ChatHomePage::HasContent() const {
    return IsOnPage(*m_awayHeader) || !m_pickUpList->Children().empty() || !m_projectsList->Children().empty() ||
           !m_chipsPanel->Children().empty();
}

// Replaces the options without touching the selection or the chip texts. A caller has to scope
// again afterwards for the chips to name the selection from the new lists.
void ChatHomePage::ShowScopeOptions(std::vector<ScopeOption> projects, std::vector<ScopeOption> agents) {
    m_projectOptions = std::move(projects);
    m_agentOptions = std::move(agents);
    m_projectScope->SetIsEnabled(!m_projectOptions.empty());
    m_agentScope->SetIsEnabled(!m_agentOptions.empty());
}

void ChatHomePage::ScopeToProject(std::optional<std::string> id) {
    // The id is kept even when the options do not hold it; the chip then reads "No project" until
    // a call with a list that does.
    m_selectedProjectId = std::move(id);
    m_projectScope->SetText(NameOf(m_projectOptions, m_selectedProjectId, "No project"));
    Layout();
    ApplyContentChrome();
}

void ChatHomePage::ScopeToAgent(std::optional<std::string> id) {
    m_selectedAgentId = std::move(id);
    m_agentScope->SetText(NameOf(m_agentOptions, m_selectedAgentId, "No agent"));
}

// BuildAgentChips already applies the chrome, but at that point the away header still reflects the
// earlier runs. The last call, after BuildAwayRuns, decides by the complete new data.
void ChatHomePage::RebuildContent() {
    BuildPickUp();
    BuildProjects();
    BuildAgentChips();
    BuildAwayRuns();
    ApplyContentChrome();
}

void ChatHomePage::BuildPickUp() {
    m_pickUpList->Children().Clear();
    for (const auto& item : PickUpRows) {
        auto row = std::make_shared<HomeListRow>(item.Title, item.Detail);
        // The id is copied into the handler, as item refers to an element of PickUpRows, which is
        // replaced with the next data while the row may still be there.
        row->Clicked.Add([this, id = item.Id] { SessionRequested.Raise(id); });
        m_pickUpList->Children().Add(row);
    }
}

void ChatHomePage::BuildProjects() {
    m_projectsList->Children().Clear();
    for (const auto& item : ProjectRows) {
        auto row = std::make_shared<HomeListRow>(item.Name, item.Detail, IconGlyph::Folder);
        row->Clicked.Add([this, id = item.Id] { ProjectRequested.Raise(id); });
        m_projectsList->Children().Add(row);
    }
}

void ChatHomePage::BuildAgentChips() {
    m_chipsPanel->Children().Clear();
    for (const auto& item : AgentChips) {
        auto chip = std::make_shared<Button>(item.Name);
        chip->SetVariant(ButtonVariant::Secondary);
        chip->SetFontSize(11.5f);
        chip->SetGlyph(IconGlyph::Agent);
        chip->Clicked.Add([this, id = item.Id] {
            // The scope changes before the event goes out, so a handler that reads the selected
            // agent already finds this one.
            ScopeToAgent(id);
            AgentChipSelected.Raise(id);
        });
        m_chipsPanel->Children().Add(chip);
    }
    ApplyContentChrome();
}

void ChatHomePage::BuildAwayRuns() {
    m_awayList->Children().Clear();
    for (const auto& run : AwayRuns) {
        auto row = std::make_shared<HomeAwayRow>(run);
        row->StopRequested.Add([this, id = run.Id] { StopRequested.Raise(id); });
        m_awayList->Children().Add(row);
    }
    m_awayCaption->SetText(AwaySummary);
    // The header, caption, link and list come and go together. Without runs the summary is still
    // set but its label is off the page.
    const bool any = !AwayRuns.empty();
    for (const std::shared_ptr<UiElement>& element :
         std::initializer_list<std::shared_ptr<UiElement>>{m_awayHeader, m_awayCaption, m_allRunsLink, m_awayList})
        SetOnPage(element, any);
}

void ChatHomePage::ShowAttachments(int32_t count) {
    m_attach->SetText(count == 0 ? std::string("Add") : "Add \u00B7 " + std::to_string(count));
    // The label's width decides how the tools are spread over their lines: "Add" becomes "Add · 2"
    // for two attachments, and everything after it may move.
    Layout();
}

// With no runner up, the text depends on the number listed: none gives "No runner", one "1 runner
// · not up", three "3 runners · none up". The set-up link is offered only in the first case, since
// a listed runner needs starting, not setting up.
void ChatHomePage::ApplyRunner() {
    std::string text = "No runner";
    if (RunnerOnline && !RunnerName.empty())
        text = RunnerName;
    else if (!RunnerOnline && RunnersListed == 1)
        text = "1 runner \u00B7 not up";
    else if (!RunnerOnline && RunnersListed > 1)
        text = std::to_string(RunnersListed) + " runners \u00B7 none up";
    m_runnerLabel->SetText(text);
    SetOnPage(m_setUpLink, !RunnerOnline && RunnersListed <= 0);
}

// The hints and the lists exclude each other: any content swaps the former for all of the latter,
// even for a list that is itself empty. The link-folders button depends on the project selection
// alone. This only changes which parts are children; their places come from Layout.
void ChatHomePage::ApplyContentChrome() {
    const bool content = HasContent();
    SetOnPage(m_composerHint, !content);
    SetOnPage(m_emptyHint, !content);
    SetOnPage(m_linkFolders, m_selectedProjectId.has_value());
    for (const std::shared_ptr<UiElement>& element : std::initializer_list<std::shared_ptr<UiElement>>{
             m_pickUpHeader, m_projectsHeader, m_agentsHeader, m_allChatsLink, m_manageLink, m_libraryLink,
             m_pickUpList, m_projectsList, m_chipsPanel, m_moreAgents, m_newAgent})
        SetOnPage(element, content);
}

bool ChatHomePage::ComposerKey(const KeyEvent& e) {
    // False hands the key back to the text area. Shift+Enter is left to it whatever the setting.
    if (e.Key != Key::Enter || e.Shift()) return false;
    // With m_sendKey at "cmdEnter" the shortcut modifier is required, so plain Enter gives false
    // against true and breaks the line. With any other value the modifier must be absent, and
    // plain Enter sends.
    if (e.IsShortcut() != (m_sendKey == "cmdEnter")) return false;
    Send();
    return true;
}

void ChatHomePage::Send() {
    // Text of blanks alone is not sent and stays in the composer. The trimmed copy is taken before
    // the composer is emptied, so the event still carries it.
    const std::string text = vt::text::Trim(m_composer->Text());
    if (text.empty()) return;
    // Emptied first: a handler that cannot take the question puts it back.
    m_composer->SetText("");
    Submitted.Raise(text);
}

// The notice is shown as the composer's placeholder, and the listening and transcribing texts go
// before it there. Setting the state back to 0 is what lets it appear.
void ChatHomePage::ShowDictationNotice(const std::string& text) {
    m_dictationNotice = text;
    m_dictationState = 0;
    Layout();
}

void ChatHomePage::AcceptDictation(const std::string& text, bool sendNow) {
    m_dictationState = 0;
    m_dictationNotice.reset();
    const std::string current = m_composer->Text();
    // The text goes to the end of what is there, with one blank between unless a blank or line
    // break already ends it: "Hello" and "world" make "Hello world", and so do "Hello " and
    // "world".
    const bool direct = current.empty() || current.back() == ' ' || current.back() == '\n';
    m_composer->SetText(direct ? current + text : current + " " + text);
    if (sendNow)
        Send();
    else
        Layout();
}

// Makes one item per option, led by a "none" item when noneEntry is given; that item picks
// nullopt, the others their id. Each handler owns a copy of pick and of its id, so the menu may
// outlive both arguments.
std::vector<std::shared_ptr<MenuItem>> ChatHomePage::ScopeMenu(const std::vector<ScopeOption>& options,
                                                               const std::optional<std::string>& noneEntry,
                                                               std::function<void(std::optional<std::string>)> pick) {
    std::vector<std::shared_ptr<MenuItem>> items;
    if (noneEntry) {
        auto none = std::make_shared<MenuItem>(*noneEntry);
        none->Clicked.Add([pick] { pick(std::nullopt); });
        items.push_back(none);
    }
    for (const auto& option : options) {
        auto item = std::make_shared<MenuItem>(option.second);
        item->Clicked.Add([pick, id = option.first] { pick(id); });
        items.push_back(item);
    }
    return items;
}

void ChatHomePage::OpenScopeMenu(const Button& button, const std::vector<ScopeOption>& options,
                                 const std::optional<std::string>& noneEntry,
                                 std::function<void(std::optional<std::string>)> pick) {
    // A button that is not in a scene has nowhere to open a menu, and the call then does nothing.
    auto scene = button.Scene();
    if (!scene) return;
    const auto& b = button.Bounds();
    scene->OpenContextMenu(vt::ReadOnlyList<std::shared_ptr<MenuItem>>(ScopeMenu(options, noneEntry, std::move(pick))),
                           Gfx::Point{b.Left, b.Bottom + 4});
}

// --- layout ---------------------------------------------------------------------------------------------

float ChatHomePage::LayoutRunnerLine(float left, float right, float top) {
    // Puts the runner label and its link at the right of the title, or on a line below when they
    // would meet it. With left 0, a title ending at 72, a label of 100 and a link of 70, a right
    // edge of 300 gives x = 130 and they stay beside it; at 200, x would be 30 and they drop to
    // the second line. The margin of 8 is where OnDraw puts the dot.
    const auto& typography = Theme().Typography;
    const auto font = typography.Font(11.5f);
    const bool linkShown = IsOnPage(*m_setUpLink);
    const float linkWidth = linkShown ? font.MeasureText(m_setUpLink->Text()) + 8 : 0;
    const float runWidth = font.MeasureText(m_runnerLabel->Text()) + 6;
    float x = right - linkWidth - runWidth;
    float y = top + 26;
    bool fits = true;
    const float titleEnd = left + typography.BoldFont(20).MeasureText(m_title->Text()) + 12;
    if (titleEnd > x - 8) {
        y = top + 50;
        fits = right - left >= runWidth + 8 + linkWidth;
        x = fits ? left + 8 : left;
    }
    if (fits) {
        Show(*m_runnerLabel, Gfx::Rect::FromXYWH(x, y, runWidth, 18));
        if (linkShown) Show(*m_setUpLink, Gfx::Rect::FromXYWH(x + runWidth, y, linkWidth, 18));
    } else {
        Hide(*m_runnerLabel);
        // Too narrow for both even on its own line: the label gives way and the link, being the
        // part that can be clicked, starts at the left edge.
        if (linkShown) Show(*m_setUpLink, Gfx::Rect::FromXYWH(left, y, linkWidth, 18));
    }
    return y;
}

float ChatHomePage::LayoutToolsAndComposer(float x, float width, float top, float bottom) {
    // 54 is the gap of 10 and the 44 of the send button, which stands to the right of the
    // composer. Layout works out the same width for the hints, so the two must change together.
    const float composerWidth = std::max(0.0f, width - 54);
    const float composerRight = x + composerWidth;

    // The scope row: a chip after the first that would pass the column wraps onto the next row.
    float cx = x;
    float y = top;
    bool first = true;
    for (const auto& chip : {m_projectScope, m_agentScope, m_modelChip}) {
        const float w = std::min(chip->MeasuredWidth(), width);
        // In a width of 300, chips of 120, 110 and 130 start at 0 and 130; the third would run
        // from 250 to 380 and opens the next row. As no chip is made wider than the column, the
        // first one on a row fits.
        if (!first && cx + w > x + width + 0.5f) {
            y += RowStep;
            cx = x;
        }
        Show(*chip, Gfx::Rect::FromXYWH(cx, y, w, ChipHeight));
        cx += w + Gap;
        first = false;
    }

    // Set before the tools are measured below, since the button's width follows its text. The
    // button stays enabled while listening, because its release is what ends the recording, and is
    // disabled only while transcribing.
    m_dictate->SetText(m_dictationState == 1 ? "Listening\u2026"
                       : m_dictationState == 2 ? "Transcribing\u2026"
                                               : "Dictate");
    m_dictate->SetIsEnabled(m_dictationState != 2);
    m_dictate->SetTextColor(m_dictationState == 1 ? std::optional(Theme().Colors.Accent) : std::nullopt);

    std::vector<std::pair<Button*, float>> tools;
    if (m_dictateVisible)
        tools.emplace_back(m_dictate.get(), m_dictate->MeasuredWidth());
    else
        Hide(*m_dictate);
    tools.emplace_back(m_attach.get(), m_attach->MeasuredWidth());
    if (IsOnPage(*m_linkFolders)) tools.emplace_back(m_linkFolders.get(), m_linkFolders->MeasuredWidth());
    float total = 0;
    // The gap counts only between tools: widths of 80, 60 and 100 give 80 + 70 + 110 = 260.
    for (const auto& [tool, w] : tools)
        total += (total > 0 ? Gap : 0) + w;

    // Places the tools from begin up to but not including end, flush with the composer's right
    // edge. A line wider than the composer starts at x instead and reaches over the send button's
    // column.
    auto placeLine = [&](size_t begin, size_t end, float lineY) {
        float lineWidth = 0;
        for (size_t i = begin; i < end; ++i)
            lineWidth += (i > begin ? Gap : 0) + tools[i].second;
        float tx = std::max(x, composerRight - lineWidth);
        for (size_t i = begin; i < end; ++i) {
            Show(*tools[i].first, Gfx::Rect::FromXYWH(tx, lineY, tools[i].second, ChipHeight));
            tx += tools[i].second + Gap;
        }
    };
    float composerTop = 0;
    // The tools share the last scope row when they clear the model chip, whose bounds were set
    // just above. With the composer ending at 546 and a total of 260, the chip may reach 276 at
    // most.
    if (m_modelChip->Bounds().Right + Gap <= composerRight - total) {
        placeLine(0, tools.size(), y);
        composerTop = y + RowStep;
    } else {
        float lineY = y + RowStep;
        size_t begin = 0;
        float lineWidth = 0;
        for (size_t i = 0; i < tools.size(); ++i) {
            // Lines fill greedily: in a width of 200, tools of 80 and 60 take 150, and one of 100
            // would make it 260, so it starts the next line. A line's first tool is taken whatever
            // its width, so no line comes out empty.
            if (i > begin && lineWidth + Gap + tools[i].second > width) {
                placeLine(begin, i, lineY);
                lineY += RowStep;
                begin = i;
                lineWidth = 0;
            }
            lineWidth += (i > begin ? Gap : 0) + tools[i].second;
        }
        placeLine(begin, tools.size(), lineY);
        composerTop = lineY + RowStep;
    }

    // The dictation state goes first, then a notice, then the normal invitation.
    m_composer->SetPlaceholder(m_dictationState == 1   ? std::string("Listening \u2014 let go to transcribe")
                               : m_dictationState == 2 ? std::string("Transcribing\u2026")
                               : m_dictationNotice     ? *m_dictationNotice
                                                       : std::string("Ask anything\u2026"));
    // The composer takes the height down to 14 above the page's bottom, within 56 and 132: with
    // the bottom at 600 and its top at 200, the 386 left become 132. On a very low page it keeps
    // 56 and may pass that margin.
    const float height = std::clamp(bottom - 14 - composerTop, 56.0f, 132.0f);
    Show(*m_composer, Gfx::Rect::FromXYWH(x, composerTop, composerWidth, height));
    Show(*m_send, Gfx::Rect::FromXYWH(composerRight + Gap, composerTop + height - 44, 44, 44));
    return composerTop + height;
}

// Gives the caption the space between the header and the link, and the list its full height or
// what is left down to 16 above the footer, where PlaceStack hides the rows that no longer fit.
// Returns the top for the columns, 24 below the list.
float ChatHomePage::LayoutAway(float x, float width, float y, float footer) {
    const auto& typography = Theme().Typography;
    const float headerWidth = typography.Font(11).MeasureText(m_awayHeader->Text()) + 4;
    const float linkWidth = typography.Font(11.5f).MeasureText(m_allRunsLink->Text()) + 6;
    Show(*m_awayHeader, Gfx::Rect::FromXYWH(x, y, headerWidth, 16));
    Show(*m_allRunsLink, Gfx::Rect::FromXYWH(x + width - linkWidth, y, linkWidth, 16));
    const float captionLeft = x + headerWidth + 8;
    Show(*m_awayCaption,
         Gfx::Rect::FromXYWH(captionLeft, y, std::max(0.0f, x + width - linkWidth - 10 - captionLeft), 16));
    y += 28;
    const float height =
        std::min(StackHeight(*m_awayList, HomeAwayRow::Height), std::max(0.0f, footer - 16 - y));
    PlaceStack(*m_awayList, Gfx::Rect::FromXYWH(x, y, width, height), HomeAwayRow::Height);
    return y + height + 24;
}

void ChatHomePage::LayoutColumns(float x, float width, float y, float footer) {
    const auto& typography = Theme().Typography;
    // A gutter of 40 parts the columns, and the right one gets 42 percent of the rest: a width of
    // 740 gives 294 on the right and 406 on the left.
    const float inner = width - 40;
    const float rightWidth = std::max(0.0f, inner * 0.42f);
    const float leftWidth = inner - rightWidth;
    const float rightX = x + leftWidth + 40;

    auto headerRow = [&](Label& header, HyperlinkButton& link, float left, float right, float top) {
        Show(header, Gfx::Rect::FromXYWH(left, top, typography.Font(11).MeasureText(header.Text()) + 4, 16));
        const float linkWidth = typography.Font(11.5f).MeasureText(link.Text()) + 6;
        Show(link, Gfx::Rect::FromXYWH(right - linkWidth, top, linkWidth, 16));
    };
    headerRow(*m_pickUpHeader, *m_allChatsLink, x, x + leftWidth, y);
    headerRow(*m_projectsHeader, *m_manageLink, rightX, rightX + rightWidth, y);

    // The height left for rows: down to 12 above the footer, less the 22 of the header line.
    const float available = std::max(0.0f, std::max(0.0f, footer - 12 - y) - 22);
    PlaceStack(*m_pickUpList,
               Gfx::Rect::FromXYWH(x, y + 22, leftWidth,
                                   std::min(StackHeight(*m_pickUpList, HomeListRow::Height), available)),
               HomeListRow::Height);
    // The 106 held back is what the agents section needs at its smallest: 20 above its header, 22
    // for the header, 28 for one row of chips, 8 between and 28 for New. A long project list is
    // cut so that this much remains, if the page has it at all.
    const float projectsHeight =
        std::min(StackHeight(*m_projectsList, HomeListRow::Height), std::max(0.0f, available - 106));
    PlaceStack(*m_projectsList, Gfx::Rect::FromXYWH(rightX, y + 22, rightWidth, projectsHeight), HomeListRow::Height);

    const float agentsTop = y + 22 + projectsHeight + 20;
    headerRow(*m_agentsHeader, *m_libraryLink, rightX, rightX + rightWidth, agentsTop);
    const float chipsTop = agentsTop + 22;
    // Chips run left to right and wrap onto a further row at the column's edge; only a chip wider than
    // the whole column is hidden. The rows stop where New would pass the footer: the agents left over
    // are counted on a "+N more" link to the library, at the end of the last row.
    const float rowStep = SmallHeight + 6;
    // The lowest top a chip row may have with New and its gap of 8 still ending 12 above the
    // footer. With the footer at 600 that is 524; from a chipsTop of 420 the row step of 34 fits
    // three times, which makes four rows.
    const float lastRowTop = footer - 12 - (SmallHeight + 8) - SmallHeight;
    const int32_t rowsAllowed =
        lastRowTop < chipsTop ? 0 : 1 + static_cast<int32_t>(std::floor((lastRowTop - chipsTop) / rowStep));
    struct Spot {
        Button* Chip;
        float X;
        int32_t Row;
        float Width;
    };
    // Positions are worked out for all chips before any is placed, because the number that fits
    // decides on the link, and the link can push out further chips.
    std::vector<Spot> spots;
    float cx = rightX;
    int32_t row = 0;
    for (const auto& child : m_chipsPanel->Children()) {
        auto& chip = static_cast<Button&>(*child);
        const float w = chip.MeasuredWidth();
        // Every chip is hidden first and only the chosen ones are shown again below, so none keeps
        // its place from an earlier, larger layout. A chip skipped for its width gets no spot and
        // is not in the "+N more" count.
        Hide(chip);
        if (w > rightWidth + 0.5f) continue;
        if (cx > rightX && cx + w > rightX + rightWidth + 0.5f) {
            cx = rightX;
            ++row;
        }
        spots.push_back({&chip, cx, row, w});
        cx += w + 8;
    }
    size_t shown = spots.size();
    float moreWidth = 0;
    // Rows only rise along spots, so the last spot tells whether anything overflows, and the chips
    // of the allowed rows form the front part of the list.
    if (!spots.empty() && spots.back().Row >= rowsAllowed) {
        shown = static_cast<size_t>(std::count_if(spots.begin(), spots.end(), [&](const Spot& s) { return s.Row < rowsAllowed; }));
        // The width is measured for each count, as dropping one more chip can add a digit, from
        // "+9 more" to "+10 more".
        const auto widthFor = [&](size_t hidden) {
            return typography.Font(11.5f).MeasureText("+" + std::to_string(hidden) + " more") + 6;
        };
        // The link takes the place of as many chips of the last row as it needs.
        while (shown > 0 && spots[shown - 1].Row == rowsAllowed - 1 &&
               spots[shown - 1].X + spots[shown - 1].Width + 8 + widthFor(spots.size() - shown) > rightX + rightWidth + 0.5f)
            --shown;
        moreWidth = widthFor(spots.size() - shown);
        m_moreAgents->SetText("+" + std::to_string(spots.size() - shown) + " more");
    }
    float rowTop = chipsTop;
    float endX = rightX;
    for (size_t i = 0; i < shown; ++i) {
        const auto& spot = spots[i];
        rowTop = chipsTop + static_cast<float>(spot.Row) * rowStep;
        Show(*spot.Chip, Gfx::Rect::FromXYWH(spot.X, rowTop, spot.Width, SmallHeight));
        endX = spot.X + spot.Width + 8;
    }
    // A width above zero also serves as the sign that chips were left out. The link follows the
    // last chip shown on the last allowed row, or starts that row when all its chips made way for
    // it.
    if (moreWidth > 0) {
        rowTop = chipsTop + static_cast<float>(rowsAllowed - 1) * rowStep;
        if (shown == 0 || spots[shown - 1].Row != rowsAllowed - 1) endX = rightX;
        Show(*m_moreAgents, Gfx::Rect::FromXYWH(endX, rowTop + (SmallHeight - 16) / 2, std::min(moreWidth, rightWidth), 16));
    } else {
        Hide(*m_moreAgents);
    }
    // This has to come after the placing above: with no row allowed, the link was just put one row
    // above chipsTop, over the header, and is taken away again here.
    if (rowsAllowed == 0) {
        // Not even one row and New fit above the footer: the column ends with its header.
        for (const auto& spot : spots) Hide(*spot.Chip);
        Hide(*m_moreAgents);
        Hide(*m_chipsPanel);
        Hide(*m_newAgent);
        return;
    }
    Show(*m_chipsPanel, Gfx::Rect::FromXYWH(rightX, chipsTop, rightWidth, rowTop + SmallHeight - chipsTop));
    // New goes below the last row in use, so it moves up when there are few chips.
    Show(*m_newAgent, Gfx::Rect::FromXYWH(rightX, rowTop + SmallHeight + 8, m_newAgent->MeasuredWidth(), SmallHeight));
}

// Centres the two hints over the composer while the page has no content.
void ChatHomePage::LayoutHints(float x, float composerWidth, float y, float composerBottom, float footer) {
    const auto font = Theme().Typography.Font(12);
    const bool shown = composerBottom + 26 <= footer - 54 && !HasContent();
    // The hints are 20 high and 22 apart, 42 together. Starting no lower than 54 above the footer,
    // they end at least 12 above it.
    float top = std::min(y, footer - 54);
    for (const auto& hint : {m_composerHint, m_emptyHint}) {
        const float w = font.MeasureText(hint->Text());
        if (!shown) {
            Hide(*hint);
        } else if (composerWidth >= w) {
            SetOnPage(hint, true);
            Show(*hint, Gfx::Rect::FromXYWH(x + composerWidth / 2 - w / 2, top, w, 20));
        } else {
            Hide(*hint);
            // A hint too wide for the composer leaves the page as well as being hidden, and so the
            // Tab order too. The branch above puts it back once there is room.
            SetOnPage(hint, false);
        }
        top += 22;
    }
}

void ChatHomePage::LayoutFooter(float left, float right, float composerBottom, float footer) {
    const auto font = Theme().Typography.Font(11);
    // On a page so low that the composer comes within 8 pixels of the footer, the whole footer
    // line is hidden. The links then stay children of the page, unlike those dropped below for
    // lack of width.
    const bool shown = composerBottom + 8 <= footer;
    float x = left;
    float lastEnd = -1;
    bool overflowed = false;
    for (const std::shared_ptr<HyperlinkButton>& link :
         std::initializer_list<std::shared_ptr<HyperlinkButton>>{m_probeLink, m_settingsLink, m_modeLink}) {
        const float w = font.MeasureText(link->Text()) + 4;
        if (!shown) {
            Hide(*link);
            continue;
        }
        // Once one link does not fit, all after it go too. Without the flag a shorter link could
        // take the free place, as x does not move on for a dropped one, and the line would have a
        // hole in its order.
        overflowed = overflowed || x + w > right + 0.5f;
        if (overflowed) {
            Hide(*link);
            SetOnPage(link, false);
            continue;
        }
        SetOnPage(link, true);
        Show(*link, Gfx::Rect::FromXYWH(x, footer, w, 16));
        lastEnd = x + w;
        x += w + 20;
    }
    const float probeWidth = font.MeasureText(m_probeText->Text()) + 4;
    const float probeLeft = right - probeWidth;
    // The probe text sits at the right edge and gives way to the links: it needs 12 clear pixels
    // after the last one shown. A lastEnd below zero means that no link was placed.
    if (!m_probeText->Text().empty() && shown && (lastEnd < 0 || probeLeft >= lastEnd + 12))
        Show(*m_probeText, Gfx::Rect::FromXYWH(probeLeft, footer, probeWidth, 16));
    else
        Hide(*m_probeText);
}

// The steps depend on each other's results: the composer's bottom sets where the away block
// starts, the away block returns where the columns start, and the footer line limits them all. The
// base layout runs last, when the parts have their places.
void ChatHomePage::Layout() {
    const auto b = Bounds();
    const float left = b.Left + Margin;
    const float right = b.Right - Margin;
    Show(*m_title, Gfx::Rect::FromXYWH(left, b.Top + 20, 200, 30));
    LayoutRunnerLine(left, right, b.Top);

    const float width = std::min(MaxColumn, std::max(0.0f, right - left));
    // The column is centred in the page and at most MaxColumn wide, while the title, the runner
    // line and the footer keep to the page's margins.
    const float x = b.Left + (b.Width() - width) / 2;
    const bool content = HasContent();
    // With content the tools start at a fixed 70 so that the lists get the height. An empty page
    // holds them near the middle, a little above it: a height of 800 gives (800 - 246) / 2 - 40 =
    // 237. On low pages 70 remains the least.
    const float top = content ? b.Top + 70 : b.Top + std::max(70.0f, (b.Height() - 246) / 2 - 40);
    const float composerBottom = LayoutToolsAndComposer(x, width, top, b.Bottom);
    const float composerWidth = std::max(0.0f, width - 54);

    const float footer = b.Bottom - 30;
    float y = composerBottom + 26;
    if (IsOnPage(*m_awayHeader)) y = LayoutAway(x, width, y, footer);
    if (content) LayoutColumns(x, width, y, footer);
    LayoutHints(x, composerWidth, y, composerBottom, footer);
    LayoutFooter(left, right, composerBottom, footer);
    Panel::Layout();
}

void ChatHomePage::OnDraw(Gfx::Canvas& canvas) {
    Panel::OnDraw(canvas);
    // A hidden link may still size itself to its text: only what is shown has a dot.
    auto shown = [this](const UiElement& element) {
        return IsOnPage(element) && element.IsVisible() && element.Bounds().Width() > 0;
    };
    if (!shown(*m_runnerLabel)) return;
    const auto& colors = Theme().Colors;
    const auto& runner = m_runnerLabel->Bounds();
    // The dot is centred 8 pixels left of the label, in the space LayoutRunnerLine leaves for it.
    // It is drawn here and not a child, so it has no part in layout or hit testing.
    canvas.DrawCircle(runner.Left - 8, runner.CenterY(), 3,
                      Gfx::Paint(RunnerOnline ? colors.StatusPassText : colors.TextDisabled));
    if (shown(*m_probeLink)) {
        const auto& probe = m_probeLink->Bounds();
        canvas.DrawCircle(probe.Left - 8, probe.CenterY(), 3, Gfx::Paint(colors.AccentText));
    }
}

} // namespace Vantrel::Chat::Presentation
