// The accounts section of the chat settings page: the account cards with "Add account" at the left, and
// the editor card at the right, which edits a saved account or creates one from a provider preset.

#include "Chat/Workspace/Presentation/ChatSettingsPage.h"

#include "Chat/Workspace/Presentation/SettingsBlocks.h"

#include "Toolkit/Core/Theme.h"
#include "Toolkit/Core/UiScene.h"

#include <algorithm>
#include <cmath>

namespace Vantrel::Chat::Presentation {

namespace {

using Gfx::Rect;
using namespace SettingsBlocks;

// Font size 13 here is the size CheckBoxWidth measures with; change both together or the boxes
// will wrap at the wrong width.
std::shared_ptr<CheckBox> Capability(std::string text) {
    auto check = std::make_shared<CheckBox>();
    check->SetText(std::move(text));
    check->SetFontSize(13);
    return check;
}

std::shared_ptr<Button> MakeButton(std::string text, ButtonVariant variant) {
    auto button = std::make_shared<Button>();
    button->SetText(std::move(text));
    button->SetVariant(variant);
    return button;
}

// The caption's width at font size 13 plus 26 for the box and its gap. EditorHeight and
// LayoutEditorFields both wrap the capability row by this number, so they agree on how many lines
// it takes.
float CheckBoxWidth(const CheckBox& check, const ThemeData& theme) {
    return theme.Typography.Font(13).MeasureText(check.Text()) + 26;
}

} // namespace

// Creates the section's controls once and wires their events. The setters and layout methods below
// dereference these members without a check, so this has to run before them. Saving, testing,
// cancelling, adding and removing are only raised as events here; the host does the work.
void ChatSettingsPage::BuildAccounts() {
    m_crumbNewAccount = std::make_shared<Label>("\u203a New account");
    m_crumbNewAccount->SetFontSize(14);
    m_accountsHeading = SectionLabel("PROVIDER ACCOUNTS");
    m_addAccount = MakeButton("Add account", ButtonVariant::Primary);
    m_addAccount->SetGlyph(IconGlyph::Plus);
    m_addAccount->Clicked.Add([this] { AddAccountRequested.Raise(); });
    m_accountStack = std::make_shared<StackPanel>();
    m_accountStack->SetOrientation(Orientation::Vertical);
    m_accountStack->SetSpacing(8);
    m_accountStack->SetStretchCross(true);
    m_accountStack->SetAutoSize(true);
    m_accountScroll = std::make_shared<ScrollView>();
    m_accountScroll->SetContent(m_accountStack);
    // Left empty because LayoutAccounts writes the text, which depends on the editor mode.
    m_accountNote = Hint("");
    m_editorCard = std::make_shared<SurfaceCard>();
    m_editorTitle = std::make_shared<Label>("Account");
    m_editorTitle->SetFontSize(15);
    m_editorTitle->SetBold(true);
    m_providerLabel = FieldLabel("Provider");
    m_createProviderLabel = FieldLabel("Provider \u2014 seeds the URL, the auth style and the capability defaults");
    m_nameLabel = FieldLabel("Display name");
    m_baseUrlLabel = FieldLabel("Base URL");
    m_apiKeyLabel = FieldLabel(std::string(ApiKeyLabel));
    m_modelLabel = FieldLabel("Default model");
    m_promptLabel = FieldLabel("System prompt");
    m_providerPicker = std::make_shared<ComboBox>();
    m_accountName = std::make_shared<TextBox>();
    m_accountName->SetPlaceholder("Name this account");
    m_baseUrl = std::make_shared<TextBox>();
    m_apiKey = std::make_shared<PasswordBox>();
    m_apiKey->SetMaskCharacter(u'\u25cf');
    m_apiKey->SetPlaceholder("unchanged");
    m_agentMode = Capability("Agent mode (local only)");
    m_tools = Capability("Tools");
    m_inlineImages = Capability("Inline images");
    m_imageAttach = Capability("Image attach");
    m_accountSeparator = std::make_shared<Separator>();
    m_modelPicker = std::make_shared<ComboBox>();
    m_systemPrompt = std::make_shared<TextBox>();
    m_systemPrompt->SetPlaceholder("inherit app default");
    m_makeActive = Toggle("Make this the active account", false);
    m_testResult = std::make_shared<Label>();
    m_testResult->SetFontSize(11.5f);
    m_nameProblem = std::make_shared<Label>();
    m_nameProblem->SetFontSize(11.5f);
    m_baseUrlProblem = std::make_shared<Label>();
    m_baseUrlProblem->SetFontSize(11.5f);
    // A refusal under a box goes away as soon as its text changes, without waiting for the next
    // save.
    m_accountName->TextChanged.Add([this](const std::string&) { ClearProblem(*m_nameProblem); });
    m_baseUrl->TextChanged.Add([this](const std::string&) { ClearProblem(*m_baseUrlProblem); });
    m_keyNote = std::make_shared<TextBlock>(std::string(KeyNote));
    m_keyNote->SetFontSize(11);
    m_keyNote->SetLineSpacing(1.4f);
    m_testConnection = MakeButton("Test connection", ButtonVariant::Secondary);
    m_testConnection->Clicked.Add([this] { TestConnectionRequested.Raise(); });
    m_accountSave = MakeButton("Save", ButtonVariant::Primary);
    m_accountSave->Clicked.Add([this] { SaveRequested.Raise(); });
    m_accountCancel = MakeButton("Cancel", ButtonVariant::Secondary);
    m_accountCancel->Clicked.Add([this] { CancelRequested.Raise(); });
    // The picker's items and m_tiles are filled in the same order, so an index into one is an
    // index into the other. The range check covers an index of -1 for no selection as well as one
    // beyond the tiles.
    m_providerPicker->SelectionChanged.Add([this](int32_t index) {
        if (index >= 0 && index < static_cast<int32_t>(m_tiles.size()))
            SetSelectedProviderId(m_tiles[static_cast<size_t>(index)]->Preset().Id);
    });
    m_editorCard->Children().Add(m_editorTitle);
    // Only the elements that both modes share are added here. Those that belong to one mode, such
    // as the tiles, the provider picker and Cancel, are added and removed by ApplyMode.
    for (const std::shared_ptr<UiElement>& element : std::initializer_list<std::shared_ptr<UiElement>>{
             m_nameLabel, m_accountName, m_nameProblem, m_baseUrlLabel, m_baseUrl, m_baseUrlProblem,
             m_testConnection, m_apiKeyLabel, m_apiKey,
             m_testResult, m_agentMode, m_tools, m_inlineImages, m_imageAttach, m_accountSeparator, m_modelLabel,
             m_modelPicker, m_promptLabel, m_systemPrompt, m_accountSave})
        m_editorCard->Children().Add(element);
    // The title takes 22 and the fields start 34 below the inner top, which leaves a gap of 12.
    // LayoutEditorFields gets only the left, top and right edges, since the card's height is
    // worked out beforehand by EditorHeight.
    m_editorCard->SetLayoutCallback([this](const Rect& inner) {
        Put(*m_editorTitle, Rect::FromLTRB(inner.Left, inner.Top, inner.Right, inner.Top + 22));
        LayoutEditorFields(inner.Left, inner.Top + 34, inner.Right);
    });
    m_editorScroll = std::make_shared<ScrollView>();
    m_editorScroll->SetContent(m_editorCard);
}

// Replaces every card rather than updating them. The selection is kept as an id, not as a card, so
// ApplySelection can restore it on the new cards.
void ChatSettingsPage::SetAccounts(const std::vector<ChatAccountRow>& rows) {
    m_accountStack->Children().Clear();
    m_accountCards.clear();
    for (const auto& row : rows) {
        auto card = std::make_shared<AccountCard>(row);
        // The handlers outlive this call and the caller's rows, so they hold their own copy of the
        // id and not a reference to the row.
        const std::string id = row.Id;
        card->Pressed.Add([this, id] { AccountSelected.Raise(id); });
        card->RemovePressed.Add([this, id] { RemoveAccountRequested.Raise(id); });
        m_accountCards.push_back(card);
        m_accountStack->Children().Add(card);
    }
    ApplySelection();
}

// Marks each card whose id is the selected one. With no selected id, or one that is not among the
// rows, no card is marked. The optional is tested before it is read.
void ChatSettingsPage::ApplySelection() {
    for (const auto& card : m_accountCards)
        card->SetSelected(m_selectedAccountId && card->Row().Id == *m_selectedAccountId);
}

// Rebuilds the tiles and the picker items together, so that their indexes keep matching. The
// selected provider id is left alone and applied to the new tiles.
void ChatSettingsPage::SetProviderPresets(const std::vector<ChatProviderPreset>& presets) {
    // The old tiles have to leave the card before m_tiles is cleared, because afterwards nothing
    // here could find them and they would stay beside the new ones.
    for (const auto& tile : m_tiles)
        m_editorCard->Children().Remove(tile);
    m_tiles.clear();
    m_providerPicker->Items().clear();
    for (const auto& preset : presets) {
        auto tile = std::make_shared<ProviderTile>(preset);
        const std::string id = preset.Id;
        tile->Picked.Add([this, id] { SetSelectedProviderId(id); });
        m_tiles.push_back(tile);
        m_providerPicker->Items().push_back(preset.Name);
    }
    ApplyProviderSelection();
    // New tiles are not yet in the card; ApplyMode puts them there when creating and leaves them
    // out when editing.
    ApplyMode();
}

// Tile clicks and picker changes both end here. The id is stored before the controls are updated,
// so a SelectionChanged raised by that update comes back with an equal id, counts as unchanged and
// raises no second ProviderPicked. Clearing the id raises nothing either.
void ChatSettingsPage::SetSelectedProviderId(std::optional<std::string> id) {
    const bool changed = id != m_selectedProviderId;
    m_selectedProviderId = std::move(id);
    ApplyProviderSelection();
    if (changed && m_selectedProviderId) ProviderPicked.Raise(*m_selectedProviderId);
}

// Brings the tiles and the picker in line with the stored id. If two presets share the id, both
// tiles are marked and the picker shows the first. If none matches, the tiles are unmarked but the
// picker keeps its index.
void ChatSettingsPage::ApplyProviderSelection() {
    int32_t first = -1;
    for (size_t i = 0; i < m_tiles.size(); ++i) {
        const bool selected = m_selectedProviderId && m_tiles[i]->Preset().Id == *m_selectedProviderId;
        m_tiles[i]->SetSelected(selected);
        if (selected && first < 0) first = static_cast<int32_t>(i);
    }
    if (first >= 0 && m_providerPicker->SelectedIndex() != first) m_providerPicker->SetSelectedIndex(first);
}

// An empty string clears that field's sentence. The layout has to run again because a sentence
// opens or closes a line of 24 under its box, which moves the fields below.
void ChatSettingsPage::SetAccountProblems(std::string name, std::string baseUrl) {
    m_nameProblem->SetText(std::move(name));
    m_baseUrlProblem->SetText(std::move(baseUrl));
    Layout();
}

void ChatSettingsPage::ClearProblem(Label& problem) {
    // Runs on each text change, so it returns early when there is no sentence and spares a layout
    // per keystroke.
    if (problem.Text().empty()) return;
    problem.SetText("");
    Layout();
}

// Places the sentence 4 below the box and returns the height it adds: 4 above, 16 of text and 4
// below make 24, or 0 when it is empty and hidden. EditorHeight adds the same 24, so the two have
// to change together.
float ChatSettingsPage::PutProblem(Label& problem, float left, float width, float boxBottom) {
    if (problem.Text().empty()) {
        Placement::Hide(problem);
        return 0;
    }
    problem.SetColor(Theme().Colors.StatusFail);
    Put(problem, Rect::FromXYWH(left, boxBottom + 4, width, 16));
    return 24;
}

void ChatSettingsPage::SetMode(AccountEditorMode mode) {
    // Setting the current mode again does nothing, so this can't be used to force the mode's
    // elements into the card; ApplyMode does that.
    if (mode == m_mode) return;
    m_mode = mode;
    ApplyMode();
    Layout();
}

// Adds and removes the elements that belong to one mode only. It can be repeated in the same mode,
// because show compares the wanted state with the card's children and acts only on a difference.
// It does not place anything; a layout has to follow.
void ChatSettingsPage::ApplyMode() {
    const bool create = m_mode == AccountEditorMode::Create;
    m_accountSave->SetText(create ? "Create" : "Save");
    auto show = [this](const std::shared_ptr<UiElement>& element, bool shown) {
        auto& children = m_editorCard->Children();
        const bool present = std::any_of(children.begin(), children.end(),
                                         [&](const auto& child) { return child == element; });
        if (shown && !present) children.Add(element);
        if (!shown && present) children.Remove(element);
    };
    show(m_createProviderLabel, create);
    for (const auto& tile : m_tiles)
        show(tile, create);
    show(m_makeActive, create);
    show(m_accountCancel, create);
    show(m_keyNote, create);
    show(m_providerLabel, !create);
    show(m_providerPicker, !create);
    m_editorCard->SetHighlighted(create);
    // Removed first in every case, so a repeated call never leaves it in twice. It comes back only
    // while creating with the accounts category open, so the result depends on m_selected as well
    // as on the mode.
    m_content->Children().Remove(m_crumbNewAccount);
    if (create && m_selected == ChatSettingsCategory::Accounts) m_content->Children().Add(m_crumbNewAccount);
}

// Spreads the tiles evenly over the fewest rows of at most four. Five tiles need (5 + 3) / 4 = 2
// rows and get (5 + 1) / 2 = 3 per row, so they stand 3 and 2 rather than 4 and 1.
int32_t ChatSettingsPage::TilesPerRow(int32_t tiles) {
    if (tiles <= 0) return 0;
    const int32_t rows = (tiles + 3) / 4;
    return (tiles + rows - 1) / rows;
}

// Rows of 92 with gaps of 10: five tiles make two rows, 2 * 92 + 10 = 194. Without tiles the
// height of one row is still kept, and n == 0 must return early because perRow would be 0 and the
// division below would fail.
float ChatSettingsPage::TileRowsHeight() const {
    const auto n = static_cast<int32_t>(m_tiles.size());
    if (n == 0) return 92;
    const int32_t perRow = TilesPerRow(n);
    const int32_t rows = (n + perRow - 1) / perRow;
    return static_cast<float>(rows) * 92 + static_cast<float>(rows - 1) * 10;
}

// Predicts the card's height for a width before anything is placed, so that LayoutAccounts can
// decide whether to scroll. It repeats the steps of LayoutEditorFields as sums; a row added or
// resized there has to be changed here too.
float ChatSettingsPage::EditorHeight(float width) const {
    const bool create = m_mode == AccountEditorMode::Create;
    float total = create ? TileRowsHeight() + 22 + 16 + 62 : 0;
    if (!m_testResult->Text().empty()) total += 24;
    if (!create) total += 66;
    const bool nameProblem = !m_nameProblem->Text().empty(), urlProblem = !m_baseUrlProblem->Text().empty();
    // Side by side when creating, the two fields' sentences share one line; editing, each has its own.
    total += create ? (nameProblem || urlProblem ? 24 : 0) : (nameProblem ? 24 : 0) + (urlProblem ? 24 : 0);
    // The 36 stands for the card's insets at both sides, so this is the width the check boxes have
    // to share.
    const float available = std::max(0.0f, width - 36);
    int lines = 1;
    float used = 0;
    bool first = true;
    for (const auto& check : {m_agentMode, m_tools, m_inlineImages, m_imageAttach}) {
        const float w = CheckBoxWidth(*check, Theme());
        // The same wrap rule as in LayoutEditorFields: a box that does not fit starts a new line,
        // but the first never does, however narrow the card, so no empty line is counted.
        if (!first && used + w > available) {
            ++lines;
            used = 0;
        }
        used += w + 18;
        first = false;
    }
    // The 384 already includes two lines of check boxes. One line takes 30 off and gives 354,
    // three lines add 30 and give 414.
    return total + 384 + static_cast<float>(lines - 2) * 30;
}

// Places the list, its note and the editor between t and b. The mode is read again on every pass
// for the note's text and the button's look, so a mode change needs only a new layout to show
// them.
void ChatSettingsPage::LayoutAccounts(float x, float t, float w, float b) {
    const auto& colors = Theme().Colors;
    const bool create = m_mode == AccountEditorMode::Create;
    m_accountsHeading->SetColor(colors.TextMuted);
    m_accountNote->SetColor(colors.TextMuted);
    m_editorTitle->SetColor(colors.Text);
    for (const auto& label : {m_providerLabel, m_createProviderLabel, m_nameLabel, m_baseUrlLabel, m_apiKeyLabel,
                              m_modelLabel, m_promptLabel})
        label->SetColor(colors.TextMuted);
    m_keyNote->SetColor(colors.TextMuted);
    m_accountNote->SetText(create ? "Add account appends an unsaved draft row and selects it. The draft is discarded "
                                    "on Cancel or by deleting the row; nothing is written until you press Create."
                                  : "The selected account becomes active on Save. Zozir is built in \u2014 name, URL "
                                    "and capabilities are pinned. Agents run against LOCAL endpoints only; the gate "
                                    "is enforcement, not a checkbox.");
    m_addAccount->SetVariant(create ? ButtonVariant::Secondary : ButtonVariant::Primary);
    // Leaves 28 free at the bottom. The lower bound t keeps the heights derived from it from
    // turning negative in a very short window.
    const float D = std::max(b - 28, t);
    // Beside the list the editor takes up to 46% of the width; where that leaves it too narrow for its
    // fields, the list, its note and the editor stand one above the other across the whole width.
    const bool stacked = 0.46f * w < MinimumEditorWidth;
    // Side by side, a width of 1000 gives the editor 460 and the list 1000 - 460 - 24 = 516. From
    // about 1217 on the editor stays at 560 and the list takes the rest.
    const float e = stacked ? w : std::min(560.0f, std::max(0.0f, 0.46f * w));
    const float m = stacked ? w : std::max(0.0f, w - e - 24);
    const float addWidth = std::max(150.0f, m_addAccount->MeasuredWidth());
    Put(*m_accountsHeading, Rect::FromXYWH(x, t + 8, std::max(0.0f, m - addWidth - 10), 16));
    Put(*m_addAccount, Rect::FromXYWH(x + std::max(0.0f, m - addWidth), t, addWidth, 34));
    float editorTop = t;
    if (stacked) {
        // Two cards show at once; more scroll in the list.
        const auto cards = static_cast<float>(std::min<size_t>(2, std::max<size_t>(1, m_accountCards.size())));
        // Two cards need 2 * 64 + 8 = 136, and an empty list keeps the 64 of one card. The 8 has
        // to match the spacing set on m_accountStack.
        const float listHeight = cards * 64 + (cards - 1) * 8;
        Put(*m_accountScroll, Rect::FromXYWH(x, t + 46, m, listHeight));
        const float noteHeight = Placement::Flow(*m_accountNote, x, t + 46 + listHeight + 12, m, 16);
        // Capped at D so that a long note can't push the editor's top below the usable area.
        editorTop = std::min(D, t + 46 + listHeight + 12 + noteHeight + 16);
    } else {
        // This first Flow only measures: the note's wrapped height must be known before the list
        // can take what is left. The second Flow below puts the note in its real place. With t =
        // 0, D = 700 and a note of 60, the list gets 582 and the note runs from 640 to 700.
        const float noteHeight = std::max(40.0f, Placement::Flow(*m_accountNote, x, t, m, 0));
        const float listHeight = std::max(0.0f, D - (t + 46) - noteHeight - 12);
        Put(*m_accountScroll, Rect::FromXYWH(x, t + 46, m, listHeight));
        Placement::Flow(*m_accountNote, x, t + 46 + listHeight + 12, m, 40);
    }
    const float left = stacked ? x : x + m + 24;
    const float room = std::max(0.0f, D - editorTop);
    const bool scrolls = EditorHeight(e) > room;
    // A scrolling card gives its right edge to the scroll bar.
    const float cardWidth = scrolls ? std::max(0.0f, e - ScrollView::BarWidth - 4) : e;
    // Measured again because the narrower card can wrap the check boxes onto one more line; the
    // height for the full width could then cut off the last row.
    const float height = EditorHeight(cardWidth);
    m_editorScroll->SetContentInsetRight(scrolls ? e - cardWidth : 0);
    m_editorCard->SetBounds(Rect::FromXYWH(left, editorTop, cardWidth, height));
    Put(*m_editorScroll, Rect::FromXYWH(left, editorTop, e, std::min(room, height)));
    // A field reached by the keyboard is brought into view.
    auto scene = Scene();
    const UiElement* focused = scene ? scene->Focused().get() : nullptr;
    // Scrolls only when the focus has moved since the last layout. Without the comparison with
    // m_editorFocus, each later layout would pull the view back to the focused field after the
    // user had scrolled away.
    if (scrolls && focused && focused != m_editorFocus && Placement::Holds(*m_editorCard, focused)) {
        // The scroll view is laid out first so that the focused field's bounds are current when
        // they are read; the 8 keeps a little space above and below it.
        m_editorScroll->Layout();
        m_editorScroll->ScrollIntoView(focused->Bounds().Inflate(0, 8));
    }
    // Updated even when nothing scrolled, so the next pass compares with the latest focus. The
    // pointer is only compared, never followed.
    m_editorFocus = focused;
}

// Walks y down the card and places the rows of the current mode. Both modes share everything from
// the API key to the model and prompt row; they differ in the rows above and in the buttons below.
void ChatSettingsPage::LayoutEditorFields(float a, float top, float r) {
    const float w = r - a;
    const bool create = m_mode == AccountEditorMode::Create;
    // At this width the sums below would give empty or negative rectangles, so everything but the
    // title is hidden.
    if (w <= 1) {
        for (const auto& child : m_editorCard->Children())
            if (child != m_editorTitle) Placement::Hide(*child);
        return;
    }
    // Two columns with a gap of 12: a width of 412 gives columns of 200, the right one starting at
    // a + 212.
    const float h = std::max(0.0f, (w - 12) / 2);
    const float right = a + h + 12;
    float y = top;
    if (create) {
        Put(*m_createProviderLabel, Rect::FromXYWH(a, y, w, 16));
        const auto n = static_cast<int32_t>(m_tiles.size());
        const int32_t k = TilesPerRow(n);
        // Without tiles k is 0, so the width is not divided by it, and the loop with its % k and /
        // k does not run.
        const float tileWidth = k > 0 ? std::max(0.0f, (w - static_cast<float>(k - 1) * 10) / static_cast<float>(k)) : 0;
        for (int32_t i = 0; i < n; ++i) {
            const float col = static_cast<float>(i % k);
            const float row = static_cast<float>(i / k);
            // The row step of 102 is the tile's 92 plus the gap of 10 that TileRowsHeight counts.
            Put(*m_tiles[static_cast<size_t>(i)],
                Rect::FromXYWH(a + col * (tileWidth + 10), y + 22 + row * 102, tileWidth, 92));
        }
        y += 22 + TileRowsHeight() + 16;
        Put(*m_nameLabel, Rect::FromXYWH(a, y, h, 16));
        Put(*m_baseUrlLabel, Rect::FromXYWH(right, y, h, 16));
        y += 20;
        Put(*m_accountName, Rect::FromXYWH(a, y, h, 34));
        Put(*m_baseUrl, Rect::FromXYWH(right, y, h, 34));
        // The fields stand side by side, so the larger of the two heights moves y, not their sum.
        // Both calls are needed even so, since each one places or hides its sentence.
        y += std::max(PutProblem(*m_nameProblem, a, h, y + 34), PutProblem(*m_baseUrlProblem, right, h, y + 34));
    } else {
        Put(*m_providerLabel, Rect::FromXYWH(a, y, h, 16));
        Put(*m_nameLabel, Rect::FromXYWH(right, y, h, 16));
        y += 20;
        Put(*m_providerPicker, Rect::FromXYWH(a, y, h, 34));
        Put(*m_accountName, Rect::FromXYWH(right, y, h, 34));
        y += PutProblem(*m_nameProblem, right, h, y + 34);
        y += 46;
        Put(*m_baseUrlLabel, Rect::FromXYWH(a, y, w, 16));
        y += 20;
        // The button takes 150 at the right and 12 stays free, hence 162. When creating, it moves
        // to the API key row and that box is shortened instead.
        Put(*m_baseUrl, Rect::FromXYWH(a, y, std::max(0.0f, w - 162), 34));
        Put(*m_testConnection, Rect::FromLTRB(r - 150, y, r, y + 34));
        y += PutProblem(*m_baseUrlProblem, a, std::max(0.0f, w - 162), y + 34);
    }
    y += 46;
    Put(*m_apiKeyLabel, Rect::FromXYWH(a, y, w, 16));
    y += 20;
    const float keyTop = y;
    Put(*m_apiKey, Rect::FromXYWH(a, y, create ? std::max(0.0f, w - 162) : w, 34));
    if (create) Put(*m_testConnection, Rect::FromLTRB(r - 150, y, r, y + 34));
    y += 46;
    if (!m_testResult->Text().empty()) {
        m_testResult->SetColor(m_testPassed ? Theme().Colors.StatusPassText : Theme().Colors.StatusFail);
        // The result gets its own line between the key and the check boxes, and only while it has
        // text; EditorHeight adds the same 24 for it.
        Put(*m_testResult, Rect::FromXYWH(a, keyTop + 46, w, 16));
        y += 24;
    } else {
        Placement::Hide(*m_testResult);
    }
    float cx = a;
    bool first = true;
    for (const auto& check : {m_agentMode, m_tools, m_inlineImages, m_imageAttach}) {
        const float cw = CheckBoxWidth(*check, Theme());
        if (!first && cx + cw > r) {
            cx = a;
            y += 30;
        }
        Put(*check, Rect::FromXYWH(cx, y, cw, 22));
        cx += cw + 18;
        first = false;
    }
    y += 22 + 12;
    Put(*m_accountSeparator, Rect::FromXYWH(a, y, w, 1));
    y += 1 + 14;
    Put(*m_modelLabel, Rect::FromXYWH(a, y, h, 16));
    Put(*m_promptLabel, Rect::FromXYWH(right, y, h, 16));
    y += 20;
    Put(*m_modelPicker, Rect::FromXYWH(a, y, h, 34));
    Put(*m_systemPrompt, Rect::FromXYWH(right, y, h, 34));
    y += 50;
    if (create) {
        Put(*m_makeActive, Rect::FromXYWH(a, y, std::min(280.0f, w), 26));
        y += 40;
        // The two buttons take 110 + 10 + 96 = 216 at the right, so 232 leaves 16 between them and
        // the note.
        Placement::Flow(*m_keyNote, a, y, std::max(0.0f, w - 232), 16);
        Put(*m_accountSave, Rect::FromLTRB(r - 110, y, r, y + 34));
        Put(*m_accountCancel, Rect::FromLTRB(r - 110 - 10 - 96, y, r - 110 - 10, y + 34));
    } else {
        Put(*m_accountSave, Rect::FromLTRB(r - 110, y, r, y + 34));
    }
}

} // namespace Vantrel::Chat::Presentation
