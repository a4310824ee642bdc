/*
 * Declares the settings page and the small cards and rows it is built from. Control runs both
 * ways: the host writes values into the controls it gets from the accessors, or through the Set
 * and Show methods, and hears of the user's actions through the HostEvent members. Most of these
 * carry no value, so the host then reads the controls again. Which section is mounted follows the
 * selected category, while the JSON view is a mode kept apart from it. The Build methods create
 * elements and the Layout methods place them.
 */
#pragma once

// The chat workspace's settings: a searchable tree of seven categories at the left, the breadcrumb and
// the selected category's section at the right, and for Advanced a read-only JSON view of the settings
// document. The page keeps no settings of its own: its host fills the controls, listens to the events
// and saves. Every element is built once and only mounted, unmounted and placed afterwards. Frame thread
// only.

#include "Chat/Data/ChatDensity.h"
#include "Chat/Data/ChatMessage.h"
#include "Chat/Data/ChatToolPolicy.h"
#include "Chat/Workspace/Presentation/ChatPreview.h"
#include "Chat/Workspace/Presentation/ChatSkillsSection.h"
#include "Chat/Workspace/Presentation/DataSyncPolicy.h"
#include "Chat/Workspace/Presentation/HostEvent.h"
#include "Chat/Workspace/Presentation/JsonValidation.h"
#include "Chat/Workspace/Presentation/SettingsAccounts.h"
#include "Chat/Workspace/Presentation/SlashCommandRow.h"
#include "Chat/Workspace/Presentation/StatusLine.h"

#include "Toolkit/Controls/Button.h"
#include "Toolkit/Controls/Card.h"
#include "Toolkit/Controls/CheckBox.h"
#include "Toolkit/Controls/ComboBox.h"
#include "Toolkit/Controls/PasswordBox.h"
#include "Toolkit/Controls/ScrollView.h"
#include "Toolkit/Controls/SearchBox.h"
#include "Toolkit/Controls/SegmentedControl.h"
#include "Toolkit/Controls/Slider.h"
#include "Toolkit/Controls/TextBox.h"
#include "Toolkit/Controls/ToggleSwitch.h"
#include "Toolkit/Core/Grid.h"
#include "Toolkit/Core/Label.h"
#include "Toolkit/Core/Panel.h"
#include "Toolkit/Core/Separator.h"
#include "Toolkit/Core/StackPanel.h"
#include "Toolkit/Core/TextBlock.h"
#include "Toolkit/Views/EditorStatusStrip.h"
#include "Toolkit/Views/JsonView.h"
#include "Toolkit/Views/Minimap.h"
#include "Toolkit/Views/TreeView.h"

#include "vt/enum.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Vantrel::Chat::Presentation {

// A new value also needs an entry in Categories(): InfoOf returns a reference and so cannot answer
// that a category has none.
VT_DEFINE_ENUM(ChatSettingsCategory, int32_t, "Vantrel.Chat.Presentation.ChatSettingsCategory",
               (Accounts, Appearance, Composer, AgentsTools, Skills, DataSync, Advanced))

struct ChatSettingsCategoryInfo {
    ChatSettingsCategory Category;
    // A bare pointer that the struct does not own, so it has to point at text that lives as long
    // as the table, such as a literal.
    const char* Label;
    IconGlyph Glyph;
};

// A card of the settings sections: radius 10, padding 18, no shadow, the accent border when
// highlighted. With a layout callback it hands the callback its padded rectangle; without one it stacks
// its children inside the padding, each at least 18 high, 12 apart.
class SurfaceCard : public Card {
public:
    SurfaceCard();
    bool Highlighted() const { return m_highlighted; }
    // Only stores the flag and asks for no redraw; the border follows when the card is next drawn
    // or laid out.
    void SetHighlighted(bool value) { m_highlighted = value; }
    // The callback is kept until it is replaced and runs during layout, so whatever it captures
    // has to live as long as the card. Setting an empty one brings the stacking back.
    void SetLayoutCallback(std::function<void(const Gfx::Rect&)> value) { m_layout = std::move(value); }
    // What a child draws past the card's edge (a preview taller than its card) is cut at the edge.
    bool ClipsChildren() const override { return true; }
    void Draw(Gfx::Canvas& canvas) override;
    void Layout() override;

private:
    bool m_highlighted = false;
    // Empty selects the stacking. Three children of the least height then take 3 × 18 + 2 × 12 =
    // 78, or 114 with the padding above and below.
    std::function<void(const Gfx::Rect&)> m_layout;
};

// A surface card filled a tone darker than Surface, whose children the page places itself.
class ContentCard : public SurfaceCard {
public:
    ContentCard();
    // The colour is looked up in the tokens passed in and not stored, so it follows a change of
    // theme. ControlDisabled serves here purely as a fill and does not mean that the card is
    // disabled.
    Gfx::Color ResolveBackground(const ColorTokens& colors) const override { return colors.ControlDisabled; }
};

// One labelled density slider: label, slider and value, 26 high.
class DensitySliderRow : public Panel {
public:
    // The slider and the value label come from the caller and are shared with it, so the caller
    // can read and write both without going through the row. Only the label in front is given as a
    // string.
    DensitySliderRow(std::string label, std::shared_ptr<Slider> slider, std::shared_ptr<Label> value);
    const std::shared_ptr<Slider>& SliderControl() const { return m_slider; }
    void Layout() override;

private:
    std::shared_ptr<Label> m_label;
    std::shared_ptr<Slider> m_slider;
    std::shared_ptr<Label> m_value;
};

