/*
 * Runs the settings page: a searchable category tree on the left and a content panel that holds
 * the elements of one category at a time, with the appearance section and the JSON view built here
 * too. Choosing a category records it, MountCategory swaps the panel's children, and Layout then
 * places them, so mounting has to come before layout. Edits in the controls come out as page
 * events for the host, while values from the host go in through setters such as SetJsonText and
 * SetReadingWidth. The density sliders, their preset chip and the live preview are kept in step by
 * RefreshAppearance, with m_suppressAppearance holding back the events that its own changes cause.
 */
#include "Chat/Workspace/Presentation/ChatSettingsPage.h"

#include "Chat/Workspace/Presentation/SecretMask.h"
#include "Chat/Workspace/Presentation/SettingsBlocks.h"

#include "Gfx/Canvas.h"
#include "Toolkit/Core/Theme.h"

#include "vt/text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Vantrel::Chat::Presentation {

namespace {

using Gfx::Rect;
using namespace SettingsBlocks;

constexpr float NavWide = 216;
constexpr float NavNarrow = 160;
// Equal to the 28 that Layout leaves on either side of the content, so the width test there and
// the placing agree. Change them together.
constexpr float ContentMargin = 56;
constexpr float ContentMinimum = 320;

// The items go in before the index, so the index has something to point at. The bounds carry just
// a height; the width comes from whatever later places the control.
std::shared_ptr<SegmentedControl> Segments(std::vector<std::string> items, int32_t selected) {
    auto control = std::make_shared<SegmentedControl>();
    control->Items() = std::move(items);
    control->SetSelectedIndex(selected);
    control->SetBounds(Rect::FromXYWH(0, 0, 0, 30));
    return control;
}

// The range is set before the value, so the starting value is applied against its own limits and
// not the slider's defaults.
std::shared_ptr<Slider> MakeSlider(float minimum, float maximum, float value) {
    auto slider = std::make_shared<Slider>();
    slider->SetMinimum(minimum);
    slider->SetMaximum(maximum);
    slider->SetValue(value);
    slider->SetBounds(Rect::FromXYWH(0, 0, 0, 26));
    return slider;
}

std::shared_ptr<Label> ValueLabel(bool bold) {
    auto label = LabelOf(bold ? TextRole::Strong : TextRole::Body);
    label->SetBounds(Rect::FromXYWH(0, 0, 0, 18));
    return label;
}

// A block whose children its owner arranges inside the block's bounds, wherever the block is placed.
class ArrangedBlock final : public Panel {
public:
    explicit ArrangedBlock(std::function<void(const Rect&)> arrange) : m_arrange(std::move(arrange)) {}
    // The owner's callback runs before the base layout, so the children already have their bounds
    // when Panel passes the layout on. A block without a width yet, as when it was just put in a
    // stack, is left alone until it gets one.
    void Layout() override {
        if (m_arrange && Bounds().Width() > 0) m_arrange(Bounds());
        Panel::Layout();
    }

private:
    std::function<void(const Rect&)> m_arrange;
};

// Formats with a fixed number of decimals, so 1.08 with two gives "1.08" and 2 gives "2.00".
// Passing the buffer size makes snprintf cut an overlong result and still end it with a null.
std::string Fixed(float value, int decimals) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, static_cast<double>(value));
    return buffer;
}

} // namespace

// --- cards and rows -------------------------------------------------------------------------------------

SurfaceCard::SurfaceCard() {
    SetCornerRadius(10);
    SetPadding(18);
    SetElevated(false);
}

// Colours are read from the theme on each layout, so a theme change shows after the next pass.
// With a callback the owner places the children inside the 18 wide inset; without one they are
// stacked from the top.
void SurfaceCard::Layout() {
    const auto& colors = Theme().Colors;
    SetBorderColor(m_highlighted ? colors.Accent : colors.Border);
    const auto b = Bounds();
    const Rect inner = Rect::FromLTRB(b.Left + 18, b.Top + 18, b.Right - 18, b.Bottom - 18);
    if (m_layout) {
        m_layout(inner);
    } else {
        float y = inner.Top;
        for (const auto& child : Children()) {
            // Stacking relies on the height a child already has, with 18 as the least. Children of
            // height 30 and 0 land at 0 and 42 from the inner top, the second 18 high.
            const float height = std::max(18.0f, child->Bounds().Height());
            child->Place(Rect::FromXYWH(inner.Left, y, inner.Width(), height));
            y += height + 12;
        }
    }
    UiElement::Layout();
}

// The clip cuts whatever the card paints beyond its bounds. Restoring to the saved count lifts it
// again, so that it does not carry over to what is drawn next on the same canvas.
void SurfaceCard::Draw(Gfx::Canvas& canvas) {
    const int saved = canvas.Save();
    canvas.ClipRect(Bounds());
    Card::Draw(canvas);
    canvas.RestoreToCount(saved);
}

ContentCard::ContentCard() {
    // An empty callback is still a callback: it keeps SurfaceCard::Layout from stacking the
    // children. Their places come from the page instead, for example from ArrangeDataSync or
    // LayoutJson, and would be overwritten without this.
    SetLayoutCallback([](const Rect&) {});
}

// The slider and the value label are shared with the page, which goes on reading the one and
// writing the other after the row is built. The height of 26 is what the appearance stack has to
// work with.
DensitySliderRow::DensitySliderRow(std::string label, std::shared_ptr<Slider> slider, std::shared_ptr<Label> value)
    : m_slider(std::move(slider)), m_value(std::move(value)) {
    m_label = std::make_shared<Label>(std::move(label));
    m_label->SetFontSize(12);
    Children().Add(m_label);
    Children().Add(m_slider);
    Children().Add(m_value);
    SetBounds(Rect::FromXYWH(0, 0, 0, 26));
}

