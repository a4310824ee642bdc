// The composer section of the chat settings page: the send key, the entry's height and placeholder,
// drafts, the ribbon's buttons, dictation, and which slash commands the drawer lists.

#include "Chat/Workspace/Presentation/ChatSettingsPage.h"

#include "Chat/Workspace/Presentation/SettingsBlocks.h"
#include "Chat/Workspace/Presentation/SlashCommands.h"

#include <algorithm>

namespace Vantrel::Chat::Presentation {

namespace {

using Gfx::Rect;
using namespace SettingsBlocks;

// Builds the composer controls, reports edits through ComposerChanged and lays the section out.
// The SendKeys table pairs a chip's label with the stored key, and chip i stands for entry i.
// Slash command rows sit in a GrantsCard and are matched by command name when the visible set is
// loaded or read back. BuildComposer must run first, because the setters, AllowList and the layout
// work on the controls it creates.
struct SendKeyText {
    const char* Label;
    const char* Key;
};
constexpr SendKeyText SendKeys[] = {{"Enter sends", "enter"}, {"Ctrl+Enter sends", "cmdEnter"}};

// The text is set at size 13, which CheckWidth assumes when it measures; changing only one of the
// two would give wrong widths and wrong line breaks in the ribbon row.
std::shared_ptr<CheckBox> ComposerCheck(std::string text, bool checked) {
    auto check = std::make_shared<CheckBox>();
    check->SetText(std::move(text));
    check->SetFontSize(13);
    check->SetIsChecked(checked);
    return check;
}

// Text width plus 26 for the box and its spacing, so a text 60 wide gives 86.
float CheckWidth(const CheckBox& check, const ThemeData& theme) {
    return theme.Typography.Font(13).MeasureText(check.Text()) + 26;
}

} // namespace

// Meant to run once, because the chips and slash rows are appended; extra chips would make
// SetSendKey read past the end of SendKeys. Defaults are set before the handlers are attached, so
// building the section reports no change.
void ChatSettingsPage::BuildComposer() {
    m_sendKeyHeading = SectionLabel("SEND KEY");
    for (const auto& key : SendKeys) {
        auto chip = std::make_shared<Button>();
        chip->SetText(key.Label);
        chip->SetFontSize(12);
        // The handler owns its copy of the key. A click on the chip already in use stops at the
        // comparison, so ComposerChanged is raised only for a real switch.
        const std::string value = key.Key;
        chip->Clicked.Add([this, value] {
            if (value == m_sendKey) return;
            SetSendKey(value);
            ComposerChanged.Raise();
        });
        m_sendKeyChips.push_back(chip);
    }
    m_sendKeyCaption = Caption("The other combination inserts a newline; Shift+Enter always does.");
    m_entryHeading = SectionLabel("ENTRY");
    m_maxLinesLabel = FieldLabel("Max height before scroll");
    m_placeholderLabel = FieldLabel("Placeholder");
    m_maxLines = LimitBox("8 lines");
    m_placeholder = LimitBox("Ask anything\u2026");
    m_restoreDraft = Toggle("Restore the unsent draft when reopening a session", true);
    m_parkDraft = Toggle("Park the current draft when restoring a staged prompt", true);
    m_parkCaption = Caption("Parking is why text is never destroyed \u2014 restoring stages whatever was typed instead "
                            "of overwriting it.");
    m_ribbonHeading = SectionLabel("RIBBON BUTTONS");
    m_ribbonChecks = {ComposerCheck("Stage", true), ComposerCheck("Add (attach)", true),
                      ComposerCheck("Link folders", true), ComposerCheck("Model chip", false),
                      ComposerCheck("Dictate", true)};
    m_ribbonCaption = Caption("Add stays greyed for accounts without Image attach, whatever this says.");
    m_dictationHeading = SectionLabel("DICTATION");
    m_sendDictation = Toggle("Send as soon as you let go of Dictate", false);
    m_dictationCaption = Caption("Off, the words land in the entry for a look first. Speech is transcribed on this "
                                 "machine; nothing is sent anywhere.");
    m_slashHeading = SectionLabel("SLASH COMMANDS");
    m_slashCard = std::make_shared<GrantsCard>();
    // The rows keep the order of SlashCommands::All, and AllowList returns its names in that order
    // too. A row starts with its command's own default until SetVisibleSlashCommands is called.
    for (const auto& command : SlashCommands::All()) {
        auto row = std::make_shared<SlashCommandRow>(command, command.DefaultVisible);
        row->CheckedChanged.Add([this] { ComposerChanged.Raise(); });
        m_slashRows.push_back(row);
        m_slashCard->Children().Add(row);
    }
    m_openDrawer = Toggle("Open the drawer as soon as  /  is typed", true);
    m_slashCaption = Caption("Unchecked commands stay callable by typing them in full; they just don't appear in the "
                             "drawer.");
    for (const auto& toggle : {m_restoreDraft, m_parkDraft, m_sendDictation, m_openDrawer})
        toggle->Toggled.Add([this](bool) { ComposerChanged.Raise(); });
    for (const auto& check : m_ribbonChecks)
        check->CheckedChanged.Add([this](bool) { ComposerChanged.Raise(); });
    // An edit in either box raises AgentDefaultsChanged as well as ComposerChanged; the toggles
    // and check boxes of this section raise only ComposerChanged.
    for (const auto& box : {m_maxLines, m_placeholder}) {
        box->TextChanged.Add([this](const std::string&) { AgentDefaultsChanged.Raise(); });
        box->TextChanged.Add([this](const std::string&) { ComposerChanged.Raise(); });
    }
    // The list is put together in the order of the section. Chips and checks are inserted as
    // ranges because they live in vectors, while the slash rows are left out as children of
    // m_slashCard.
    m_composerElements = {m_sendKeyHeading};
    m_composerElements.insert(m_composerElements.end(), m_sendKeyChips.begin(), m_sendKeyChips.end());
    for (const std::shared_ptr<UiElement>& element : std::initializer_list<std::shared_ptr<UiElement>>{
             m_sendKeyCaption, m_entryHeading, m_maxLinesLabel, m_placeholderLabel, m_maxLines, m_placeholder,
             m_restoreDraft, m_parkDraft, m_parkCaption, m_ribbonHeading})
        m_composerElements.push_back(element);
    m_composerElements.insert(m_composerElements.end(), m_ribbonChecks.begin(), m_ribbonChecks.end());
    for (const std::shared_ptr<UiElement>& element : std::initializer_list<std::shared_ptr<UiElement>>{
             m_ribbonCaption, m_dictationHeading, m_sendDictation, m_dictationCaption, m_slashHeading, m_slashCard,
             m_openDrawer, m_slashCaption})
        m_composerElements.push_back(element);
    // Runs once the chips exist, so that one of them is marked from the start.
    SetSendKey("enter");
}

// Anything other than "cmdEnter" becomes "enter", so an empty or unknown stored value still
// selects a chip. It raises no event itself, which lets settings be loaded without counting as an
// edit.
void ChatSettingsPage::SetSendKey(const std::string& key) {
    m_sendKey = key == "cmdEnter" ? "cmdEnter" : "enter";
    for (size_t i = 0; i < m_sendKeyChips.size(); ++i)
        m_sendKeyChips[i]->SetVariant(m_sendKey == SendKeys[i].Key ? ButtonVariant::Primary : ButtonVariant::Secondary);
}

// Checks the rows whose commands SlashCommands::Visible returns and unchecks the others. A missing
// list is passed on as missing and not as an empty one, so Visible can tell "nothing stored" from
// "no names listed".
void ChatSettingsPage::SetVisibleSlashCommands(const std::optional<vt::ReadOnlyList<std::string>>& names) {
    std::optional<std::vector<std::string>> wanted;
    if (names) wanted.emplace(names->begin(), names->end());
    const auto visible = SlashCommands::Visible(wanted);
    for (const auto& row : m_slashRows) {
        // Compared by name because Visible hands back commands, not rows. A name that matches no
        // row has no effect.
        const bool shown = std::any_of(visible.begin(), visible.end(),
                                       [&](const SlashCommand& command) { return command.Name == row->Command().Name; });
        row->Box()->SetIsChecked(shown);
    }
}

// Returns the names of the checked rows. With nothing checked the result is an empty list, not a
// missing one, which matters when it is handed back to SetVisibleSlashCommands.
vt::ReadOnlyList<std::string> ChatSettingsPage::AllowList() const {
    std::vector<std::string> names;
    for (const auto& row : m_slashRows)
        if (row->Box()->IsChecked()) names.push_back(row->Command().Name);
    return vt::ReadOnlyList<std::string>(std::move(names));
}

// Works downwards: each caption's returned bottom edge is the base for the block after it, so a
// caption that wraps moves everything below it in that column.
void ChatSettingsPage::LayoutComposer(float x, float t, float w) {
    const auto& theme = Theme();
    for (const auto& label : {m_sendKeyHeading, m_entryHeading, m_ribbonHeading, m_dictationHeading, m_slashHeading,
                              m_maxLinesLabel, m_placeholderLabel})
        label->SetColor(theme.Colors.TextMuted);
    for (const auto& caption : {m_sendKeyCaption, m_parkCaption, m_ribbonCaption, m_dictationCaption, m_slashCaption})
        caption->SetColor(theme.Colors.TextDisabled);
    const bool wide = w >= 700;
    // The 384 is the right column of 360 plus a gap of 24. At w = 700 the left column is 316 wide
    // and the slash commands start at x + 340.
    const float d = wide ? std::max(0.0f, w - 384) : w;
    Put(*m_sendKeyHeading, Rect::FromXYWH(x, t, d, 16));
    PutInRow(m_sendKeyChips, x, t + 22, 30, 8, theme);
    const float g = ArrangeCaption(*m_sendKeyCaption, x, t + 58, d);
    Put(*m_entryHeading, Rect::FromXYWH(x, g + 14, d, 16));
    const float column = std::min(220.0f, std::max(0.0f, (d - 10) / 2));
    Put(*m_maxLinesLabel, Rect::FromXYWH(x, g + 36, column, 14));
    Put(*m_placeholderLabel, Rect::FromXYWH(x + column + 10, g + 36, column, 14));
    const float boxes = g + 36 + 18;
    Put(*m_maxLines, Rect::FromXYWH(x, boxes, column, 30));
    Put(*m_placeholder, Rect::FromXYWH(x + column + 10, boxes, column, 30));
    Put(*m_restoreDraft, Rect::FromXYWH(x, boxes + 40, d, 26));
    Put(*m_parkDraft, Rect::FromXYWH(x, boxes + 72, d, 26));
    const float park = ArrangeCaption(*m_parkCaption, x, boxes + 72 + 32, d);
    Put(*m_ribbonHeading, Rect::FromXYWH(x, park + 14, d, 16));
    float line = park + 14 + 22;
    float cx = x;
    bool first = true;
    for (const auto& check : m_ribbonChecks) {
        const float width = CheckWidth(*check, theme);
        // Breaks the line when the next check would pass the right edge. In a width of 316, checks
        // of 70, 110 and 110 start at 0, 84 and 208; the third would end at 318, so it moves to
        // the next line. The first check never breaks, since that would leave an empty line above
        // it when it is wider than the column.
        if (!first && cx + width > x + d) {
            cx = x;
            line += 30;
        }
        Put(*check, Rect::FromXYWH(cx, line, width, 26));
        cx += width + 14;
        first = false;
    }
    // line is the top of the last row of checks, however many there were, so the caption starts 6
    // below that row's height of 26.
    const float ribbon = ArrangeCaption(*m_ribbonCaption, x, line + 32, d);
    Put(*m_dictationHeading, Rect::FromXYWH(x, ribbon + 14, d, 16));
    const float dictationTop = ribbon + 14 + 22;
    Put(*m_sendDictation, Rect::FromXYWH(x, dictationTop, d, 26));
    const float dictation = ArrangeCaption(*m_dictationCaption, x, dictationTop + 32, d);
    const float bx = wide ? x + d + 24 : x;
    const float bw = wide ? 360 : w;
    // Beside the left column the slash commands start at the section's top; when stacked they
    // start 18 below the dictation caption.
    const float y = wide ? t : dictation + 18;
    Put(*m_slashHeading, Rect::FromXYWH(bx, y, bw, 16));
    // Must agree with GrantsCard, which stacks rows of 30 inside margins of 6. The drawer toggle
    // and the last caption are placed from this height, so they move down as commands are added.
    const float cardHeight = static_cast<float>(m_slashRows.size()) * 30 + 12;
    Put(*m_slashCard, Rect::FromXYWH(bx, y + 22, bw, cardHeight));
    const float toggleTop = y + 22 + cardHeight + 12;
    Put(*m_openDrawer, Rect::FromXYWH(bx, toggleTop, bw, 26));
    ArrangeCaption(*m_slashCaption, bx, toggleTop + 32, bw);
}

} // namespace Vantrel::Chat::Presentation