// One tool grant of the default toolset: a check box, the tool's name and its access tag.
class GrantRow : public Panel {
public:
    // The row keeps its own grant and has no setter for it, so a grant that changes later needs a
    // new row.
    explicit GrantRow(ChatToolGrant grant);
    const ChatToolGrant& Grant() const { return m_grant; }
    const std::shared_ptr<CheckBox>& Check() const { return m_check; }
    // "read-only", then " · asks first" when the grant asks before each call.
    std::string TagText() const;
    // Carries the bool, unlike the event of the same name that SlashCommandRow raises without a
    // value.
    vt::Event<bool> CheckedChanged;
    // The name and the tag have no label members, so they are drawn here, and Layout has just the
    // check box to place.
    void OnDraw(Gfx::Canvas& canvas) override;
    void Layout() override;

private:
    ChatToolGrant m_grant;
    std::shared_ptr<CheckBox> m_check;
};

// A grants card: its children stacked from 6 below its top, 6 in from each side, 30 high each.
class GrantsCard : public SurfaceCard {
public:
    // There is no gap between the rows: the third one runs from 6 + 2 × 30 = 66 to 96 below the
    // card's top. The page uses this card for the slash commands as well as for the tool grants.
    GrantsCard();
};

// The controls hold most of the values being edited. The page's own fields add what no single
// control can answer, such as the selected account, the send key, the default mode and the JSON
// source text, so a reader of the page's state has to look in both places.
class ChatSettingsPage : public Grid {
public:
    // The table is static and belongs to no page, so it can be read before a page is built.
    static const std::vector<ChatSettingsCategoryInfo>& Categories();
    static const ChatSettingsCategoryInfo& InfoOf(ChatSettingsCategory category);

    // The shared pointers below start as null and the accessors hand them out unchecked, so their
    // callers rely on the construction having filled them.
    ChatSettingsPage();

    // --- host events -----------------------------------------------------------------------------
    HostEvent<> AddAccountRequested;
    // An AccountCard raises RemovePressed and Pressed without an argument, so the string that
    // tells the accounts apart has to be added on the way from the card to this event and the
    // next.
    HostEvent<std::string> RemoveAccountRequested;
    HostEvent<std::string> AccountSelected;
    // ProviderTile::Picked has no argument either, so here too the string has to be supplied by
    // whoever forwards the tile's event.
    HostEvent<std::string> ProviderPicked;
    HostEvent<> TestConnectionRequested;
    HostEvent<> SaveRequested;
    HostEvent<> CancelRequested;
    // The Changed events name a section and not a control. A listener cannot tell from the event
    // what was edited and reads back the controls of that section.
    HostEvent<> AppearanceChanged;
    HostEvent<> ComposerChanged;
    HostEvent<> AgentDefaultsChanged;
    HostEvent<> DataSyncChanged;
    HostEvent<> TestStorageConnectionRequested;
    HostEvent<> ClearCacheRequested;
    HostEvent<> ExportSessionsRequested;
    HostEvent<> AdvancedChanged;
    HostEvent<> OpenLogFolderRequested;
    HostEvent<> CopyDiagnosticsRequested;
    HostEvent<> ResetRequested;
    HostEvent<> JsonRequested;
    // Acceptance works on JsonText(), which still has its secrets. Passing on the viewer's text
    // instead would put dots where the document has keys and passwords.
    HostEvent<std::string> JsonAccepted;
    // Empties the subscriber lists of all twenty events; the page's own reactions stay.
    void ClearHostHandlers();

    // --- the frame -------------------------------------------------------------------------------
    ChatSettingsCategory SelectedCategory() const { return m_selected; }
    void SetSelectedCategory(ChatSettingsCategory category);
    // The text comes in as an argument, so the tree can be filtered without anything being typed
    // in the search box.
    void FilterCategories(const std::string& search);
    // A flag of its own, not an eighth category, so SelectedCategory() still has an answer while
    // the JSON view shows.
    bool JsonMode() const { return m_jsonMode; }
    void EnterJson();
    // The elements outlive their time on screen, so typed text and toggle positions survive a
    // change of category. Code that mounts must not build them anew, or the pointers the host has
    // copied would refer to controls no longer in use.
    void MountCategory();
    void Layout() override;

    // This accessor and those like it return a reference to the page's own pointer. The caller can
    // change the control but not replace it, and has to copy the pointer to keep the control
    // beyond the page's life.
    const std::shared_ptr<Panel>& NavigationPanel() const { return m_nav; }
    const std::shared_ptr<Panel>& ContentPanel() const { return m_content; }
    const std::shared_ptr<SearchBox>& Search() const { return m_search; }
    const std::shared_ptr<TreeView>& Tree() const { return m_tree; }
    const std::shared_ptr<Label>& CategoryCrumb() const { return m_crumbCategory; }
    // The width of the navigation column at the last layout; the content is gone when it is the whole.
    float NavigationWidth() const { return m_navWidth; }
    // Like NavigationWidth(), this is the outcome of a layout. Before the first one it is true and
    // the width is 0, whatever size the page will get.
    bool ContentShown() const { return m_contentShown; }
    // A control can be read and filled while its section is off screen. A pointer that is not null
    // therefore says nothing about visibility, and this is the question to ask instead.
    bool IsMounted(const UiElement& element) const;