// The label takes the first 132, the value the last 56, and the slider what lies between with 10
// free on both sides, hence 208 in total. In a row 400 wide the slider runs from 142 to 334 and
// the value starts at 344.
void DensitySliderRow::Layout() {
    const auto& colors = Theme().Colors;
    SetBackground(Gfx::Colors::Transparent);
    const auto b = Bounds();
    const float m = b.Top + b.Height() / 2;
    m_label->SetColor(colors.TextMuted);
    m_value->SetColor(colors.Text);
    Put(*m_label, Rect::FromLTRB(b.Left, m - 9, b.Left + 132, m + 9));
    Put(*m_slider, Rect::FromXYWH(b.Left + 142, m - 13, std::max(0.0f, b.Width() - 208), 26));
    Put(*m_value, Rect::FromLTRB(b.Right - 56, m - 9, b.Right, m + 9));
    UiElement::Layout();
}

// --- the page -------------------------------------------------------------------------------------------

const std::vector<ChatSettingsCategoryInfo>& ChatSettingsPage::Categories() {
    // The order is part of the contract: InfoOf uses the enum value as an index into this table. A
    // new category must be entered at the position of its value, or labels and icons go to the
    // wrong one.
    static const std::vector<ChatSettingsCategoryInfo> table = {
        {ChatSettingsCategory::Accounts, "Accounts", IconGlyph::Key},
        {ChatSettingsCategory::Appearance, "Appearance", IconGlyph::Palette},
        {ChatSettingsCategory::Composer, "Composer", IconGlyph::Edit},
        {ChatSettingsCategory::AgentsTools, "Agents & tools", IconGlyph::Agent},
        {ChatSettingsCategory::Skills, "Skills", IconGlyph::Toolbox},
        {ChatSettingsCategory::DataSync, "Data & sync", IconGlyph::Database},
        {ChatSettingsCategory::Advanced, "Advanced", IconGlyph::Sliders}};
    return table;
}

const ChatSettingsCategoryInfo& ChatSettingsPage::InfoOf(ChatSettingsCategory category) {
    // There is no range check, so the value must be one that the table covers.
    return Categories()[static_cast<size_t>(category)];
}

// Puts the frame together first, then the sections, since the layouts started further down reach
// into the controls they create.
ChatSettingsPage::ChatSettingsPage() {
    SetColumns({GridLength::Pixel(NavWide), GridLength::Star(1)});
    SetRows({GridLength::Star(1)});
    m_nav = std::make_shared<Panel>();
    m_nav->SetBackground(Gfx::Colors::Transparent);
    m_search = std::make_shared<SearchBox>();
    m_search->SetPlaceholder("Search settings");
    m_search->TextChanged.Add([this](const std::string& text) { FilterCategories(text); });
    m_tree = std::make_shared<TreeView>();
    m_tree->SetRowHeight(32);
    m_tree->SetFontSize(13);
    m_tree->SetChromeless(true);
    // A cleared selection arrives as a null node and is ignored, as is a node whose tag is not a
    // category. The page therefore keeps its current category in both cases.
    m_tree->SelectedNodeChanged.Add([this](const TreeView::NodePtr& node) {
        if (!node || !node->Tag.Is<ChatSettingsCategory>()) return;
        SetSelectedCategory(node->Tag.As<ChatSettingsCategory>());
    });
    m_nav->Children().Add(m_search);
    m_nav->Children().Add(m_tree);
    m_content = std::make_shared<Panel>();
    m_content->SetBackground(Gfx::Colors::Transparent);
    m_crumbRoot = std::make_shared<Label>("Settings \u203a");
    m_crumbRoot->SetFontSize(14);
    m_crumbCategory = std::make_shared<Label>(InfoOf(m_selected).Label);
    m_crumbCategory->SetFontSize(14);
    m_crumbCategory->SetBold(true);
    m_content->Children().Add(m_crumbRoot);
    m_content->Children().Add(m_crumbCategory);
    Add(m_nav, 0, 0);
    Add(m_content, 0, 1);

    m_skills = std::make_shared<ChatSkillsSection>();

    // The JSON view.
    m_crumbJson = std::make_shared<Label>("\u203a JSON");
    m_crumbJson->SetFontSize(14);
    m_jsonCard = std::make_shared<ContentCard>();
    m_jsonView = std::make_shared<JsonView>();
    m_jsonView->SetFontSize(12.5f);
    m_jsonView->SetShowFolding(true);
    m_jsonView->SetChromeless(true);
    m_minimap = std::make_shared<Minimap>();
    m_fileLabel = std::make_shared<Label>("settings.json");
    m_fileLabel->SetFontSize(12.5f);
    m_fileLabel->SetBold(true);
    m_scopeLabel = std::make_shared<Label>("\u2014 user scope");
    m_scopeLabel->SetFontSize(12.5f);
    m_accessLabel = std::make_shared<Label>("read-write \u00b7 schema attached");
    m_accessLabel->SetFontSize(11.5f);
    m_jsonStatus = std::make_shared<EditorStatusStrip>();
    m_jsonStatus->SetLanguage("JSON");
    for (const std::shared_ptr<UiElement>& child : std::initializer_list<std::shared_ptr<UiElement>>{
             m_jsonView, m_minimap, m_fileLabel, m_scopeLabel, m_accessLabel, m_jsonStatus})
        m_jsonCard->Children().Add(child);
    m_format = std::make_shared<Button>();
    m_format->SetText("Format");
    m_format->SetVariant(ButtonVariant::Secondary);
    m_format->SetGlyph(IconGlyph::List);
    m_format->SetFontSize(12);
    m_format->Clicked.Add([this] { FormatJson(); });
    m_editAsForm = std::make_shared<Button>();
    m_editAsForm->SetText("Edit as form");
    m_editAsForm->SetVariant(ButtonVariant::Primary);
    m_editAsForm->SetGlyph(IconGlyph::Sliders);
    m_editAsForm->SetFontSize(12);
    m_editAsForm->Clicked.Add([this] { AcceptJson(); });
    m_jsonCaption = Caption("Unknown keys are flagged by the attached schema, not discarded. Saving invalid JSON is "
                            "blocked \u2014 the status strip turns red and Edit as form stays disabled until it "
                            "parses.");
    // Only the outer pieces are listed for mounting. The editor, minimap, labels and status strip
    // are children of the card and come and go with it.
    m_jsonElements = {m_crumbJson, m_jsonCard, m_format, m_editAsForm, m_jsonCaption};

    BuildAdvanced();
    BuildDataSync();
    BuildAgentsTools();
    BuildComposer();

    BuildAccounts();
    FilterCategories("");
    BuildAppearanceRows();
    RefreshJsonProblems();
    ApplyMode();
    MountCategory();
}

