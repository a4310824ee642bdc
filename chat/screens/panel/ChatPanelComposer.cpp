// The pane's composer: its keys, sending and stopping, the interaction mode, staged drafts, the slash
// command drawer, attachments, linked folders and dictation.

#include "Chat/Workspace/Presentation/AttachmentPicker.h"
#include "Chat/Workspace/Presentation/ChatPanel.h"
#include "Chat/Workspace/Presentation/SlashCommands.h"

#include "Toolkit/Core/Theme.h"
#include "Toolkit/Core/UiScene.h"

#include "vt/text.h"

#include <algorithm>

namespace Vantrel::Chat::Presentation {

namespace {

// The type parameter lets the dictate button be a HoldButton and still share the look of its
// neighbours. B needs Button's setters and a default constructor. Enabled state, text colour and
// tooltip are settled later by RefreshComposerControls.
template <class B = Button> std::shared_ptr<B> RowButton(std::string text, IconGlyph glyph) {
    auto button = std::make_shared<B>();
    button->SetText(std::move(text));
    button->SetVariant(ButtonVariant::Subtle);
    button->SetFontSize(11.5f);
    button->SetGlyph(glyph);
    button->SetGlyphSize(14);
    button->SetGlyphGap(5);
    button->SetContentPadding(8);
    button->SetCornerRadius(4);
    return button;
}

} // namespace

// Creates the controls that the other composer methods dereference without a null check, so it has
// to run before any key, layout or refresh reaches them. The handlers hold a plain this, so none
// of them may fire after the panel is gone.
void ChatPanel::BuildComposer() {
    m_composer = std::make_shared<TextArea>();
    m_composer->SetFontSize(13 * m_fontScale);
    m_composer->SetWordWrap(true);
    m_composer->SetPlaceholder(m_placeholder);
    m_composer->SetKeyFilter([this](const KeyEvent& e) { return ComposerKey(e); });
    m_composer->TextChanged.Add([this](const std::string& text) { ComposerTextChanged(text); });

    m_sendButton = std::make_shared<Button>();
    m_sendButton->SetVariant(ButtonVariant::Primary);
    m_sendButton->SetGlyph(IconGlyph::Send);
    m_sendButton->SetTooltip("Send (Enter)");
    // One button both sends and stops. The choice is made at the moment of the click, not from the
    // glyph last drawn.
    m_sendButton->Clicked.Add([this] {
        if (IsStreaming())
            Stop();
        else
            SendFromComposer();
    });

    m_stageButton = RowButton("Stage", IconGlyph::Archive);
    m_stageButton->Clicked.Add([this] { StageDraft(); });
    m_addButton = RowButton("Add", IconGlyph::AttachFile);
    m_addButton->Clicked.Add([this] { AttachFromDialog(); });
    m_linkButton = RowButton("Link folders", IconGlyph::CreateNewFolder);
    m_linkButton->Clicked.Add([this] { LinkFolders(); });
    m_dictateButton = RowButton<HoldButton>("Dictate", IconGlyph::Mic);
    m_dictateButton->SetTooltip("Hold to talk; let go to transcribe");
    // An earlier notice is dropped on press, so it cannot reappear as the placeholder once this
    // dictation ends.
    m_dictateButton->Pressed.Add([this] {
        m_dictationNotice.reset();
        DictationPressed.Raise();
    });
    m_dictateButton->Released.Add([this] { DictationReleased.Raise(); });

    m_badges = std::make_shared<Panel>();
    m_stagedDrawer = std::make_shared<StagedDrawer>();
    m_stagedDrawer->Restore.Add([this](int32_t index) { RestoreStaged(index); });
    m_stagedDrawer->Remove.Add([this](int32_t index) { RemoveStaged(index); });
    m_commandDrawer = std::make_shared<CommandDrawer>();
}

// Returns true when the key has been used up and false to leave it to the text area. The order is
// the priority: Shift+Tab first, so it cycles the mode even over an open drawer, then the drawer,
// then stopping and sending. With the drawer open during a reply, the first Escape closes the
// drawer and a second one stops the reply.
bool ChatPanel::ComposerKey(const KeyEvent& e) {
    if (e.Key == Key::Tab && e.Shift()) {
        CycleMode();
        return true;
    }
    if (m_commandDrawer->IsOpen()) {
        switch (e.Key) {
        case Key::Up: m_commandDrawer->MoveSelection(-1); return true;
        case Key::Down: m_commandDrawer->MoveSelection(+1); return true;
        case Key::Escape: m_commandDrawer->Close(); return true;
        case Key::Tab: m_commandDrawer->Choose(); return true;
        case Key::Enter:
            // This break leaves just the switch. Shift+Enter then fails the tests below and
            // returns false, so it is not taken as choosing a command or as sending.
            if (e.Shift()) break;
            m_commandDrawer->Choose();
            return true;
        default: break;
        }
    }
    if (e.Key == Key::Escape && IsStreaming()) {
        Stop();
        return true;
    }
    // Enter is swallowed even while a reply streams; otherwise it would fall through to the text
    // area.
    if (e.Key == Key::Enter && !e.Shift()) {
        // While a reply streams the draft waits in the composer.
        if (!IsStreaming()) SendFromComposer();
        return true;
    }
    return false;
}

void ChatPanel::ComposerTextChanged(const std::string& text) {
    // Emptied text keeps the problem, because an empty composer is where RefreshComposerControls
    // can show it as the placeholder. The first typed text dismisses it.
    if (!text.empty()) m_stagedProblem.clear();
    if (text.starts_with("/"))
        m_commandDrawer->Open(MatchingCommands(text));
    else if (m_commandDrawer->IsOpen())
        m_commandDrawer->Close();
    // Compares against the growth stored by the last Layout, so typing that leaves the composer's
    // height unchanged costs no new layout.
    if (ComposerGrowth() != m_composerGrowth) Layout();
}

// The text is copied before the composer is cleared, and the composer is cleared before Send runs.
// An empty composer sends nothing, even if attachments are waiting.
void ChatPanel::SendFromComposer() {
    const std::string text = m_composer->Text();
    if (text.empty()) return;
    m_composer->SetText("");
    Send(text);
}

// Manual goes to Auto, Auto to Plan, and Plan back to Manual through the default branch, which
// also catches any mode added later.
void ChatPanel::CycleMode() {
    switch (m_mode) {
    case ChatInteractionMode::Manual: m_mode = ChatInteractionMode::Auto; break;
    case ChatInteractionMode::Auto: m_mode = ChatInteractionMode::Plan; break;
    default: m_mode = ChatInteractionMode::Manual; break;
    }
}

// --- staged drafts --------------------------------------------------------------------------------------

void ChatPanel::SetStagedPrompts(std::shared_ptr<IStagedPromptStore> store) {
    m_stagedStore = std::move(store);
    m_staged.clear();
    m_stagedProblem.clear();
    if (!m_stagedStore) return;
    m_staged = m_stagedStore->Load();
    m_stagedProblem = m_stagedStore->LoadProblem();
}

// Hands the store the whole list, so every change to m_staged has to be followed by a call here to
// be kept.
void ChatPanel::SaveStaged() {
    if (m_stagedStore) m_stagedStore->Save(m_staged);
}

void ChatPanel::StageDraft() {
    const std::string text = m_composer->Text();
    if (text.empty()) return;
    m_staged.push_back(text);
    m_composer->SetText("");
    SaveStaged();
}

void ChatPanel::OpenStaged() {
    if (!m_staged.empty()) m_stagedDrawer->Open(m_staged);
}

// Swaps a staged prompt with the current draft. With A, B, C staged and D in the composer, index 1
// puts B in the composer and leaves A, C, D: the draft joins at the end, not at the old position.
// An index outside the list is ignored.
void ChatPanel::RestoreStaged(int32_t index) {
    if (index < 0 || index >= static_cast<int32_t>(m_staged.size())) return;
    std::string prompt = std::move(m_staged[static_cast<size_t>(index)]);
    m_staged.erase(m_staged.begin() + index);
    // The draft has to be read before SetText below overwrites it.
    const std::string draft = m_composer->Text();
    // The draft in the composer is parked in the prompt's stead.
    if (!draft.empty()) m_staged.push_back(draft);
    m_composer->SetText(prompt);
    m_composer->SetCaretIndex(static_cast<int32_t>(m_composer->TextUnits().size()));
    m_stagedDrawer->Close();
    SaveStaged();
}

void ChatPanel::RemoveStaged(int32_t index) {
    if (index < 0 || index >= static_cast<int32_t>(m_staged.size())) return;
    m_staged.erase(m_staged.begin() + index);
    SaveStaged();
    // Opening again with the shortened list gives the drawer fresh indices, since every prompt
    // after the removed one has moved down by one.
    if (m_staged.empty())
        m_stagedDrawer->Close();
    else
        m_stagedDrawer->Open(m_staged);
}

// --- slash commands -------------------------------------------------------------------------------------

std::vector<DrawerItem> ChatPanel::MatchingCommands(const std::string& text) {
    // For "/mo" the query is "mo", which offers "models". A lone "/" gives an empty query, which
    // matches every command that may be listed.
    const std::string query = vt::text::Trim(vt::text::TrimStart(text, "/"));
    std::vector<DrawerItem> items;
    const auto visible = SlashCommands::Visible(m_visibleCommands);
    // A command is hidden only if the catalogue knows it and the visible set lacks it. Commands
    // from m_commands that are not in the catalogue are therefore listed. Catalogue names carry
    // the slash, hence the prefix.
    auto listed = [&](const std::string& name) {
        const std::string slashed = "/" + name;
        const auto& all = SlashCommands::All();
        const bool catalogued = std::ranges::any_of(all, [&](const SlashCommand& c) { return c.Name == slashed; });
        return !catalogued || std::ranges::any_of(visible, [&](const SlashCommand& c) { return c.Name == slashed; });
    };
    auto offer = [&](const std::string& name, const std::string& description, std::function<void()> execute) {
        if (!query.empty() && !vt::text::StartsWithIgnoreCase(name, query)) return;
        // A command left out of the drawer still answers when it is typed in full.
        if (!listed(name) && !vt::text::EqualsIgnoreCase(name, query)) return;
        // This runs after the function has returned, so it owns its copy of execute and captures
        // no locals by reference. The drawer is closed before execute is called, because a command
        // such as "models" may open it again with new rows.
        items.push_back({"/" + name + " \u2014 " + description, [this, execute = std::move(execute)] {
                             m_composer->SetText("");
                             m_commandDrawer->Close();
                             if (execute) execute();
                         }});
    };
    offer("models", "switch the model", [this] { ShowModelsCommand(); });
    for (const auto& command : m_commands) {
        auto execute = command.Execute;
        // Captures the copied handle, not the loop's command, so the row does not refer into
        // m_commands. Both the handle and the callable behind it may be empty, so both are tested.
        offer(command.Name, command.Description, [execute] {
            if (execute && *execute) (*execute)();
        });
    }
    return items;
}

void ChatPanel::ShowModelsCommand() {
    if (!m_modelSource) {
        m_commandDrawer->Open({{"No model source connected", [this] { m_commandDrawer->Close(); }}});
        return;
    }
    // The worker gets its own copies of the handover and the source, and not this, so it does not
    // touch the panel from the task. FlushComposer takes drawerModels from the same handover and
    // opens the drawer with them.
    auto handover = m_handover;
    auto source = m_modelSource;
    vt::Task<> worker = vt::Run([handover, source] { return ListModels(handover, source, true); });
    Working.Raise(worker);
}

// --- attachments, folders and dictation -----------------------------------------------------------------

void ChatPanel::AttachFromDialog() {
    auto scene = Scene();
    // Without a scene, Pick is given a null dialog service. An empty result delivers nothing.
    const auto picked = AttachmentPicker::Pick(scene ? scene->FileDialogs().get() : nullptr);
    if (picked) AttachmentPicker::DeliverTo(*this, *picked);
}

// The button runs the same action as the "folders" entry in m_commands. If there is no such entry,
// or it has nothing to execute, the click does nothing.
void ChatPanel::LinkFolders() {
    const auto found = std::ranges::find_if(m_commands, [](const ChatCommand& c) { return c.Name == "folders"; });
    if (found != m_commands.end() && found->Execute && *found->Execute) (*found->Execute)();
}

void ChatPanel::AddPendingDocument(std::string name, std::string text) {
    // Adding under a name already pending, be it a document or an image, replaces the old entry.
    // This must come before name is moved from on the next line.
    RemovePending(name);
    m_pendingDocuments.emplace_back(std::move(name), std::move(text));
}

void ChatPanel::AddPendingImage(ChatImage image, std::string name) {
    if (name.empty())
        name = "image " + std::to_string(m_pendingImages.size() + 1);
    else
        RemovePending(name);
    // Images and their names are parallel lists: index i in one belongs to index i in the other,
    // so both must be changed together.
    m_pendingImages.push_back(std::move(image));
    m_pendingImageNames.push_back(std::move(name));
}

// The name must not refer to an entry in these lists, because erasing would change it midway. The
// callers here pass a string of their own.
void ChatPanel::RemovePending(const std::string& name) {
    std::erase_if(m_pendingDocuments, [&](const auto& document) { return document.first == name; });
    // Walking backwards means an erase shifts only entries already visited. The test i-- > 0 ends
    // the unsigned count without wrapping below zero.
    for (size_t i = m_pendingImageNames.size(); i-- > 0;)
        if (m_pendingImageNames[i] == name) {
            m_pendingImageNames.erase(m_pendingImageNames.begin() + static_cast<std::ptrdiff_t>(i));
            if (i < m_pendingImages.size()) m_pendingImages.erase(m_pendingImages.begin() + static_cast<std::ptrdiff_t>(i));
        }
}

// Rebuilds the badges only when their content has changed, judged by a text key. Document a.txt,
// image b.png and linked folder /src give "d:a.txt|i:b.png|/src:True". The flag is part of the
// key, so a folder changing state also triggers a rebuild.
void ChatPanel::SyncFolderBadges() {
    const auto folders = m_linkedFolders ? m_linkedFolders() : std::vector<std::pair<std::string, bool>>();
    // The attachments waiting for the next message first, then the linked folders.
    std::string key;
    for (const auto& [name, text] : m_pendingDocuments)
        key += "d:" + name + "|";
    for (const auto& name : m_pendingImageNames)
        key += "i:" + name + "|";
    for (size_t i = 0; i < folders.size(); ++i) {
        if (i > 0) key += "|";
        key += folders[i].first + ":" + (folders[i].second ? "True" : "False");
    }
    if (key == m_folderKey) return;
    m_folderKey = std::move(key);
    m_badges->Children().Clear();
    const auto attachment = [this](const std::string& name, bool image) {
        auto badge = std::make_shared<AttachmentBadge>(name, image);
        // The name is captured by value because the entry it came from is erased by this very
        // call. The badge itself goes at the next sync, when the key differs.
        badge->Unlink.Add([this, name] { RemovePending(name); });
        m_badges->Children().Add(badge);
    };
    for (const auto& [name, text] : m_pendingDocuments)
        attachment(name, false);
    for (const auto& name : m_pendingImageNames)
        attachment(name, true);
    for (const auto& folder : folders) {
        auto badge = std::make_shared<FolderBadge>(folder.first, folder.second);
        // Unlinking is only requested here; the badge stays until m_linkedFolders stops reporting
        // the folder.
        badge->Unlink.Add([this, path = folder.first] { UnlinkFolderRequested.Raise(path); });
        m_badges->Children().Add(badge);
    }
}

void ChatPanel::ShowDictationNotice(const std::string& text) {
    m_dictationNotice = text;
    // The notice is shown as the placeholder only in state 0, since listening and transcribing
    // take precedence over it.
    m_dictationState = 0;
    Layout();
}

// Appends to the draft instead of replacing it, adding a space where needed: "hello" and "world"
// become "hello world", while a draft ending in a space or line break is joined as it is. With
// sendNow the earlier draft goes out together with the dictated text.
void ChatPanel::AcceptDictation(const std::string& text, bool sendNow) {
    m_dictationState = 0;
    m_dictationNotice.reset();
    std::string composed = m_composer->Text();
    if (!composed.empty() && !composed.ends_with(' ') && !composed.ends_with('\n')) composed += ' ';
    composed += text;
    m_composer->SetText(composed);
    // The caret index counts the composer's text units, which need not equal the number of bytes
    // in composed.
    m_composer->SetCaretIndex(static_cast<int32_t>(m_composer->TextUnits().size()));
    if (sendNow)
        SendFromComposer();
    else
        Layout();
}

// --- per frame ------------------------------------------------------------------------------------------

void ChatPanel::FlushComposer() {
    auto models = Handover::Take(*m_handover, &Handover::drawerModels);
    if (!models) return;
    std::vector<DrawerItem> items;
    if (models->Failed) {
        items.push_back({"Could not list models \u2014 is the server up?", [this] { m_commandDrawer->Close(); }});
    } else {
        for (const auto& name : models->Names)
            items.push_back({name, [this, name] {
                                 ChooseModel(name);
                                 m_commandDrawer->Close();
                             }});
    }
    m_commandDrawer->Open(std::move(items));
}

// Layout calls this first, so the font size set here is the one ComposerGrowth measures with in
// the same pass.
void ChatPanel::RefreshComposerControls() {
    const auto& colors = Theme().Colors;
    const bool streaming = IsStreaming();
    m_sendButton->SetVariant(streaming ? ButtonVariant::Secondary : ButtonVariant::Primary);
    // No glyph while streaming, because Draw paints the stop square over the button itself.
    m_sendButton->SetGlyph(streaming ? IconGlyph::None : IconGlyph::Send);
    m_sendButton->SetTooltip(streaming ? "Stop (Esc)" : "Send (Enter)");
    m_composer->SetDimmed(streaming);
    m_composer->SetFontSize(13 * m_fontScale);
    // The first condition that holds wins: streaming, listening, transcribing, a dictation notice,
    // then a staging problem. The default text remains when none applies.
    std::string placeholder = m_placeholder;
    if (streaming)
        placeholder = "Waiting for the reply\u2026";
    else if (m_dictationState == 1)
        placeholder = "Listening \u2014 let go to transcribe";
    else if (m_dictationState == 2)
        placeholder = "Transcribing\u2026";
    else if (m_dictationNotice)
        placeholder = *m_dictationNotice;
    else if (!m_stagedProblem.empty())
        placeholder = m_stagedProblem;
    m_composer->SetPlaceholder(std::move(placeholder));

    auto look = [&](Button& button, bool enabled, std::string tooltip) {
        button.SetIsEnabled(enabled);
        button.SetTextColor(enabled ? colors.TextMuted : colors.TextDisabled);
        button.SetTooltip(std::move(tooltip));
    };
    // Trimmed, so a draft of nothing but spaces leaves the stage button disabled.
    const bool hasDraft = !vt::text::Trim(m_composer->Text()).empty();
    look(*m_stageButton, hasDraft,
         hasDraft ? "Park this draft; restore it from the footer" : "Nothing to stage \u2014 type a draft first");
    look(*m_addButton, m_acceptsImages, m_acceptsImages ? "Attach an image" : m_attachRefusal);
    look(*m_linkButton, m_hasSavedChat,
         m_hasSavedChat ? "Link folders to this chat" : "Send a message first \u2014 folders attach to the saved chat");
    // Disabled only while transcribing. In state 1 the button is being held and stays enabled.
    look(*m_dictateButton, m_dictationState != 2, "Hold to talk; let go to transcribe");
    // Has to follow look, which sets the muted text colour and would otherwise overwrite the
    // accent used while listening.
    switch (m_dictationState) {
    case 1:
        m_dictateButton->SetText("Listening\u2026");
        m_dictateButton->SetTextColor(colors.Accent);
        break;
    case 2: m_dictateButton->SetText("Transcribing\u2026"); break;
    default: m_dictateButton->SetText("Dictate"); break;
    }
}

} // namespace Vantrel::Chat::Presentation