    // --- accounts --------------------------------------------------------------------------------
    void SetAccounts(const std::vector<ChatAccountRow>& rows);
    // The reference shows the cards the page has at the moment. SetAccounts brings a whole list of
    // rows, so an index found before that call may name another card, or none, after it.
    const std::vector<std::shared_ptr<AccountCard>>& AccountCards() const { return m_accountCards; }
    const std::optional<std::string>& SelectedAccountId() const { return m_selectedAccountId; }
    // Only stores the id. Each AccountCard has its own m_selected, which sets its chip and border,
    // so the cards stay as they are until the selection is applied to them.
    void SetSelectedAccountId(std::optional<std::string> id) { m_selectedAccountId = std::move(id); }
    void ApplySelection();
    void SetProviderPresets(const std::vector<ChatProviderPreset>& presets);
    const std::vector<std::shared_ptr<ProviderTile>>& ProviderTiles() const { return m_tiles; }
    const std::optional<std::string>& SelectedProviderId() const { return m_selectedProviderId; }
    void SetSelectedProviderId(std::optional<std::string> id);
    AccountEditorMode Mode() const { return m_mode; }
    void SetMode(AccountEditorMode mode);
    bool TestResultPassed() const { return m_testPassed; }
    // Only stores the flag. The text in TestResultLabel() is not touched, so whoever reports a
    // result has to keep the two in step.
    void SetTestResultPassed(bool value) { m_testPassed = value; }
    const std::shared_ptr<Label>& TestResultLabel() const { return m_testResult; }
    // Why the card's account cannot be saved as it stands, each under its field (empty: nothing to say
    // there); a field's sentence goes when its text is edited.
    void SetAccountProblems(std::string name, std::string baseUrl);
    // SetAccountProblems takes both sentences in one call, so a call that reports a problem with
    // the name and passes an empty string for the address also clears what stood under the
    // address.
    const std::shared_ptr<Label>& AccountNameProblem() const { return m_nameProblem; }
    const std::shared_ptr<Label>& BaseUrlProblem() const { return m_baseUrlProblem; }
    const std::shared_ptr<Label>& EditorTitle() const { return m_editorTitle; }
    const std::shared_ptr<SurfaceCard>& EditorCard() const { return m_editorCard; }
    // Holds the editor card; it scrolls when the card is taller than the room under the section.
    const std::shared_ptr<ScrollView>& EditorScroll() const { return m_editorScroll; }
    const std::shared_ptr<ScrollView>& DataSyncScroll() const { return m_dataSyncScroll; }
    const std::shared_ptr<ComboBox>& ProviderPicker() const { return m_providerPicker; }
    const std::shared_ptr<TextBox>& AccountNameBox() const { return m_accountName; }
    const std::shared_ptr<TextBox>& BaseUrlBox() const { return m_baseUrl; }
    const std::shared_ptr<PasswordBox>& ApiKeyBox() const { return m_apiKey; }
    const std::shared_ptr<CheckBox>& AgentModeCheck() const { return m_agentMode; }
    const std::shared_ptr<CheckBox>& ToolsCheck() const { return m_tools; }
    const std::shared_ptr<CheckBox>& InlineImagesCheck() const { return m_inlineImages; }
    const std::shared_ptr<CheckBox>& ImageAttachCheck() const { return m_imageAttach; }
    const std::shared_ptr<ComboBox>& ModelPicker() const { return m_modelPicker; }
    const std::shared_ptr<TextBox>& SystemPromptBox() const { return m_systemPrompt; }
    const std::shared_ptr<ToggleSwitch>& MakeActiveToggle() const { return m_makeActive; }
    const std::shared_ptr<Button>& AccountSaveButton() const { return m_accountSave; }
    const std::shared_ptr<Button>& AccountCancelButton() const { return m_accountCancel; }
    const std::shared_ptr<Button>& TestConnectionButton() const { return m_testConnection; }
    const std::shared_ptr<Button>& AddAccountButton() const { return m_addAccount; }
    const std::shared_ptr<Label>& AccountsHeading() const { return m_accountsHeading; }
    const std::shared_ptr<ScrollView>& AccountList() const { return m_accountScroll; }
    const std::shared_ptr<TextBlock>& AccountNote() const { return m_accountNote; }
    const std::shared_ptr<Label>& NewAccountCrumb() const { return m_crumbNewAccount; }
    // Balanced rows of at most four: six give two rows of three.
    static int32_t TilesPerRow(int32_t tiles);
    // Needs no width, unlike EditorHeight, because TilesPerRow derives the rows from the number of
    // tiles alone.
    float TileRowsHeight() const;
    float EditorHeight(float width) const;

    // --- skills ----------------------------------------------------------------------------------
    const std::shared_ptr<ChatSkillsSection>& Skills() const { return m_skills; }