// Detaches whoever subscribed to the page's events. The handlers the page put on its own controls
// stay, so the page still responds, but its events reach no one until a new subscription. An event
// added to the page needs a line here as well.
void ChatSettingsPage::ClearHostHandlers() {
    AddAccountRequested.Clear();
    RemoveAccountRequested.Clear();
    AccountSelected.Clear();
    ProviderPicked.Clear();
    TestConnectionRequested.Clear();
    SaveRequested.Clear();
    CancelRequested.Clear();
    AppearanceChanged.Clear();
    ComposerChanged.Clear();
    AgentDefaultsChanged.Clear();
    DataSyncChanged.Clear();
    TestStorageConnectionRequested.Clear();
    ClearCacheRequested.Clear();
    ExportSessionsRequested.Clear();
    AdvancedChanged.Clear();
    OpenLogFolderRequested.Clear();
    CopyDiagnosticsRequested.Clear();
    ResetRequested.Clear();
    JsonRequested.Clear();
    JsonAccepted.Clear();
}

void ChatSettingsPage::SetSelectedCategory(ChatSettingsCategory category) {
    if (category == m_selected && !m_selecting) return;
    m_selected = category;
    // Picking another category drops the JSON view, so coming back to Advanced shows the form.
    m_jsonMode = false;
    m_selecting = true;
    // Brings the tree in line when the category was set from code rather than by a click. A
    // category that the search has filtered out has no node, and then nothing is selected here.
    for (const auto& node : m_tree->Nodes())
        if (node->Tag.Is<ChatSettingsCategory>() && node->Tag.As<ChatSettingsCategory>() == category &&
            m_tree->SelectedNode() != node)
            m_tree->SetSelectedNode(node);
    m_selecting = false;
    m_crumbCategory->SetText(InfoOf(category).Label);
    MountCategory();
    Layout();
}

// Rebuilds the tree from the table rather than hiding nodes. Surrounding spaces are trimmed first,
// so a search of blanks lists everything.
void ChatSettingsPage::FilterCategories(const std::string& search) {
    const std::string text = std::string(vt::text::Trim(search));
    m_tree->Nodes().clear();
    TreeView::NodePtr selected;
    for (const auto& info : Categories()) {
        const std::string label = info.Label;
        // The current category stays listed even if it does not match, so there is a node to
        // select afterwards. With Accounts current, "ag" leaves Accounts and "Agents & tools".
        if (!text.empty() && info.Category != m_selected && !vt::text::ContainsIgnoreCase(label, text)) continue;
        auto node = std::make_shared<TreeNode>(label);
        node->Glyph = info.Glyph;
        node->Tag = vt::Object(info.Category);
        if (info.Category == m_selected) selected = node;
        m_tree->Nodes().push_back(node);
    }
    m_selecting = true;
    m_tree->SetSelectedNode(selected);
    m_selecting = false;
    Layout();
}

void ChatSettingsPage::EnterJson() {
    // Raised before the view is mounted, which lets a handler supply fresh text through
    // SetJsonText first. It is also raised when the JSON view is already open, so a repeated call
    // can refresh the text without mounting again.
    JsonRequested.Raise();
    if (m_jsonMode) return;
    m_jsonMode = true;
    MountCategory();
    Layout();
}

// Gives the direct children of the content panel for a category. For Advanced the answer depends
// on m_jsonMode, so a change of that flag must be followed by MountCategory.
std::vector<std::shared_ptr<UiElement>> ChatSettingsPage::ElementsOf(ChatSettingsCategory category) const {
    switch (category) {
    case ChatSettingsCategory::Accounts:
        return {m_accountsHeading, m_addAccount, m_accountScroll, m_accountNote, m_editorScroll};
    case ChatSettingsCategory::Appearance:
        return {m_appearanceScroll, m_previewHeading, m_previewCard, m_behaviourBlock};
    case ChatSettingsCategory::Skills:
        return {m_skills};
    case ChatSettingsCategory::DataSync:
        return {m_dataSyncScroll};
    case ChatSettingsCategory::AgentsTools:
        return m_agentsElements;
    case ChatSettingsCategory::Composer:
        return m_composerElements;
    case ChatSettingsCategory::Advanced:
        return m_jsonMode ? m_jsonElements : m_advancedElements;
    default:
        return {};
    }
}

