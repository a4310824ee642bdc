// The pane's model strip (model picker, server start, the server's last lines) and its status line
// (the status dot, five links and the figures of the reply).

#include "Chat/Workspace/Presentation/ChatPanel.h"

#include "vt/exception.h"
#include "vt/text.h"

#include <algorithm>
#include <cstdio>

namespace Vantrel::Chat::Presentation {

namespace {

// The link owns the handler, which in turn holds the panel's raw this pointer, so these links are
// meant to live no longer than the pane that builds them.
std::shared_ptr<KeyLink> MakeStatusLink(std::function<void()> click) {
    auto link = std::make_shared<KeyLink>();
    link->SetFontSize(11);
    link->Clicked.Add(std::move(click));
    return link;
}

// Gives one decimal with a point under the default C locale, so 3.14159 seconds reads "3.1";
// snprintf cuts a result longer than the buffer instead of running past it.
std::string Seconds(double seconds) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1f", seconds);
    return buffer;
}

} // namespace

// Creates the controls and wires their events, without placing them. The texts that change later
// are filled by FlushStrip and RefreshStatusTexts, which use these pointers unchecked, so this has
// to run before either of them.
void ChatPanel::BuildStrip() {
    m_picker = std::make_shared<ComboBox>();
    m_picker->SelectionChanged.Add([this](int32_t) {
        const auto selected = m_picker->SelectedItem();
        // An empty selection falls back to the current model, which ChooseModel treats as no
        // change. Clearing the picker therefore never clears m_model.
        ChooseModel(selected ? *selected : m_model);
    });
    m_noModels = std::make_shared<TextBlock>(std::string(NoModelsText));
    m_noModels->SetFontSize(12);
    m_startButton = std::make_shared<Button>("Start");
    m_startButton->SetVariant(ButtonVariant::Secondary);
    m_startButton->SetGlyph(IconGlyph::Play);
    // The model is read at the moment of the click and passed by value, so a later change in the
    // picker does not affect a start already under way.
    m_startButton->Clicked.Add([this] { Working.Raise(RunServerActionAsync(m_model)); });
    m_logText = std::make_shared<TextBlock>();
    m_logText->SetFontSize(11);
    m_statusLink = MakeStatusLink([this] { RefreshModels(); });
    m_stagedLink = MakeStatusLink([this] { OpenStaged(); });
    m_settingsLink = MakeStatusLink([this] { SettingsRequested.Raise(); });
    m_modeLink = MakeStatusLink([this] { CycleMode(); });
    m_modeLink->SetTooltip("Interaction mode \u2014 Shift+Tab cycles");
    m_findLink = MakeStatusLink([this] { m_findBar->Open(); });
    m_findLink->SetText("find");
    m_findLink->SetTooltip("Search within this conversation");
    m_statistics = std::make_shared<TextBlock>();
    m_statistics->SetFontSize(10.5f);
    m_statistics->SetTextAlignment(Alignment::End);
    m_hint = std::make_shared<TextBlock>(std::string(EmptyHint));
    m_hint->SetTextAlignment(Alignment::Center);
}

void ChatPanel::ChooseModel(const std::string& name) {
    // This check also ends the round trip: SyncModelPicker moves the picker's selection, and a
    // selection event that comes back with the same name stops here.
    if (name == m_model) return;
    m_model = name;
    SyncModelPicker();
}

// Brings the picker in line with m_model, adding the name if need be. With items {a, b} and model
// c, c is appended and index 2 selected; an empty model selects nothing (-1).
void ChatPanel::SyncModelPicker() {
    if (m_model.empty()) {
        m_picker->SetSelectedIndex(-1);
        return;
    }
    auto& items = m_picker->Items();
    auto found = std::ranges::find(items, m_model);
    // A model the server does not list still shows.
    if (found == items.end()) {
        items.push_back(m_model);
        // push_back may reallocate the items and invalidate found, so the iterator is taken again
        // from the new end.
        found = items.end() - 1;
    }
    const auto index = static_cast<int32_t>(found - items.begin());
    if (m_picker->SelectedIndex() != index) m_picker->SetSelectedIndex(index);
}

// Touches only its arguments, never a panel, so it can finish after the pane has gone. The
// parameters are taken by value because the coroutine keeps them across its suspension. For the
// drawer the outcome travels in DrawerModels and the server state is left alone; otherwise the
// outcome also sets Online or Offline.
vt::Task<> ChatPanel::ListModels(std::shared_ptr<Handover> handover, ModelSourceFunction source, bool forDrawer) {
    // No value means the listing failed, while an empty vector is a successful listing without
    // models and still counts as Online.
    std::optional<std::vector<std::string>> names;
    try {
        // Temporaries are kept out of the awaited expression: the task lives in a named local.
        auto listing = source(vt::CancellationToken::None());
        names = co_await listing;
    } catch (...) {
        names.reset();
    }
    if (forDrawer) {
        auto models = std::make_shared<Handover::DrawerModels>();
        if (names)
            models->Names = std::move(*names);
        else
            models->Failed = true;
        Handover::Put(*handover, &Handover::drawerModels, std::move(models));
    } else if (names) {
        Handover::Put(*handover, &Handover::models, std::make_shared<std::vector<std::string>>(std::move(*names)));
        handover->serverState.store(static_cast<int32_t>(ServerState::Online));
    } else {
        handover->serverState.store(static_cast<int32_t>(ServerState::Offline));
    }
    // Raised last, so a reader that sees the flag finds the names and the state already in place.
    handover->dirty.store(true);
}

void ChatPanel::RefreshModels() {
    if (!m_modelSource) return;
    auto handover = m_handover;
    auto source = m_modelSource;
    // The lambda captures copies of the handover and the source, not this, and the task handle is
    // kept in m_background.
    m_background.push_back(vt::Run([handover, source] { return ListModels(handover, source, false); }));
}