    // --- appearance ------------------------------------------------------------------------------
    const std::shared_ptr<SegmentedControl>& ThemeChoice() const { return m_theme; }
    const std::shared_ptr<Slider>& FontScaleSlider() const { return m_fontScale; }
    const std::shared_ptr<SegmentedControl>& ReadingWidthChoice() const { return m_readingWidth; }
    const std::shared_ptr<SegmentedControl>& DensityChoice() const { return m_density; }
    const std::shared_ptr<Slider>& LineHeightSlider() const { return m_lineHeight; }
    const std::shared_ptr<Slider>& ParagraphSpacingSlider() const { return m_paragraph; }
    const std::shared_ptr<Slider>& ListItemSpacingSlider() const { return m_listItem; }
    const std::shared_ptr<Slider>& MessageSpacingSlider() const { return m_message; }
    const std::shared_ptr<SegmentedControl>& ActivityChoice() const { return m_activity; }
    const std::shared_ptr<ToggleSwitch>& ReduceMotionToggle() const { return m_reduceMotion; }
    const std::shared_ptr<ChatPreview>& Preview() const { return m_preview; }
    const std::shared_ptr<SurfaceCard>& PreviewCard() const { return m_previewCard; }
    const std::shared_ptr<ScrollView>& AppearanceScroll() const { return m_appearanceScroll; }
    const std::shared_ptr<Label>& FontValue() const { return m_fontValue; }
    // Only the written values. The numbers themselves are in the sliders, so a slider moved by
    // code needs its text here brought up to date as well.
    const std::vector<std::shared_ptr<Label>>& DensityValues() const { return m_densityValues; }
    const std::vector<std::shared_ptr<UiElement>>& BehaviourElements() const { return m_behaviour; }
    // The panel that holds the elements listed by BehaviourElements(); it moves as one piece, so
    // the elements keep their places relative to each other in both arrangements.
    const std::shared_ptr<Panel>& BehaviourBlock() const { return m_behaviourBlock; }
    // Having no value is a valid answer here, not a failure. SetReadingWidth takes the same form,
    // so what was read can be set again unchanged.
    std::optional<int32_t> ReadingWidth() const;
    void SetReadingWidth(std::optional<int32_t> width);
    ChatDensity CurrentDensity() const;
    void ApplyDensity(const ChatDensity& density);
    void RefreshAppearance(bool fromChip);
    // Empty at the start, so test it before reading the density inside.
    const std::optional<ChatDensity>& CustomDensity() const { return m_customDensity; }
    float FoldedBehaviourHeight() const;
    // "1.08× · 14px body".
    static std::string FontScaleText(float scale);

    // --- composer --------------------------------------------------------------------------------
    const std::string& SendKey() const { return m_sendKey; }
    // "cmdEnter" exactly picks Ctrl+Enter (Ctrl or Super held); anything else is "enter".
    void SetSendKey(const std::string& key);
    // Checks exactly the rows of the named commands (one row per command of the slash-command catalogue);
    // nothing means the catalogue's defaults. Raises nothing.
    void SetVisibleSlashCommands(const std::optional<vt::ReadOnlyList<std::string>>& names);
    // The names of the checked rows, in row order; empty, never nothing, when none is checked.
    vt::ReadOnlyList<std::string> AllowList() const;
    const std::vector<std::shared_ptr<Button>>& SendKeyChips() const { return m_sendKeyChips; }
    // A plain text box, as are the others for limits, times and sizes. Its content can be empty or
    // no number at all, so the reader has to parse it and decide what to do then.
    const std::shared_ptr<TextBox>& MaxLinesBox() const { return m_maxLines; }
    const std::shared_ptr<TextBox>& PlaceholderBox() const { return m_placeholder; }
    const std::shared_ptr<ToggleSwitch>& RestoreDraftToggle() const { return m_restoreDraft; }
    const std::shared_ptr<ToggleSwitch>& ParkDraftToggle() const { return m_parkDraft; }
    const std::vector<std::shared_ptr<CheckBox>>& RibbonChecks() const { return m_ribbonChecks; }
    const std::shared_ptr<ToggleSwitch>& SendDictationToggle() const { return m_sendDictation; }
    const std::shared_ptr<ToggleSwitch>& OpenDrawerToggle() const { return m_openDrawer; }
    // No list and an empty list differ. With no row checked, AllowList() gives an empty list, and
    // setting that list again checks nothing, whereas std::nullopt brings back the catalogue's
    // defaults. Code that saves the choice has to keep the two apart.
    const std::vector<std::shared_ptr<SlashCommandRow>>& SlashCommandRows() const { return m_slashRows; }
    const std::shared_ptr<GrantsCard>& SlashCommandCard() const { return m_slashCard; }

    // --- agents and tools ------------------------------------------------------------------------
    ChatInteractionMode DefaultMode() const { return m_defaultMode; }
    void SetDefaultMode(ChatInteractionMode mode);
    vt::ReadOnlyList<std::string> OfferedGrants() const;
    vt::ReadOnlyList<std::string> EnabledGrants() const;
    // Works by name, as do OfferedGrants and EnabledGrants. SetContributedGrants takes whole
    // grants instead, because a row needs more than the name to write its tag.
    void SetEnabledGrants(const vt::ReadOnlyList<std::string>& names);
    void SetContributedGrants(const std::vector<ChatToolGrant>& grants);
    const std::vector<std::shared_ptr<GrantRow>>& GrantRows() const { return m_grantRows; }
    const std::vector<std::shared_ptr<Button>>& ModeChips() const { return m_modeChips; }
    const std::shared_ptr<ToggleSwitch>& AutoApproveToggle() const { return m_autoApprove; }
    const std::shared_ptr<ToggleSwitch>& RememberApprovalsToggle() const { return m_rememberApprovals; }
    const std::shared_ptr<ToggleSwitch>& NarrationToggle() const { return m_narration; }
    const std::shared_ptr<TextBox>& MaxToolCallsBox() const { return m_maxToolCalls; }
    const std::shared_ptr<TextBox>& ToolTimeoutBox() const { return m_toolTimeout; }
    const std::shared_ptr<GrantsCard>& GrantsPanel() const { return m_grantsCard; }