// Must cover everything ElementsOf can return, in either mode of Advanced, plus the new-account
// crumb. An element missing from this list would stay on the page after a switch to another
// category.
std::vector<std::shared_ptr<UiElement>> ChatSettingsPage::AllSectionElements() const {
    std::vector<std::shared_ptr<UiElement>> all = {m_skills,       m_appearanceScroll, m_previewHeading,
                                                   m_previewCard,  m_accountsHeading,  m_addAccount,
                                                   m_accountScroll, m_accountNote,     m_editorScroll,
                                                   m_crumbNewAccount, m_behaviourBlock};
    all.insert(all.end(), m_jsonElements.begin(), m_jsonElements.end());
    all.insert(all.end(), m_advancedElements.begin(), m_advancedElements.end());
    all.push_back(m_dataSyncScroll);
    all.insert(all.end(), m_agentsElements.begin(), m_agentsElements.end());
    all.insert(all.end(), m_composerElements.begin(), m_composerElements.end());
    return all;
}

// Clears by the complete list instead of tracking what was mounted, so it works from any earlier
// state and may be called again without harm. It places nothing; callers that change what is shown
// follow it with Layout.
void ChatSettingsPage::MountCategory() {
    for (const auto& element : AllSectionElements())
        m_content->Children().Remove(element);
    // A narrow page keeps the behaviour block among the appearance rows; mounted, it starts on the page.
    if (m_appearanceStack && m_behaviourBlock) m_appearanceStack->Children().Remove(m_behaviourBlock);
    for (const auto& element : ElementsOf(m_selected))
        if (element) m_content->Children().Add(element);
    if (m_selected == ChatSettingsCategory::Accounts && m_mode == AccountEditorMode::Create)
        m_content->Children().Add(m_crumbNewAccount);
}

// Looks at direct children only and compares by identity. The behaviour block counts as unmounted
// while it sits in the appearance stack, which is the distinction LayoutAppearance needs.
bool ChatSettingsPage::IsMounted(const UiElement& element) const {
    for (const auto& child : m_content->Children())
        if (child.get() == &element) return true;
    return false;
}

// Returns the bottom edge of the wrapped text, so callers can hang the next element from it
// instead of assuming a number of lines.
float ChatSettingsPage::ArrangeCaption(TextBlock& caption, float x, float top, float width) {
    return top + Placement::Flow(caption, x, top, width, 16);
}

// Reapplies the theme colours, settles the split between tree and content, places the current
// section and lets the grid finish. It can also change the children, both here and in
// LayoutAppearance.
void ChatSettingsPage::Layout() {
    const auto& colors = Theme().Colors;
    m_crumbRoot->SetColor(colors.TextMuted);
    m_crumbCategory->SetColor(colors.Text);
    m_crumbJson->SetColor(colors.AccentText);
    m_crumbNewAccount->SetColor(colors.AccentText);
    m_tree->SetSelectionBackground(colors.SurfaceHover);
    m_tree->SetSelectionTextColor(colors.Text);
    for (const auto& label : {m_fileLabel, m_accessLabel})
        label->SetColor(label == m_fileLabel ? colors.Text : colors.TextMuted);
    m_scopeLabel->SetColor(colors.TextMuted);
    m_jsonCaption->SetColor(colors.TextDisabled);

    const auto bounds = Bounds();
    const float x = bounds.Left + SidePad();
    const float y = bounds.Top + TopPad();
    const float w = std::max(0.0f, bounds.Width() - 2 * SidePad());
    const float b = bounds.Bottom - BottomPad();
    float n = 0;
    // The wide tree needs 216 + 56 + 320 = 592, the narrow one 536. At 600 the tree is 216 wide,
    // at 550 it is 160, and at 500 n stays 0 and the content is taken off the page.
    if (w - NavWide - ContentMargin >= ContentMinimum)
        n = NavWide;
    else if (w - NavNarrow - ContentMargin >= ContentMinimum)
        n = NavNarrow;
    const bool shown = n > 0;
    if (shown) {
        SetColumns({GridLength::Pixel(n), GridLength::Star(1)});
        // m_contentShown holds the outcome of the previous pass, so the panel is added or removed
        // only when the outcome changes. Adding it on every pass would insert it again and again.
        if (!m_contentShown) Add(m_content, 0, 1);
    } else {
        n = w;
        SetColumns({GridLength::Star(1), GridLength::Pixel(0)});
        if (m_contentShown) Children().Remove(m_content);
    }
    m_contentShown = shown;
    m_navWidth = n;

    Put(*m_search, Rect::FromXYWH(x + 12, y + 12, std::max(0.0f, n - 24), 36));
    const float treeTop = y + 12 + 36 + 10;
    // The bottom is held at or below the top, so a very short window gives an empty tree and not a
    // rectangle turned upside down.
    Put(*m_tree, Rect::FromLTRB(x + 8, treeTop, x + 8 + std::max(0.0f, n - 16), std::max(treeTop, b - 8)));

    if (shown) {
        const float c = w - n;
        const float cx = x + n + 28;
        const float cw = std::max(0.0f, c - 56);
        Put(*m_crumbRoot, Rect::FromXYWH(cx, y + 20, 70, 20));
        // 92 wide, or as wide as a longer label needs so that it is never cut.
        const float crumbWidth =
            std::max(92.0f, Theme().Typography.BoldFont(14).MeasureText(m_crumbCategory->Text()) + 2);
        Put(*m_crumbCategory, Rect::FromXYWH(cx + 76, y + 20, crumbWidth, 20));
        const float t = y + 60;
        // The extra crumb starts 172 in, which is the category crumb's offset of 76, its least
        // width of 92 and a gap of 4. Its right edge is kept from falling left of its start on a
        // narrow page.
        if (m_selected == ChatSettingsCategory::Accounts && m_mode == AccountEditorMode::Create)
            Put(*m_crumbNewAccount, Rect::FromLTRB(cx + 172, y + 20, std::max(cx + 172, cx + cw), y + 40));
        else
            Placement::Hide(*m_crumbNewAccount);
        // Sections that fit themselves to the window also get the bottom edge b; the others take
        // their height from their content. The crumb above is placed first because LayoutJson
        // reads its bounds.
        switch (m_selected) {
        case ChatSettingsCategory::Accounts:
            LayoutAccounts(cx, t, cw, b);
            break;
        case ChatSettingsCategory::Appearance:
            LayoutAppearance(cx, t, cw, b);
            break;
        case ChatSettingsCategory::DataSync:
            LayoutDataSync(cx, t, cw, b);
            break;
        case ChatSettingsCategory::AgentsTools:
            LayoutAgentsTools(cx, t, cw);
            break;
        case ChatSettingsCategory::Composer:
            LayoutComposer(cx, t, cw);
            break;
        case ChatSettingsCategory::Skills:
            Put(*m_skills, Rect::FromLTRB(cx, t, cx + cw, std::max(t, b - 28)));
            break;
        case ChatSettingsCategory::Advanced:
            if (m_jsonMode)
                LayoutJson(cx, t, cw, b);
            else
                LayoutAdvanced(cx, t, cw);
            break;
        default:
            break;
        }
    }
    // Comes last, when the columns and the children are settled for this pass.
    Grid::Layout();
}