// Callable from whichever thread delivers the line, since the lock guards both the list and
// logChanged. The oldest lines are dropped first once the count passes LogLines.
void ChatPanel::AppendLog(Handover& handover, std::string line) {
    std::scoped_lock lock(handover.logLock);
    handover.log.push_back(std::move(line));
    while (handover.log.size() > static_cast<size_t>(LogLines))
        handover.log.erase(handover.log.begin());
    handover.logChanged = true;
}

std::vector<std::string> ChatPanel::ServerLog() const {
    std::scoped_lock lock(m_handover->logLock);
    return m_handover->log;
}

// Runs the start action and reports its progress through the handover: Starting at once, then
// Online for exit code 0 and Offline for another code or an exception. After a run without an
// exception the models are listed again, and that result has the last word on the state: a failed
// listing turns a code of 0 into Offline.
vt::Task<> ChatPanel::RunServerActionAsync(std::string model) {
    if (!m_serverAction) co_return;
    // The pane may be gone when the action ends: the continuation keeps to the shared state.
    auto handover = m_handover;
    // Both functions are copied before the first suspension, because members must not be read once
    // the pane may be gone.
    auto action = m_serverAction;
    auto source = m_modelSource;
    handover->serverState.store(static_cast<int32_t>(ServerState::Starting));
    {
        std::scoped_lock lock(handover->logLock);
        handover->log.clear();
        handover->logChanged = true;
    }
    std::exception_ptr fault;
    try {
        // The callback shares ownership of the handover, so a line that arrives late still has a
        // live log to go to.
        std::function<void(std::string)> onLine = [handover](std::string line) { AppendLog(*handover, std::move(line)); };
        auto running = action(std::move(model), onLine, vt::CancellationToken::None());
        const int32_t code = co_await running;
        handover->serverState.store(static_cast<int32_t>(code == 0 ? ServerState::Online : ServerState::Offline));
    } catch (...) {
        fault = std::current_exception();
    }
    if (fault) {
        handover->serverState.store(static_cast<int32_t>(ServerState::Offline));
        {
            // The fault's sentence follows the last lines, over the kept count.
            std::scoped_lock lock(handover->logLock);
            handover->log.push_back(vt::MessageOf(fault));
            handover->logChanged = true;
        }
        // The early return skips the listing, so the flag is raised here as well; otherwise the
        // fault would wait unseen for some later change.
        handover->dirty.store(true);
        co_return;
    }
    handover->dirty.store(true);
    // Listed again on the pool, as the status link does.
    if (source) co_await ListModels(handover, source, false);
}

// Moves what the background tasks left in the handover into the controls. A new list never
// replaces a chosen model, even one that it lacks; only when none is chosen yet is the first name
// adopted.
void ChatPanel::FlushStrip() {
    if (auto models = Handover::Take(*m_handover, &Handover::models)) {
        m_picker->Items() = *models;
        // SyncModelPicker covers both cases: with no model it clears the selection, and with one
        // it finds the name in the new items or appends it.
        if (models->empty() || !m_model.empty()) {
            SyncModelPicker();
        } else if (m_model != models->front()) {
            m_model = models->front();
            SyncModelPicker();
        }
    }
    // The lock spans the join and the reset of the flag, so a line appended in between cannot have
    // its change mark wiped before it is shown.
    std::scoped_lock lock(m_handover->logLock);
    if (m_handover->logChanged) {
        m_logText->SetText(vt::text::Join("\n", m_handover->log));
        m_handover->logChanged = false;
    }
}

// While streaming this gives the running count and time, as in "120 chars · 3.4s". Otherwise it
// joins the parts that exist, so a missing model, label or last reply leaves no stray separator.
// Lengths are in UTF-16 units, in which an emoji outside the basic plane counts as two.
std::string ChatPanel::StatisticsText() const {
    if (IsStreaming())
        return std::to_string(vt::text::Utf16Length(m_replyText)) + " chars \u00b7 " + Seconds(ReplyElapsed().TotalSeconds()) + "s";
    std::vector<std::string> parts;
    if (!m_model.empty()) parts.push_back(m_model);
    if (!m_serverLabel.empty()) parts.push_back(m_serverLabel);
    if (m_lastReplyCharacters > 0)
        parts.push_back("last reply " + Seconds(LastReplyElapsed().TotalSeconds()) + "s \u00b7 " +
                        std::to_string(m_lastReplyCharacters) + " chars");
    return vt::text::Join("  \u00b7  ", parts);
}

void ChatPanel::RefreshStatusTexts() {
    std::string status = "streaming";
    // Streaming outranks the server state: the switch runs only when no reply is coming in.
    if (!IsStreaming()) switch (CurrentServerState()) {
        case ServerState::Unknown: status = "probe"; break;
        case ServerState::Offline: status = "offline \u00b7 retry"; break;
        case ServerState::Starting: status = "starting\u2026"; break;
        case ServerState::Online: status = "online"; break;
        }
    m_statusLink->SetText(std::move(status));
    // With nothing staged the link's text is empty; three staged prompts read "staged · 3". The
    // settings link likewise has text only while someone listens to SettingsRequested.
    m_stagedLink->SetText(m_staged.empty() ? std::string() : "staged \u00b7 " + std::to_string(m_staged.size()));
    m_settingsLink->SetText(SettingsRequested.HasHandlers() ? "settings" : "");
    m_modeLink->SetText(m_mode == ChatInteractionMode::Auto   ? "mode: auto"
                        : m_mode == ChatInteractionMode::Plan ? "mode: plan"
                                                              : "mode: manual");
    m_statistics->SetText(StatisticsText());
}

} // namespace Vantrel::Chat::Presentation