    // --- data and sync ---------------------------------------------------------------------------
    void ShowConnection(const std::optional<std::string>& connection);
    void ShowStorageStatus(const std::string& detail, bool ok);
    // Two plain integers side by side: days first, then megabytes. Swapped arguments would still
    // compile.
    void ShowRetention(int32_t keepDays, int32_t cacheMb);
    void ShowCorpora(const std::vector<GroundingCorpus>& corpora);
    const std::shared_ptr<TextBox>& ConnectionBox() const { return m_connection; }
    const std::shared_ptr<StatusLine>& StorageStatus() const { return m_storageStatus; }
    const std::shared_ptr<StatusLine>& IndexStatus() const { return m_indexStatus; }
    const std::shared_ptr<Label>& ApiKeyFieldLabel() const { return m_apiKeyLabel; }
    const std::shared_ptr<TextBlock>& DataFolderCaptionBlock() const { return m_dataFolderCaption; }
    const std::shared_ptr<TextBox>& DataFolderBox() const { return m_dataFolder; }
    const std::shared_ptr<TextBox>& KeepSessionsBox() const { return m_keepSessions; }
    const std::shared_ptr<TextBox>& CacheLimitBox() const { return m_cacheLimit; }
    const std::shared_ptr<ToggleSwitch>& GroundingToggle() const { return m_grounding; }
    const std::shared_ptr<ToggleSwitch>& SyncToZozirToggle() const { return m_sync; }
    const std::shared_ptr<ContentCard>& GroundingCard() const { return m_groundingCard; }
    const std::shared_ptr<Button>& RebuildIndexButton() const { return m_rebuildIndex; }
    const std::shared_ptr<Button>& ClearCacheButton() const { return m_clearCache; }
    const std::shared_ptr<Button>& ExportSessionsButton() const { return m_exportSessions; }
    const std::shared_ptr<Button>& TestStorageButton() const { return m_testStorage; }

    // --- advanced --------------------------------------------------------------------------------
    const std::shared_ptr<Button>& EditAsJsonButton() const { return m_editAsJson; }
    const std::shared_ptr<ToggleSwitch>& RawLoggingToggle() const { return m_rawLogging; }
    const std::shared_ptr<ToggleSwitch>& StreamTimingsToggle() const { return m_streamTimings; }
    const std::shared_ptr<TextBox>& LogLevelBox() const { return m_logLevel; }
    const std::shared_ptr<TextBox>& KeepLogsBox() const { return m_keepLogs; }
    const std::shared_ptr<TextBox>& RequestTimeoutBox() const { return m_requestTimeout; }
    const std::shared_ptr<TextBox>& ProbeIntervalBox() const { return m_probeInterval; }
    const std::shared_ptr<ToggleSwitch>& TrustCertificateToggle() const { return m_trustCertificate; }
    const std::shared_ptr<Button>& OpenLogFolderButton() const { return m_openLogs; }
    const std::shared_ptr<Button>& CopyDiagnosticsButton() const { return m_copyDiagnostics; }
    const std::shared_ptr<Button>& ResetButton() const { return m_reset; }
    const std::shared_ptr<ContentCard>& ExperimentsCard() const { return m_experimentsCard; }
    const std::shared_ptr<ContentCard>& ResetCard() const { return m_resetCard; }
    const std::shared_ptr<TextBlock>& VersionLine() const { return m_versionLine; }
    // The experiment toggle of exactly that key ("splitView"…); null for none.
    std::shared_ptr<ToggleSwitch> ExperimentFor(std::string_view key) const;
    // The experiments in their order: key and label.
    static const std::vector<std::pair<std::string, std::string>>& Experiments();
    // Narrower than this beside the account list, the editor goes under it.
    static constexpr float MinimumEditorWidth = 400;
    // This program keeps no API key: a key typed on the card serves the connection test and is then let go.
    static constexpr std::string_view ApiKeyLabel = "API key \u2014 not stored on this computer, never synced";
    // This note, ApiKeyLabel and DataFolderCaption all say that keys are not stored on this
    // computer, and DataSyncPolicy::NeverSyncedItems lists them as not synced. A change in how
    // keys are handled has to change all four texts.
    static constexpr std::string_view KeyNote =
        "Keys are not stored on this computer \u00b7 nothing is written until you press Create";
    static constexpr std::string_view DataFolderCaption =
        "Holds staged-prompts.json, session transcripts and cached attachments. API keys are not stored on this "
        "computer, so not here either.";
    // Tells the user what a reset keeps and that a dialog comes first, so this text and the
    // handling of ResetRequested have to change together.
    static constexpr const char* ResetCaption = "Accounts, sessions and staged prompts are kept. Confirmation dialog first.";

    // --- JSON view -------------------------------------------------------------------------------
    const std::function<std::optional<JsonValidation>(const std::string&)>& JsonValidator() const {
        // May be an empty function, as it is until a validator is set. Calling an empty
        // std::function throws std::bad_function_call, so test it first.
        return m_validator;
    }
    // Only stores the function. The result in CurrentValidation() stays that of the earlier
    // validator until the check is run again.
    void SetJsonValidator(std::function<std::optional<JsonValidation>(const std::string&)> value) {
        m_validator = std::move(value);
    }
    // Stores the function and formats nothing yet. The function may also return no value, so a
    // caller needs an answer for text that could not be formatted.
    void SetJsonFormatter(std::function<std::optional<std::string>(const std::string&)> value) {
        m_formatter = std::move(value);
    }
    // The settings document as the host gave it (or its formatter made it); the viewer shows it with its
    // secrets dotted out (SecretMask::Json), and validation and acceptance read this text.
    const std::string& JsonText() const { return m_jsonSource; }
    // Read from the viewer, so it differs from JsonText() wherever a secret stood. For
    // {"apiKey":"abc"} the source keeps abc, while SecretMask::Json puts its dots in that place. A
    // column counted in one text may therefore not fit the other.
    const std::string& ShownJsonText() const { return m_jsonView->Text(); }
    // Expects the document with its secrets in place, since the dots are put in for the viewer
    // only. Text that was masked beforehand would become the source, and would later be accepted
    // with the dots in it.
    void SetJsonText(const std::optional<std::string>& text);
    void RefreshJsonProblems();
    // A stored result; reading it runs no check.
    const JsonValidation& CurrentValidation() const { return m_validation; }
    const std::shared_ptr<Button>& FormatButton() const { return m_format; }
    const std::shared_ptr<Button>& EditAsFormButton() const { return m_editAsForm; }
    const std::shared_ptr<JsonView>& JsonViewer() const { return m_jsonView; }
    const std::shared_ptr<EditorStatusStrip>& JsonStatus() const { return m_jsonStatus; }
    const std::shared_ptr<Label>& JsonCrumb() const { return m_crumbJson; }
    void FormatJson();
    void AcceptJson();