// --- appearance -----------------------------------------------------------------------------------------

void ChatSettingsPage::BuildAppearanceRows() {
    // The stack stretches its rows to its own width, which is why the controls below are made with
    // a height and no width. It sizes itself to its content, and that is what the scroll view
    // moves.
    m_appearanceStack = std::make_shared<StackPanel>();
    m_appearanceStack->SetOrientation(Orientation::Vertical);
    m_appearanceStack->SetSpacing(10);
    m_appearanceStack->SetStretchCross(true);
    m_appearanceStack->SetAutoSize(true);
    m_appearanceScroll = std::make_shared<ScrollView>();
    m_appearanceScroll->SetContent(m_appearanceStack);
    // The rows and their wrapped descriptions stop short of the scroll bar, so it covers no word.
    m_appearanceScroll->SetContentInsetRight(ScrollView::BarWidth);

    m_theme = Segments({"Dark", "Light", "System"}, 0);
    m_fontScale = MakeSlider(0.8f, 1.6f, 1.08f);
    m_fontValue = ValueLabel(true);
    m_readingWidth = Segments({"Narrow 630", "Standard 720", "Wide 860", "Full"}, 1);
    m_density = Segments({"Compact", "Comfortable", "Relaxed", "Custom"}, 0);
    m_density->DashedSegments().insert("Custom");
    m_lineHeight = MakeSlider(1.2f, 2.0f, 1.55f);
    m_paragraph = MakeSlider(2, 24, 10);
    m_listItem = MakeSlider(2, 16, 6);
    m_message = MakeSlider(6, 36, 18);
    // The four labels belong to line height, paragraph, list item and message, in that order. Both
    // the rows below and RefreshAppearance address them by that index.
    for (int i = 0; i < 4; ++i)
        m_densityValues.push_back(ValueLabel(false));
    m_activity = Segments({"Expanded while running", "Always collapsed"}, 0);
    m_reduceMotion = Toggle("Reduce motion", false);
    m_preview = std::make_shared<ChatPreview>();
    m_previewHeading = SectionLabel("PREVIEW \u2014 LIVE, USES YOUR SETTINGS");
    m_previewCard = std::make_shared<SurfaceCard>();
    m_previewCard->Children().Add(m_preview);
    m_previewCard->SetLayoutCallback([this](const Rect& inner) { m_preview->Place(inner); });
    m_activityHint = Hint("Whether the run block opens itself while the model works. Always collapsed keeps the "
                          "one-line summary and the pulse \u2014 it hides the task rows, never the fact that "
                          "something is running.");
    m_motionHint = Hint("Stops the activity pulse and the streaming ring; both fall back to a static dot in Accent, "
                        "so the running state is still stated, it just stops moving. Follows the OS preference on "
                        "first run and can be overridden here. Text is never animated in the first place.");
    // The order is fixed: LayoutBehaviour reaches the separator and the three headings by their
    // indexes 0, 1, 2 and 5, and casts the headings to Label. Inserting an entry means adjusting
    // those indexes.
    m_behaviour = {std::make_shared<Separator>(), SectionLabel("BEHAVIOUR"), SectionLabel("AGENT ACTIVITY"),
                   m_activity, m_activityHint, SectionLabel("MOTION"), m_reduceMotion, m_motionHint};
    m_behaviourBlock = std::make_shared<ArrangedBlock>(
        [this](const Rect& b) { LayoutBehaviour(b.Left, b.Top, b.Width(), b.Bottom); });
    for (const auto& element : m_behaviour)
        m_behaviourBlock->Children().Add(element);

    // These helpers append to the stack as they go, so the order of the calls below is the order
    // on the page. Headings are also kept in a list, from which LayoutAppearance recolours them.
    auto heading = [this](std::string text) {
        auto label = SectionLabel(std::move(text));
        label->SetBounds(Rect::FromXYWH(0, 0, 0, 16));
        m_appearanceHeadings.push_back(label);
        m_appearanceStack->Children().Add(label);
    };
    auto hint = [this](std::string text) {
        auto block = Hint(std::move(text));
        m_appearanceHints.push_back(block);
        m_appearanceStack->Children().Add(block);
    };
    auto row = [this](std::string label, const std::shared_ptr<Slider>& slider, int index) {
        m_appearanceStack->Children().Add(
            std::make_shared<DensitySliderRow>(std::move(label), slider, m_densityValues[static_cast<size_t>(index)]));
    };
    heading("THEME");
    m_appearanceStack->Children().Add(m_theme);
    hint("Dark and light are this program's two themes; the choice sets the whole window. System follows the "
         "desktop's light or dark preference (the desktop portal's colour scheme, else GNOME's colour scheme or "
         "GTK theme; dark when none says), read each time the theme is applied.");
    heading("FONT SIZE");
    m_appearanceStack->Children().Add(m_fontScale);
    m_appearanceStack->Children().Add(m_fontValue);
    hint("FontScale multiplies the whole ramp. Chrome (rail, footer, headers) does not scale.");
    heading("READING WIDTH");
    m_appearanceStack->Children().Add(m_readingWidth);
    hint("The content column, centred in the pane and scaled by FontScale. This is the control that actually fixes "
         "a cramped maximised window \u2014 the density sliders cannot, because the problem is line length, not "
         "leading. Full is an escape hatch for side-by-side diffs, not a default.");
    heading("TRANSCRIPT DENSITY");
    m_appearanceStack->Children().Add(m_density);
    row("Line height", m_lineHeight, 0);
    row("Paragraph spacing", m_paragraph, 1);
    row("List item spacing", m_listItem, 2);
    row("Message spacing", m_message, 3);
    hint("The presets set all four; moving any slider switches the preset chip to Custom. Compact = 1.4 / 6 / 4 / "
         "12 \u00b7 Comfortable = 1.55 / 10 / 6 / 18 \u00b7 Relaxed = 1.7 / 14 / 8 / 24.");

    for (const auto& choice : {m_theme, m_readingWidth, m_activity})
        choice->SelectionChanged.Add([this](int32_t) { AppearanceChanged.Raise(); });
    m_reduceMotion->Toggled.Add([this](bool) { AppearanceChanged.Raise(); });
    // While ApplyDensity sets several sliders, the flag mutes them and its caller refreshes once
    // at the end. A move by the user goes in as not coming from the chip, so the chip is adjusted
    // to fit.
    for (const auto& slider : {m_fontScale, m_lineHeight, m_paragraph, m_listItem, m_message})
        slider->ValueChanged.Add([this](float) {
            if (!m_suppressAppearance) RefreshAppearance(false);
        });
    m_density->SelectionChanged.Add([this](int32_t index) { OnDensityChip(index); });
    RefreshAppearance(true);
}

std::optional<int32_t> ChatSettingsPage::ReadingWidth() const {
    switch (m_readingWidth->SelectedIndex()) {
    case 0:
        return 630;
    case 1:
        return 720;
    case 2:
        return 860;
    // Full, the last segment, has no number and comes back as an empty value, as does a control
    // with nothing selected.
    default:
        return std::nullopt;
    }
}

// An empty width selects Full. Any other number goes to the nearest preset: 800 is 80 away from
// 720 and 60 from 860, so it becomes 860. On a tie the narrower one stays, so 675 gives 630.
void ChatSettingsPage::SetReadingWidth(std::optional<int32_t> width) {
    if (!width) {
        m_readingWidth->SetSelectedIndex(3);
        return;
    }
    static constexpr int32_t widths[] = {630, 720, 860};
    int32_t best = 0;
    for (int32_t i = 1; i < 3; ++i)
        if (std::abs(widths[i] - *width) < std::abs(widths[best] - *width)) best = i;
    m_readingWidth->SetSelectedIndex(best);
}

ChatDensity ChatSettingsPage::CurrentDensity() const {
    return {m_lineHeight->Value(), m_paragraph->Value(), m_listItem->Value(), m_message->Value()};
}

// Moves all four sliders without a refresh in between, which would otherwise see a mix of old and
// new values and could store it as the custom density. The caller has to call RefreshAppearance
// afterwards. The flag is also reset when a setter throws, or later slider moves would be ignored.
void ChatSettingsPage::ApplyDensity(const ChatDensity& density) {
    m_suppressAppearance = true;
    try {
        m_lineHeight->SetValue(density.LineHeight);
        m_paragraph->SetValue(density.ParagraphSpacing);
        m_listItem->SetValue(density.ListItemSpacing);
        m_message->SetValue(density.MessageSpacing);
    } catch (...) {
        m_suppressAppearance = false;
        throw;
    }
    m_suppressAppearance = false;
}

// The pixel size is the scale times 13, rounded to the nearest whole number: 1.08 gives 14.04 and
// so "1.08× · 14px body".
std::string ChatSettingsPage::FontScaleText(float scale) {
    return Fixed(scale, 2) + "\u00d7 \u00b7 " + std::to_string(static_cast<int>(std::lround(scale * 13))) + "px body";
}

// Takes the sliders as the truth and derives the value texts, the chip and the preview from them.
// fromChip says that the user chose the chip, in which case its selection is left as it is.
void ChatSettingsPage::RefreshAppearance(bool fromChip) {
    const ChatDensity d = CurrentDensity();
    const std::string preset = d.PresetName();
    // Values that match no preset are remembered, so that the Custom chip can bring them back
    // after a preset was tried.
    if (preset == "Custom") m_customDensity = d;
    const float s = m_fontScale->Value();
    m_fontValue->SetText(FontScaleText(s));
    m_densityValues[0]->SetText(Fixed(d.LineHeight, 2));
    m_densityValues[1]->SetText(std::to_string(static_cast<int>(std::lround(d.ParagraphSpacing))) + "px");
    m_densityValues[2]->SetText(std::to_string(static_cast<int>(std::lround(d.ListItemSpacing))) + "px");
    m_densityValues[3]->SetText(std::to_string(static_cast<int>(std::lround(d.MessageSpacing))) + "px");
    if (!fromChip) {
        const int32_t index = preset == "Compact" ? 0 : preset == "Comfortable" ? 1 : preset == "Relaxed" ? 2 : 3;
        if (m_density->SelectedIndex() != index) {
            // Without the flag, setting the index would come back through OnDensityChip and start
            // a second refresh inside this one.
            m_suppressAppearance = true;
            m_density->SetSelectedIndex(index);
            m_suppressAppearance = false;
        }
    }
    m_preview->SetDensity(d);
    m_preview->SetFontScale(s);
    // The preview's content height feeds into the card's height, so the layout follows the new
    // density and scale. Listeners are told last, when the page already shows the new state.
    Layout();
    AppearanceChanged.Raise();
}