    // Places a caption at the width, lets it wrap, at least 16 high; returns its bottom.
    static float ArrangeCaption(TextBlock& caption, float x, float top, float width);

private:
    // The Build methods are meant to run once per page. A second run would replace the members
    // with new controls, while the host's copied pointers and handlers would still belong to the
    // old ones. Skills has no builder here, as ChatSkillsSection is an element of its own.
    void BuildAccounts();
    void BuildAdvanced();
    void BuildDataSync();
    void BuildAgentsTools();
    void BuildComposer();
    // Takes no bottom, like the layouts of agents and tools and of advanced, which have no scroll
    // view among the members. Accounts, appearance and data and sync do have them, and their
    // layouts also get the bottom at which a scroll view can end.
    void LayoutComposer(float x, float t, float w);
    void LayoutAgentsTools(float x, float t, float w);
    std::shared_ptr<GrantRow> AddGrantRow(const ChatToolGrant& grant);
    // The section in its scroll view down to the bottom; the parts placed from the top, their bottom returned.
    void LayoutDataSync(float x, float t, float w, float b);
    float ArrangeDataSync(float x, float t, float w);
    void LayoutAdvanced(float x, float t, float w);
    void ApplyMode();
    void ApplyProviderSelection();
    void LayoutAccounts(float x, float t, float w, float b);
    // Takes the label because the name and the address each have one. Once cleared, a sentence
    // takes no room, so the rows under it move up by 24 at the next layout.
    void ClearProblem(Label& problem);
    // A field's sentence under its box, at the box's left and width; the rows below move down by what
    // it takes (24 while it shows, nothing while it is empty).
    float PutProblem(Label& problem, float left, float width, float boxBottom);
    void LayoutEditorFields(float a, float top, float r);
    void BuildAppearanceRows();
    void OnDensityChip(int32_t index);
    void LayoutAppearance(float x, float t, float w, float b);
    void LayoutBehaviour(float x, float y, float width, float bottom);
    void LayoutJson(float cx, float t, float cw, float b);
    // Returns a list of its own whose pointers share the page's elements, so the caller can change
    // the list without changing what the page holds. AllSectionElements works the same way.
    std::vector<std::shared_ptr<UiElement>> ElementsOf(ChatSettingsCategory category) const;
    std::vector<std::shared_ptr<UiElement>> AllSectionElements() const;

    // With m_jsonMode false, this makes the accounts form the page's state before the host has set
    // anything.
    ChatSettingsCategory m_selected = ChatSettingsCategory::Accounts;
    bool m_jsonMode = false;
    bool m_suppressAppearance = false;
    bool m_selecting = false;
    std::optional<ChatDensity> m_customDensity;
    float m_navWidth = 0;
    bool m_contentShown = true;

    std::shared_ptr<Panel> m_nav;
    std::shared_ptr<SearchBox> m_search;
    std::shared_ptr<TreeView> m_tree;
    std::shared_ptr<Panel> m_content;
    std::shared_ptr<Label> m_crumbRoot;
    std::shared_ptr<Label> m_crumbCategory;

    std::shared_ptr<ChatSkillsSection> m_skills;

    AccountEditorMode m_mode = AccountEditorMode::Edit;
    // No value stands for no selected account, so test it before comparing it with a row's id.
    std::optional<std::string> m_selectedAccountId;
    std::optional<std::string> m_selectedProviderId;
    bool m_testPassed = false;
    std::vector<std::shared_ptr<AccountCard>> m_accountCards;
    std::vector<std::shared_ptr<ProviderTile>> m_tiles;
    std::shared_ptr<Label> m_crumbNewAccount;
    std::shared_ptr<Label> m_accountsHeading;
    std::shared_ptr<Button> m_addAccount;
    std::shared_ptr<StackPanel> m_accountStack;
    std::shared_ptr<ScrollView> m_accountScroll;
    std::shared_ptr<TextBlock> m_accountNote;
    std::shared_ptr<SurfaceCard> m_editorCard;
    // The m_editorFocus pointer that follows does not keep its element alive, so it is fit for
    // comparing with the current focus and not for reading through.
    std::shared_ptr<ScrollView> m_editorScroll;
    // The focused element the editor's scroll last brought into view.
    const UiElement* m_editorFocus = nullptr;
    std::shared_ptr<Label> m_editorTitle;
    std::shared_ptr<Label> m_providerLabel;
    std::shared_ptr<Label> m_createProviderLabel;
    std::shared_ptr<Label> m_nameLabel;
    std::shared_ptr<Label> m_baseUrlLabel;
    std::shared_ptr<Label> m_apiKeyLabel;
    std::shared_ptr<Label> m_modelLabel;
    std::shared_ptr<Label> m_promptLabel;
    std::shared_ptr<ComboBox> m_providerPicker;
    std::shared_ptr<TextBox> m_accountName;
    std::shared_ptr<TextBox> m_baseUrl;
    std::shared_ptr<PasswordBox> m_apiKey;
    std::shared_ptr<CheckBox> m_agentMode;
    std::shared_ptr<CheckBox> m_tools;
    std::shared_ptr<CheckBox> m_inlineImages;
    std::shared_ptr<CheckBox> m_imageAttach;
    std::shared_ptr<Separator> m_accountSeparator;
    std::shared_ptr<ComboBox> m_modelPicker;
    std::shared_ptr<TextBox> m_systemPrompt;
    std::shared_ptr<ToggleSwitch> m_makeActive;
    std::shared_ptr<Label> m_testResult;
    std::shared_ptr<Label> m_nameProblem;
    std::shared_ptr<Label> m_baseUrlProblem;
    std::shared_ptr<TextBlock> m_keyNote;
    std::shared_ptr<Button> m_testConnection;
    std::shared_ptr<Button> m_accountSave;
    std::shared_ptr<Button> m_accountCancel;