void ChatSettingsPage::OnDensityChip(int32_t index) {
    if (m_suppressAppearance || index < 0 || index >= static_cast<int32_t>(m_density->Items().size())) return;
    if (auto preset = ChatDensity::Preset(m_density->Items()[static_cast<size_t>(index)])) {
        ApplyDensity(*preset);
        RefreshAppearance(true);
    } else if (m_customDensity) {
        ApplyDensity(*m_customDensity);
        RefreshAppearance(true);
    } else {
        RefreshAppearance(false);
    }
}

// Adds the current heights of the two hints to the fixed parts of LayoutBehaviour, which take 164,
// and 11 to spare. Hints of 48 and 64 give 287. The hints must have been flowed at the intended
// width first, or the sum is for another width.
float ChatSettingsPage::FoldedBehaviourHeight() const {
    return std::max(0.0f, m_activityHint->Bounds().Height()) + std::max(0.0f, m_motionHint->Bounds().Height()) + 175;
}

void ChatSettingsPage::LayoutAppearance(float x, float t, float w, float b) {
    const float D = std::max(b - 28, t);
    // The preview gets 44 percent of the width, at most 560, and is dropped when fewer than 380
    // would remain for the rows. At w = 800 it is 352 and leaves 424; at 700 it would be 308 and
    // leave 368, so the rows take the full width.
    float f = std::min(560.0f, std::max(0.0f, 0.44f * w));
    if (w - f - 24 < 380) f = 0;
    const float rw = f > 0 ? std::max(0.0f, w - f - 24) : w;
    for (const auto& heading : m_appearanceHeadings)
        heading->SetColor(Theme().Colors.TextMuted);
    m_previewHeading->SetColor(Theme().Colors.TextMuted);
    // Hints measure their height at the width they will wrap to.
    const auto flowHints = [&](float width) {
        for (const auto& hint : {m_activityHint, m_motionHint})
            Placement::Flow(*hint, x, t, width, 0);
    };
    const float cardTop = t + 28;
    flowHints(f > 0 ? f : rw);
    // The behaviour section stands below the preview where the column has room for it and the
    // preview's least height; otherwise (a narrow page, or a short one) it follows the appearance rows
    // in their scrolling column, so that neither is squeezed into a box of its own or left out.
    const bool besidePreview = f > 0 && D - cardTop - 260 - 22 >= FoldedBehaviourHeight();
    const bool onPage = IsMounted(*m_behaviourBlock);
    if (!besidePreview) {
        // In the stack the block has a different width, so the hints wrap differently and are
        // measured again before their heights are used for the bounds below.
        flowHints(rw - ScrollView::BarWidth);
        if (onPage) {
            m_content->Children().Remove(m_behaviourBlock);
            m_appearanceStack->Children().Add(m_behaviourBlock);
        }
        // The width is left to the stack. The 8 extra keep the block above the height that
        // LayoutBehaviour demands, below which it would hide its contents.
        m_behaviourBlock->SetBounds(Rect::FromXYWH(0, 0, 0, FoldedBehaviourHeight() + 8));
    } else if (!onPage && m_selected == ChatSettingsCategory::Appearance) {
        m_appearanceStack->Children().Remove(m_behaviourBlock);
        m_content->Children().Add(m_behaviourBlock);
    }
    Put(*m_appearanceScroll, Rect::FromLTRB(x, t, x + rw, D));
    if (f <= 0) {
        Placement::Hide(*m_previewHeading);
        Placement::Hide(*m_previewCard);
        return;
    }
    const float px = x + rw + 24;
    Put(*m_previewHeading, Rect::FromXYWH(px, t + 4, f, 16));
    // The upper limit never falls below 260, because std::clamp requires its low bound not to
    // exceed the high one. The 36 added below are the card's inset of 18 at top and bottom.
    const float most = std::max(260.0f, D - cardTop - (besidePreview ? FoldedBehaviourHeight() + 22 : 0));
    const float height = std::clamp(m_preview->ContentHeightForTest() + 36, 260.0f, most);
    Put(*m_previewCard, Rect::FromXYWH(px, cardTop, f, height));
    if (besidePreview)
        Put(*m_behaviourBlock, Rect::FromLTRB(px, cardTop + height + 22, px + f, std::max(cardTop + height + 22, D)));
}

void ChatSettingsPage::LayoutBehaviour(float x, float y, float width, float bottom) {
    for (size_t i : {size_t(1), size_t(2), size_t(5)})
        static_cast<Label&>(*m_behaviour[i]).SetColor(Theme().Colors.TextMuted);
    // Shows the whole group or none of it, so a block that is too small has no controls
    // overlapping or cut off at its edge.
    if (width <= 0 || FoldedBehaviourHeight() > bottom - y) {
        for (const auto& element : m_behaviour)
            Placement::Hide(*element);
        return;
    }
    Put(*m_behaviour[0], Rect::FromXYWH(x, y, width, 1));
    Put(*m_behaviour[1], Rect::FromXYWH(x, y + 16, width, 14));
    Put(*m_behaviour[2], Rect::FromXYWH(x, y + 38, width, 14));
    Put(*m_activity, Rect::FromXYWH(x, y + 58, width, 30));
    // The motion group hangs from the bottom of this hint, so a hint that wraps to more lines
    // pushes it down.
    const float hintBottom = ArrangeCaption(*m_activityHint, x, y + 96, width);
    Put(*m_behaviour[5], Rect::FromXYWH(x, hintBottom + 18, width, 14));
    const float toggleTop = hintBottom + 18 + 20;
    Put(*m_reduceMotion, Rect::FromXYWH(x, toggleTop, std::min(200.0f, width), 24));
    ArrangeCaption(*m_motionHint, x, toggleTop + 30, width);
}