    std::shared_ptr<StackPanel> m_appearanceStack;
    std::shared_ptr<ScrollView> m_appearanceScroll;
    std::shared_ptr<SegmentedControl> m_theme;
    std::shared_ptr<Slider> m_fontScale;
    std::shared_ptr<Label> m_fontValue;
    std::shared_ptr<SegmentedControl> m_readingWidth;
    std::shared_ptr<SegmentedControl> m_density;
    std::shared_ptr<Slider> m_lineHeight;
    std::shared_ptr<Slider> m_paragraph;
    std::shared_ptr<Slider> m_listItem;
    std::shared_ptr<Slider> m_message;
    std::vector<std::shared_ptr<Label>> m_densityValues;
    std::shared_ptr<SegmentedControl> m_activity;
    std::shared_ptr<ToggleSwitch> m_reduceMotion;
    std::shared_ptr<Label> m_previewHeading;
    std::shared_ptr<ChatPreview> m_preview;
    std::shared_ptr<SurfaceCard> m_previewCard;
    std::shared_ptr<TextBlock> m_activityHint;
    std::shared_ptr<TextBlock> m_motionHint;
    std::vector<std::shared_ptr<UiElement>> m_behaviour;
    // The behaviour section's elements in one block: below the preview on a wide page, at the end of the
    // appearance rows, scrolling with them, on a narrow one.
    std::shared_ptr<Panel> m_behaviourBlock;
    std::vector<std::shared_ptr<Label>> m_appearanceHeadings;
    std::vector<std::shared_ptr<TextBlock>> m_appearanceHints;