// --- JSON view ------------------------------------------------------------------------------------------

void ChatSettingsPage::SetJsonText(const std::optional<std::string>& text) {
    m_jsonSource = text.value_or("");
    m_jsonView->SetText(SecretMask::Json(m_jsonSource));
    m_minimap->SetText(m_jsonView->Text());
    RefreshJsonProblems();
}

// Without a validator, or when it gives no verdict, a default JsonValidation decides the count and
// the button. It must run after each change of the source, as AcceptJson relies on the stored
// result.
void ChatSettingsPage::RefreshJsonProblems() {
    std::optional<JsonValidation> verdict;
    if (m_validator) verdict = m_validator(m_jsonSource);
    m_validation = verdict.value_or(JsonValidation{});
    m_jsonStatus->SetProblemCount(m_validation.ErrorCount);
    m_editAsForm->SetIsEnabled(m_validation.CanSave);
    m_editAsForm->SetTooltip(m_validation.CanSave ? std::optional<std::string>()
                                                  : std::optional<std::string>("Fix the problems before switching back"));
}

void ChatSettingsPage::FormatJson() {
    if (!m_formatter) return;
    // An empty result leaves the text as it was. Otherwise the new text takes the normal way
    // through SetJsonText, so the mask, minimap and verdict are renewed with it.
    if (auto formatted = m_formatter(m_jsonSource)) SetJsonText(*formatted);
}

void ChatSettingsPage::AcceptJson() {
    // The check is repeated here because the method does not depend on the button being the
    // caller.
    if (!m_validation.CanSave) return;
    if (m_jsonMode) {
        m_jsonMode = false;
        MountCategory();
        Layout();
    }
    // Raised after the form is mounted again, so a handler that fills the form finds it in place.
    // What goes out is the unmasked source.
    JsonAccepted.Raise(m_jsonSource);
}

// Needs the category crumb placed first, since the JSON crumb follows its right edge with a gap of
// 8.
void ChatSettingsPage::LayoutJson(float cx, float t, float cw, float b) {
    const auto& typography = Theme().Typography;
    const float crumbLeft = m_crumbCategory->Bounds().Right + 8;
    Put(*m_crumbJson, Rect::FromXYWH(crumbLeft, m_crumbCategory->Bounds().Top,
                                     typography.Font(14).MeasureText(m_crumbJson->Text()) + 4, 20));
    const float right = cx + cw;
    auto width = [&](const Button& button) {
        return typography.Font(12).MeasureText(button.Text()) + 16 + 6 + 24;
    };
    // The buttons are set from the right edge inwards, as wide as their texts need. They start 46
    // above t and are 34 high, which leaves 12 above the card.
    const float formWidth = width(*m_editAsForm);
    Put(*m_editAsForm, Rect::FromXYWH(right - formWidth, t - 46, formWidth, 34));
    const float formatWidth = width(*m_format);
    Put(*m_format, Rect::FromXYWH(right - formWidth - 10 - formatWidth, t - 46, formatWidth, 34));
    // Leaves 78 below the card for the caption and the margin, but does not go under 124. At that
    // least height the editor still has 60 between its top offset of 34 and the status strip of
    // 30.
    const float height = std::max(124.0f, b - 14 - t - 64);
    const Rect card = Rect::FromXYWH(cx, t, cw, height);
    Put(*m_jsonCard, card);
    const float header = card.Top + 8;
    const float fileWidth = typography.BoldFont(12.5f).MeasureText(m_fileLabel->Text());
    Put(*m_fileLabel, Rect::FromXYWH(card.Left + 14, header, fileWidth, 18));
    const float accessWidth = typography.Font(11.5f).MeasureText(m_accessLabel->Text());
    const float accessLeft = card.Right - 14 - accessWidth;
    Put(*m_accessLabel, Rect::FromXYWH(accessLeft, header, accessWidth, 18));
    const float scopeLeft = card.Left + 14 + fileWidth + 6;
    const float scopeWidth = typography.Font(12.5f).MeasureText(m_scopeLabel->Text());
    // The file name and the access note keep their places; the scope text between them gives way
    // when it would come closer than 10 to the note.
    if (scopeLeft + scopeWidth > accessLeft - 10)
        Placement::Hide(*m_scopeLabel);
    else
        Put(*m_scopeLabel, Rect::FromXYWH(scopeLeft, header, scopeWidth, 18));
    const Rect minimap = Rect::FromLTRB(card.Right - 10 - 56, card.Top + 40, card.Right - 10, card.Bottom - 36);
    Put(*m_minimap, minimap);
    Put(*m_jsonView, Rect::FromLTRB(card.Left + 4, card.Top + 34, minimap.Left - 10, card.Bottom - 30));
    Put(*m_jsonStatus, Rect::FromLTRB(card.Left, card.Bottom - 30, card.Right, card.Bottom));
    ArrangeCaption(*m_jsonCaption, cx, card.Bottom + 12, cw);
}

} // namespace Vantrel::Chat::Presentation