    std::function<std::optional<JsonValidation>(const std::string&)> m_validator;
    std::function<std::optional<std::string>(const std::string&)> m_formatter;
    JsonValidation m_validation;
    // Holds keys and passwords in plain text. Whatever goes from here to a label, the viewer or a
    // log has to pass through SecretMask::Json first.
    std::string m_jsonSource;
    std::shared_ptr<Label> m_crumbJson;
    std::shared_ptr<ContentCard> m_jsonCard;
    std::shared_ptr<JsonView> m_jsonView;
    std::shared_ptr<Minimap> m_minimap;
    std::shared_ptr<Button> m_format;
    std::shared_ptr<Button> m_editAsForm;
    std::shared_ptr<Label> m_fileLabel;
    std::shared_ptr<Label> m_scopeLabel;
    std::shared_ptr<Label> m_accessLabel;
    std::shared_ptr<EditorStatusStrip> m_jsonStatus;
    std::shared_ptr<TextBlock> m_jsonCaption;
    std::vector<std::shared_ptr<UiElement>> m_jsonElements;
    // The advanced form's own element that enters the JSON view.
    std::shared_ptr<Button> m_editAsJson;
    // The element lists own their elements jointly with the named members. Replacing a named
    // member alone would leave the old control alive in its list, so both have to be changed.
    std::vector<std::shared_ptr<UiElement>> m_advancedElements;
    std::vector<std::shared_ptr<UiElement>> m_dataSyncElements;
    std::shared_ptr<ScrollView> m_dataSyncScroll;
    std::shared_ptr<Panel> m_dataSyncPane;
    std::vector<std::shared_ptr<UiElement>> m_agentsElements;
    std::vector<std::shared_ptr<UiElement>> m_composerElements;
    // SetSendKey lets in two values, "enter" and "cmdEnter"; this is the one it falls back to for
    // any other text.
    std::string m_sendKey = "enter";
    std::shared_ptr<Label> m_sendKeyHeading;
    std::vector<std::shared_ptr<Button>> m_sendKeyChips;
    std::shared_ptr<TextBlock> m_sendKeyCaption;
    std::shared_ptr<Label> m_entryHeading;
    std::shared_ptr<Label> m_maxLinesLabel;
    std::shared_ptr<Label> m_placeholderLabel;
    std::shared_ptr<TextBox> m_maxLines;
    std::shared_ptr<TextBox> m_placeholder;
    std::shared_ptr<ToggleSwitch> m_restoreDraft;
    std::shared_ptr<ToggleSwitch> m_parkDraft;
    std::shared_ptr<TextBlock> m_parkCaption;
    std::shared_ptr<Label> m_ribbonHeading;
    std::vector<std::shared_ptr<CheckBox>> m_ribbonChecks;
    std::shared_ptr<TextBlock> m_ribbonCaption;
    std::shared_ptr<Label> m_dictationHeading;
    std::shared_ptr<ToggleSwitch> m_sendDictation;
    std::shared_ptr<TextBlock> m_dictationCaption;
    std::shared_ptr<Label> m_slashHeading;
    std::shared_ptr<GrantsCard> m_slashCard;
    // There is no separate list of visible commands: the ticks in these rows are the record, and
    // their order is the order of AllowList().
    std::vector<std::shared_ptr<SlashCommandRow>> m_slashRows;
    std::shared_ptr<ToggleSwitch> m_openDrawer;
    std::shared_ptr<TextBlock> m_slashCaption;
    ChatInteractionMode m_defaultMode = ChatInteractionMode::Manual;
    std::shared_ptr<Label> m_modeHeading;
    std::vector<std::shared_ptr<Button>> m_modeChips;
    std::shared_ptr<TextBlock> m_modeCaption;
    std::shared_ptr<Label> m_approvalsHeading;
    std::shared_ptr<ToggleSwitch> m_autoApprove;
    std::shared_ptr<ToggleSwitch> m_rememberApprovals;
    std::shared_ptr<ToggleSwitch> m_narration;
    // Needs a text to be seen: with an empty one, OutlineChip draws nothing and measures 0 wide.
    std::shared_ptr<OutlineChip> m_alwaysOn;
    std::shared_ptr<TextBlock> m_narrationCaption;
    std::shared_ptr<Label> m_limitsHeading;
    std::shared_ptr<Label> m_maxToolCallsLabel;
    std::shared_ptr<Label> m_toolTimeoutLabel;
    std::shared_ptr<TextBox> m_maxToolCalls;
    std::shared_ptr<TextBox> m_toolTimeout;
    std::shared_ptr<Label> m_grantsHeading;
    std::shared_ptr<GrantsCard> m_grantsCard;
    // The class keeps no list of enabled names beside these rows, so replacing a row loses its
    // tick unless it is carried over.
    std::vector<std::shared_ptr<GrantRow>> m_grantRows;
    size_t m_catalogueRows = 0;
    std::shared_ptr<TextBlock> m_grantsCaption;
    std::shared_ptr<Label> m_storageHeading;
    std::shared_ptr<Label> m_connectionLabel;
    std::shared_ptr<TextBox> m_connection;
    std::shared_ptr<StatusLine> m_storageStatus;
    std::shared_ptr<Button> m_testStorage;
    std::shared_ptr<Label> m_dataFolderLabel;
    std::shared_ptr<TextBox> m_dataFolder;
    std::shared_ptr<TextBlock> m_dataFolderCaption;
    std::shared_ptr<Label> m_retentionHeading;
    std::shared_ptr<Label> m_keepSessionsLabel;
    std::shared_ptr<Label> m_cacheLimitLabel;
    std::shared_ptr<TextBox> m_keepSessions;
    std::shared_ptr<TextBox> m_cacheLimit;
    std::shared_ptr<Button> m_clearCache;
    std::shared_ptr<Button> m_exportSessions;
    std::shared_ptr<Label> m_groundingHeading;
    std::shared_ptr<ContentCard> m_groundingCard;
    std::shared_ptr<ToggleSwitch> m_grounding;
    std::vector<std::shared_ptr<GroundingCorpusRow>> m_corpusRows;
    std::shared_ptr<StatusLine> m_indexStatus;
    std::shared_ptr<Button> m_rebuildIndex;
    std::shared_ptr<Label> m_syncHeading;
    std::shared_ptr<ToggleSwitch> m_sync;
    std::shared_ptr<TextBlock> m_syncCaption;
    std::shared_ptr<Label> m_diagnosticsHeading;
    std::shared_ptr<ToggleSwitch> m_rawLogging;
    std::shared_ptr<ToggleSwitch> m_streamTimings;
    std::shared_ptr<Label> m_logLevelLabel;
    std::shared_ptr<Label> m_keepLogsLabel;
    std::shared_ptr<TextBox> m_logLevel;
    std::shared_ptr<TextBox> m_keepLogs;
    std::shared_ptr<Button> m_openLogs;
    std::shared_ptr<Button> m_copyDiagnostics;
    std::shared_ptr<TextBlock> m_rawCaption;
    std::shared_ptr<Label> m_networkHeading;
    std::shared_ptr<Label> m_timeoutLabel;
    std::shared_ptr<Label> m_probeLabel;
    std::shared_ptr<TextBox> m_requestTimeout;
    std::shared_ptr<TextBox> m_probeInterval;
    std::shared_ptr<ToggleSwitch> m_trustCertificate;
    std::shared_ptr<Label> m_experimentsHeading;
    std::shared_ptr<ContentCard> m_experimentsCard;
    // The toggles are kept without their keys, which are listed in Experiments(). Look one up
    // through ExperimentFor rather than by a fixed index.
    std::vector<std::shared_ptr<ToggleSwitch>> m_experimentToggles;
    std::shared_ptr<TextBlock> m_experimentsCaption;
    std::shared_ptr<Label> m_resetHeading;
    std::shared_ptr<ContentCard> m_resetCard;
    std::shared_ptr<Button> m_reset;
    std::shared_ptr<TextBlock> m_resetCaption;
    std::shared_ptr<TextBlock> m_versionLine;
};

} // namespace Vantrel::Chat::Presentation
