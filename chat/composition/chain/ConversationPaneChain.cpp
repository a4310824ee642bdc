/*
 * Connects a chat pane to whatever answers it. DressPane applies the settings, commands and folder
 * hooks to a pane and then installs the active account's streamer, while RebuildAgent swaps in an
 * agent with tools when one can be built and goes back to the account when not. A turn passes
 * workflow routing first, then the recorder of its model and mode, then, in agent mode, iterate
 * routing, then history reduction, and last the client or agent. PaneState is shared by the frame
 * thread and running turns under its lock; the other pane and workbench state is read on the frame
 * thread.
 */
#include "Chat/Workspace/Composition/ConversationPaneChain.h"

#include "Chat/Runtime/Agents/AgentChat.h"
#include "Chat/Runtime/Agents/ChatSkillsProvider.h"
#include "Chat/Runtime/Agents/DocumentToolset.h"
#include "Chat/Runtime/Agents/FolderToolset.h"
#include "Chat/Runtime/Application/HistoryReduction.h"
#include "Chat/Runtime/Application/IterateRouting.h"
#include "Chat/Runtime/Application/RagGrounding.h"
#include "Chat/Runtime/Application/WorkflowAgentFactory.h"
#include "Chat/Runtime/Application/WorkflowChatRuns.h"
#include "Chat/Workspace/Presentation/FileStagedPromptStore.h"
#include "Chat/Workspace/Presentation/SlashCommands.h"
#include "Chat/Data/Storage/ChatJsonRead.h"

#include "Toolkit/Controls/MessageBox.h"
#include "Toolkit/Core/UiScene.h"

#include "vt/encoding.h"
#include "vt/exception.h"
#include "vt/json.h"
#include "vt/json_bind.h"
#include "vt/text.h"
#include "vt/uri.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <mutex>

namespace Vantrel::Chat::Composition {

using Vantrel::Chat::AgentTool;
using Vantrel::Chat::ChatDelta;
using Vantrel::Chat::ChatImage;
using Vantrel::Chat::ChatMessage;
using Vantrel::Chat::ChatRequest;
using Vantrel::Chat::ChatRole;
using Vantrel::Chat::IModelClient;
using Vantrel::Chat::Application::ChatStreamer;
using Vantrel::Chat::Application::HistoryReduction;
using Vantrel::Chat::Application::IterateCritique;
using Vantrel::Chat::Application::IterateLoop;
using Vantrel::Chat::Storage::AccountCatalog;
using Vantrel::Chat::Storage::ChatAgentData;
using Vantrel::Chat::Storage::ChatProjectData;
using Vantrel::Chat::Storage::ChatSettingsData;
using Vantrel::Chat::Storage::ProviderAccount;

// What the streaming side of a pane's chain knows about the pane, kept under its own lock: the frame
// thread writes the session as the workbench changes it, each turn writes the model it was sent with.
struct ConversationPaneChain::PaneState {
    std::mutex lock;
    // Empty while the pane shows a chat that has no saved session.
    std::optional<std::string> session;
    // Seeded from the pane by StateOf, then overwritten by each turn, so after the first turn it
    // is the model last sent to rather than the one last picked.
    std::string model;
    // The interaction mode of the pane's latest turn.
    ChatInteractionMode mode = ChatInteractionMode::Manual;

    // The getters return copies, so a caller never holds a reference into the state once the lock
    // is released.
    std::optional<std::string> Session() {
        std::scoped_lock guard(lock);
        return session;
    }
    std::string Model() {
        std::scoped_lock guard(lock);
        return model;
    }
    ChatInteractionMode Mode() {
        std::scoped_lock guard(lock);
        return mode;
    }
};

namespace {

// CheckRender puts the quoted goal between these two parts and then tests whether the reply starts
// with DONE, so the wording of the answer form and that test must change together.
constexpr std::string_view CheckerQuestion = "Does this rendered form achieve the goal: ";
constexpr std::string_view CheckerAnswerForm =
    "? Reply with DONE or CONTINUE on the first line, then one sentence on what (if anything) is still wrong.";

// The slash-command catalogue's note of a command.
std::string NoteOf(std::string_view name) {
    // Names are compared exactly, leading slash included, so "/clear" is looked up with its slash
    // although the pane's command itself is named "clear". A name the catalogue lacks gives an
    // empty description rather than a failure.
    for (const auto& command : Vantrel::Chat::Presentation::SlashCommands::All())
        if (command.Name == name) return command.Note;
    return {};
}

// What the pane's next turn sends before its new question (its model, system prompt and transcript) and
// the last reply, as /debug shows them.
std::string RawExchange(const Vantrel::Chat::Presentation::ChatPanel& pane) {
    std::vector<ChatMessage> sent;
    // An empty system prompt adds no message, so the dump does not show a blank system entry.
    if (!pane.SystemPrompt().empty()) sent.push_back({ChatRole::System, pane.SystemPrompt(), {}});
    sent.insert(sent.end(), pane.Messages().begin(), pane.Messages().end());
    const ChatRequest request{pane.Model(), vt::ReadOnlyList<ChatMessage>(std::move(sent))};
    auto options = Vantrel::Chat::Storage::ChatJsonContext();
    options.Indented = true;
    std::string reply = "(no reply yet)";
    // Walking from the end makes the first assistant message found the latest one. The placeholder
    // text stays when there is none.
    for (auto message = pane.Messages().rbegin(); message != pane.Messages().rend(); ++message)
        if (message->Role == ChatRole::Assistant) {
            reply = message->Text;
            break;
        }
    return "Request\n" + vt::json::Serialize(request, options) + "\n\nLast response\n" + reply;
}

std::string ShortTypeName(const std::exception_ptr& failure) {
    const auto full = vt::TypeFullNameOf(failure);
    // Cuts after the last dot or plus, whichever comes later: "A.B+C" gives "C" and "A.B" gives
    // "B". A name with neither is returned whole.
    const auto cut = full.find_last_of(".+");
    return cut == std::string::npos ? full : full.substr(cut + 1);
}

// Runs the read on the frame thread (at once when already there) and completes on the pool.
template <class T>
vt::Task<T> OnFrameAsync(const std::shared_ptr<FrameDispatcher>& dispatcher, std::function<T()> read) {
    // Running at once matters on the frame thread: a posted read could not run until that thread
    // is free again, so a caller there that blocked on the task would wait for itself. A throwing
    // read becomes a failed task on both paths, so callers meet the failure only when they await.
    if (dispatcher->IsOwnerThread()) {
        try {
            return vt::Task<T>::FromResult(read());
        } catch (...) {
            return vt::Task<T>::FromException(std::current_exception());
        }
    }
    // Without this option, setting the result could run the awaiting code inline, on the frame
    // thread, inside the posted callback.
    auto source = std::make_shared<vt::TaskCompletionSource<T>>(
        vt::TaskCreationOptions::RunContinuationsAsynchronously);
    // The callback shares ownership of the source and takes the read by move, so both outlive this
    // function's return.
    dispatcher->Post([source, read = std::move(read)] {
        try {
            source->TrySetResult(read());
        } catch (...) {
            source->TrySetException(std::current_exception());
        }
    });
    return source->Task();
}

// Collects a whole streamed reply into one string. The stream is taken by value so that the
// coroutine owns it while suspended, and deltas that carry no text are skipped.
vt::Task<std::string> TextOf(vt::AsyncGenerator<ChatDelta> stream) {
    std::string text;
    auto it = stream.GetAsyncEnumerator();
    while (co_await it.MoveNextAsync())
        if (it.Current().TextDelta) text += *it.Current().TextDelta;
    co_return text;
}

// Builds a request whose transcript is a single user message, for side turns that must not carry
// the pane's history. The image list is left unset, not set to an empty list, when there are no
// images.
ChatRequest OneUserMessage(std::string model, std::string text, std::vector<ChatImage> images = {}) {
    ChatMessage message{ChatRole::User, std::move(text), nullptr};
    if (!images.empty()) message.Images = vt::ReadOnlyList<ChatImage>(std::move(images));
    return ChatRequest{std::move(model), vt::ReadOnlyList<ChatMessage>(std::vector<ChatMessage>{std::move(message)})};
}

// Labels the bytes as PNG without looking at them, so callers must pass PNG data.
ChatImage Png(std::vector<uint8_t> bytes) {
    return ChatImage{vt::ReadOnlyList<uint8_t>(std::move(bytes)), "image/png"};
}

// The host of an absolute address; any other text as it stands.
std::string ServerLabelOf(const std::string& baseUrl) {
    if (auto uri = vt::Uri::TryCreate(baseUrl, vt::UriKind::Absolute); uri && uri->IsAbsoluteUri())
        return uri->Host();
    return baseUrl;
}

// Compared by id alone, so changing the account's name or address does not alter the answer.
// ApplyAccount uses it to decide on the key, grounding and the server action.
bool IsZozir(const ProviderAccount& account) {
    return account.Id == ProviderAccount::ZozirId;
}

// Records the model of every turn before it goes on: the summariser and the /iterate asker speak to
// the model the turn was sent to.
ChatStreamer RecordingModel(std::shared_ptr<ConversationPaneChain::PaneState> state, ChatStreamer inner) {
    return [state = std::move(state), inner = std::move(inner)](ChatRequest request, vt::CancellationToken token) {
        {
            // This scope ends before the inner streamer is called. Later stages read the model and
            // mode through getters that take the same non-recursive mutex, so holding it across
            // the call could deadlock.
            std::scoped_lock guard(state->lock);
            state->model = request.Model;
            state->mode = request.Mode;
        }
        return inner(std::move(request), token);
    };
}

// Builds the reduction stage for one streamer. The summary turn is passed in separately from the
// pane's own streamer, so a summary request does not pass through reduction or the recorder again.
std::shared_ptr<HistoryReduction> ReductionFor(const ChatSettingsData& settings,
                                               std::shared_ptr<ConversationPaneChain::PaneState> state,
                                               ChatStreamer summaryTurn) {
    auto summarise = [state, summaryTurn = std::move(summaryTurn)](std::string prompt, vt::CancellationToken token) {
        // The model is read when a summary is written, not when the reduction is built, so it
        // follows the model of the current turn.
        return TextOf(summaryTurn(OneUserMessage(state->Model(), std::move(prompt)), token));
    };
    auto session = [state] { return state->Session(); };
    // A configured budget below the minimum is raised to it; a larger one is kept as it is.
    return std::make_shared<HistoryReduction>(
        std::move(summarise), std::max(HistoryReduction::MinimumBudget, settings.HistoryBudgetChars),
        std::move(session));
}

Vantrel::Chat::AgentLimits LimitsOf(const ChatSettingsData& settings) {
    return {settings.MaxToolCalls, settings.ToolTimeoutSeconds};
}

// The returned function shares ownership of the agent, so an agent stays alive as long as some
// pane or stage holds its streamer.
ChatStreamer StreamerOf(std::shared_ptr<Vantrel::Chat::AgentChat> agent) {
    return [agent = std::move(agent)](ChatRequest request, vt::CancellationToken token) {
        return agent->StreamAsync(std::move(request), token);
    };
}

// A coroutine that takes its arguments by value, because the caller's copies may be gone by the
// time the probe answers.
vt::Task<std::vector<std::string>> ModelNames(std::shared_ptr<Vantrel::Chat::Application::IModelProbe> probe,
                                              ProviderAccount account, std::optional<std::string> key,
                                              vt::CancellationToken token) {
    auto names = co_await probe->ListModelsAsync(std::move(account), std::move(key), token);
    co_return std::vector<std::string>(names.begin(), names.end());
}

// The first list is taken by value and handed back, so callers that move theirs in extend it
// without copying it; the added tools are copied.
std::vector<AgentTool> Append(std::vector<AgentTool> list, const std::vector<AgentTool>& more) {
    list.insert(list.end(), more.begin(), more.end());
    return list;
}

} // namespace

ConversationPaneChain::ConversationPaneChain(PaneChainInputs inputs) : m_in(std::move(inputs)) {
    // Missing keys and clock get defaults here, so later code can use both without a null check.
    if (!m_in.ApiKeys) m_in.ApiKeys = Vantrel::Chat::Application::NoApiKeys::Shared();
    if (!m_in.Clock) m_in.Clock = &vt::TimeProvider::System();
}

ConversationPaneChain::~ConversationPaneChain() = default;

std::shared_ptr<ConversationPaneChain> ConversationPaneChain::Create(PaneChainInputs inputs) {
    // Refuses inputs that are used later without a check. Others, such as Retrieval, Solution,
    // AgentEndpoint and ModelClients, may be absent and merely switch their feature off.
    if (!inputs.Settings) throw vt::ArgumentNullException("Settings");
    if (!inputs.Store) throw vt::ArgumentNullException("Store");
    // The probe is needed only together with the client factory, since ApplyAccount returns before
    // using it when there is no factory.
    if (inputs.ModelClients && !inputs.ModelProbe) throw vt::ArgumentNullException("ModelProbe");
    if (!inputs.ToolAssembly) throw vt::ArgumentNullException("ToolAssembly");
    if (!inputs.Workbench) throw vt::ArgumentNullException("Workbench");
    if (!inputs.Work) throw vt::ArgumentNullException("Work");
    if (!inputs.Dispatcher) throw vt::ArgumentNullException("Dispatcher");
    if (!inputs.Sessions) throw vt::ArgumentNullException("Sessions");
    if (!inputs.Workflows) throw vt::ArgumentNullException("Workflows");
    auto chain = std::shared_ptr<ConversationPaneChain>(new ConversationPaneChain(std::move(inputs)));
    std::weak_ptr<ConversationPaneChain> weak = chain;
    // The handler holds the chain weakly, so the workbench's subscription does not keep the chain
    // alive.
    chain->m_in.Workbench->PaneSessionChanged.Add(
        [weak](const std::shared_ptr<ChatPanel>& pane, const std::optional<std::string>& session) {
            auto self = weak.lock();
            if (!self || !pane) return;
            auto found = self->m_paneStates.find(pane.get());
            // A pane without state yet needs nothing recorded here: StateOf reads its session from
            // the workbench when it creates the state.
            if (found == self->m_paneStates.end()) return;
            std::scoped_lock guard(found->second->lock);
            found->second->session = session;
        });
    // Must follow the creation of the shared pointer, because ChooseWorkflowAgents calls
    // weak_from_this, which is still empty inside the constructor.
    chain->m_workflowAgents = chain->ChooseWorkflowAgents();
    return chain;
}

std::shared_ptr<Vantrel::Chat::Agents::IWorkflowAgentFactory> ConversationPaneChain::ChooseWorkflowAgents() {
    // A factory that was passed in wins. Without one, a missing endpoint means workflows get the
    // stand-alone NoWorkflowAgents, and otherwise agents are built on demand by the function
    // below.
    if (m_in.WorkflowAgents) return m_in.WorkflowAgents;
    if (!m_in.AgentEndpoint) return std::make_shared<Vantrel::Chat::Agents::NoWorkflowAgents>();
    std::weak_ptr<ConversationPaneChain> weak = weak_from_this();
    // Called on the run's thread: the agent's tools and the main pane's model are read on the frame
    // thread, where the workbench lives.
    auto build = [weak](const ChatAgentData& agent) -> ChatStreamer {
        auto self = weak.lock();
        if (!self) throw vt::ObjectDisposedException("ConversationPaneChain");
        std::vector<AgentTool> tools;
        std::string model = agent.Model;
        ChatSettingsData settings;
        // The callback writes to locals of this function by reference, so the call has to be the
        // waiting Send and not Post.
        self->m_in.Dispatcher->Send([&] {
            tools = self->ToolsFor(&agent);
            // An agent that names no model of its own runs on the first pane's current model.
            if (model.empty()) model = self->m_in.Workbench->FirstPane()->Model();
            settings = self->m_in.Settings();
        });
        // Workflow agents get no skills and no retrieval of their own, unlike the pane's agent in
        // BuildAgent. A documentation tool can still reach them through the tool list.
        return StreamerOf(Vantrel::Chat::AgentChat::Create(self->m_in.AgentEndpoint, std::move(model),
                                                           std::move(tools), agent.Instructions,
                                                           LimitsOf(settings), std::nullopt, {},
                                                           self->m_in.AgentChatClients));
    };
    return std::make_shared<Vantrel::Chat::Application::WorkflowAgentFactory>(m_in.Store, std::move(build));
}

std::shared_ptr<ConversationPaneChain::PaneState> ConversationPaneChain::StateOf(const std::shared_ptr<ChatPanel>& pane) {
    // Creates the entry on first use and afterwards returns the same object. Streamers built at
    // different times for one pane therefore share its recorded session, model and mode. The key
    // is the pane's address, which is why DressPane erases the entry first.
    auto& state = m_paneStates[pane.get()];
    if (!state) {
        state = std::make_shared<PaneState>();
        state->session = m_in.Workbench->SessionOf(pane);
        state->model = pane->Model();
    }
    return state;
}

std::shared_ptr<IModelClient> ConversationPaneChain::DressPane(const std::shared_ptr<ChatPanel>& pane) {
    const ChatSettingsData settings = m_in.Settings();
    // A pane made where a closed one lived starts clean.
    m_paneStates.erase(pane.get());
    m_paneFolders.erase(pane.get());
    // Created right away so that session changes reported from now on find an entry to update.
    StateOf(pane);
    std::weak_ptr<ConversationPaneChain> weak = weak_from_this();
    std::weak_ptr<ChatPanel> weakPane = pane;
    // Used only as a map key and never dereferenced, so the pane's callback need not hold a
    // reference to the pane itself.
    const ChatPanel* key = pane.get();

    pane->SetShowDictateButton(settings.ShowDictateButton);
    // Captures the work tracker alone, so the pane's tasks are tracked without tying the pane to
    // the chain.
    pane->Working.Add([work = m_in.Work](const vt::Task<>& task) { (void)work->Track(task); });
    if (m_in.AttachDictation) m_in.AttachDictation(pane);
    // Looks the folders up at each call, so a later RefreshPaneFolders shows without setting this
    // function again.
    pane->SetLinkedFolders([weak, key]() -> PaneFolders {
        auto self = weak.lock();
        if (!self) return {};
        auto found = self->m_paneFolders.find(key);
        return found == self->m_paneFolders.end() ? PaneFolders{} : found->second;
    });
    pane->UnlinkFolderRequested.Add([weak, weakPane](const std::string& path) {
        auto self = weak.lock();
        auto target = weakPane.lock();
        if (!self || !target) return;
        // The session is read when the request arrives, as the pane may have changed chats since
        // it was dressed. A pane with no saved session has nothing to unlink.
        auto session = self->m_in.Workbench->SessionOf(target);
        if (!session) return;
        (void)self->m_in.Work->Track(UnlinkAsync(weak, weakPane, *session, path));
    });
    pane->SetStagedPrompts(std::make_shared<Vantrel::Chat::Presentation::FileStagedPromptStore>(
        (std::filesystem::path(m_in.ChatFolder) / "staged-prompts.json").string()));
    pane->SetFontScale(settings.FontScale);
    pane->SetReadingWidth(settings.ReadingWidth);
    pane->SetPlaceholder(settings.ComposerPlaceholder);
    // While a reply is streaming the composer keeps the placeholder it has; the pane has already
    // been given the new one above.
    if (!pane->IsStreaming()) pane->Composer()->SetPlaceholder(settings.ComposerPlaceholder);
    if (m_in.ApplyPaneMotion) m_in.ApplyPaneMotion(*pane);
    if (m_in.ParseMode) pane->SetMode(m_in.ParseMode(settings.DefaultInteractionMode));
    pane->SetAutoApproveReadOnly(settings.AutoApproveReadOnly);
    pane->SetRememberApprovals(settings.RememberApprovals);

    // Starts from the commands the pane already has, so the ones below are added and do not
    // replace them.
    auto commands = pane->Commands();
    // Makes a command that finds its pane when it runs. It does nothing if the pane has gone or no
    // opener was supplied, so optional hooks can be passed in unchecked.
    auto command = [weakPane](std::string name, std::string description,
                              const std::function<void(const std::shared_ptr<ChatPanel>&)>& open) {
        auto run = [weakPane, open] {
            auto target = weakPane.lock();
            if (target && open) open(target);
        };
        return Vantrel::Chat::ChatCommand{std::move(name), std::move(description),
                                          std::make_shared<const std::function<void()>>(std::move(run))};
    };
    commands.push_back(command("folders", "link folders to this chat", m_in.OpenSessionFolders));
    commands.push_back(command("agents", "select or manage agents", m_in.OpenAgentPicker));
    commands.push_back(command("iterate", NoteOf("/iterate"), [](const std::shared_ptr<ChatPanel>& target) {
        // The goal follows the command; the agent's /iterate routing takes the message.
        target->Composer()->SetText("/iterate ");
    }));
    commands.push_back(command("clear", NoteOf("/clear"), [weak](const std::shared_ptr<ChatPanel>& target) {
        // The pane starts over as a new chat; the chat it showed stays in the list.
        auto self = weak.lock();
        // A streaming pane is left alone, since its reply still belongs to the transcript that
        // would be emptied.
        if (!self || target->IsStreaming()) return;
        target->LoadTranscript({});
        self->m_in.Workbench->SetPaneSession(target, std::nullopt);
    }));
    commands.push_back(command("debug", NoteOf("/debug"), [](const std::shared_ptr<ChatPanel>& target) {
        // The box needs a scene to show in, so a pane outside one ignores the command.
        if (auto scene = target->Scene())
            MessageBox::Show(scene, "Raw request/response", RawExchange(*target), {}, {"OK"});
    }));
    pane->SetCommands(std::move(commands));
    pane->SetVisibleCommands(settings.VisibleSlashCommands);

    // An empty default leaves the pane's model alone. The pane's state was seeded before this
    // change, which does no harm because the recorder overwrites its model as a turn starts,
    // before any later stage reads it.
    if (!settings.DefaultModel.empty() && settings.DefaultModel != pane->Model()) {
        pane->SetModel(settings.DefaultModel);
        pane->SyncModelPicker();
    }
    if (!settings.SystemPrompt.empty()) pane->SetSystemPrompt(settings.SystemPrompt);
    // The result is null when there is no client factory or the factory gives no client; the pane
    // is then dressed but has received no streamer here.
    return ApplyAccount(pane, AccountCatalog::Active(settings, m_in.ZozirBaseUrl));
}

// Takes weak references and owned strings, so across the wait only the session service and
// dispatcher are kept alive, not the chain or the pane.
vt::Task<> ConversationPaneChain::UnlinkAsync(std::weak_ptr<ConversationPaneChain> weak,
                                              std::weak_ptr<ChatPanel> weakPane, std::string session,
                                              std::string path) {
    std::shared_ptr<Vantrel::Chat::Application::SessionService> sessions;
    std::shared_ptr<FrameDispatcher> dispatcher;
    // The strong reference ends with this block, before the first await.
    if (auto self = weak.lock()) {
        sessions = self->m_in.Sessions;
        dispatcher = self->m_in.Dispatcher;
    }
    if (!sessions) co_return;
    (void)co_await sessions->UnlinkFolderAsync(std::move(session), std::move(path));
    // The store's answer may arrive on another thread, while the refresh and the rebuild touch the
    // pane and workbench, so they are posted to the frame thread. Both read the stored folders
    // afresh, which is why the unlink has to be awaited first.
    dispatcher->Post([weak, weakPane] {
        auto self = weak.lock();
        auto target = weakPane.lock();
        if (!self || !target) return;
        self->RefreshPaneFolders(target);
        self->RebuildAgent();
    });
}

std::shared_ptr<IModelClient> ConversationPaneChain::ApplyAccount(const std::shared_ptr<ChatPanel>& pane,
                                                                  const ProviderAccount& account) {
    const ChatSettingsData settings = m_in.Settings();
    // The one account known by its fixed id is used without a key; for the others the key source
    // is asked by account id.
    const std::optional<std::string> key =
        IsZozir(account) ? std::nullopt : m_in.ApiKeys->KeyFor(account.Id);
    // Both early returns come before the pane is touched, so it keeps its present streamer.
    // RebuildAgent relies on knowing this and clears the streamer itself when there is no factory.
    if (!m_in.ModelClients) return nullptr;
    std::shared_ptr<IModelClient> client = m_in.ModelClients->Create(account, key);
    if (!client) return nullptr;
    auto state = StateOf(pane);

    pane->SetServerLabel(ServerLabelOf(account.BaseUrl));
    // The account and key are copied in, so the model list always comes from the account this
    // streamer was built for, even after the settings change.
    pane->SetModelSource([probe = m_in.ModelProbe, account, key](vt::CancellationToken token) {
        return ModelNames(probe, account, key, token);
    });
    ChatStreamer stream = [client](ChatRequest request, vt::CancellationToken token) {
        return client->StreamAsync(std::move(request), token);
    };
    // Grounding needs all three: the setting, this particular account and a retrieval function.
    // Other accounts receive the request without added passages.
    if (settings.GroundingEnabled && IsZozir(account) && m_in.Retrieval)
        stream = Vantrel::Chat::Application::RagGrounding::Wrap(m_in.Retrieval, stream);
    // Summaries go straight to the client, past grounding and the recorder, so a summary prompt
    // picks up no retrieved passages and leaves the recorded model and mode unchanged.
    auto reduction = ReductionFor(settings, state, [client](ChatRequest request, vt::CancellationToken token) {
        return client->StreamAsync(std::move(request), token);
    });
    // The recorder sits outside the reduction because the summariser reads the recorded model: the
    // other way round, the first summary after a model change would go to the previous model.
    pane->SetStreamer(WithWorkflowCommand(pane, RecordingModel(state, HistoryReduction::Wrap(reduction, stream))));
    // Other accounts are given an empty function, which removes the action left by an earlier
    // account.
    pane->SetServerAction(IsZozir(account) ? m_in.ModelServerAction : ChatPanel::ServerActionFunction{});
    pane->SetAcceptsImages(account.Capabilities.ImageAttach);
    // An account that takes images gets an empty refusal, so one left by an earlier account does
    // not linger.
    pane->SetAttachRefusal(account.Capabilities.ImageAttach ? std::string()
                                                            : account.DisplayName + std::string(AttachRefusalSuffix));
    return client;
}

void ConversationPaneChain::ApplyActiveAccount() {
    // The client is kept as well as installed, because MainTurnAsync hands it to the image checks.
    // A null result replaces the old client too, and those checks then give empty answers.
    m_mainClient =
        ApplyAccount(m_in.Workbench->FirstPane(), AccountCatalog::Active(m_in.Settings(), m_in.ZozirBaseUrl));
}

// Waits for the store on the calling thread. A missing id and an id that matches no project both
// give nullopt.
std::optional<ChatProjectData> ConversationPaneChain::ProjectById(const std::optional<std::string>& id) {
    if (!id) return std::nullopt;
    for (const auto& project : m_in.Store->ListProjectsAsync().GetResult())
        if (project.Id == *id) return project;
    return std::nullopt;
}

// Gathers the tools for an agent, or for plain use when the agent is null, in which case folder
// and solution tools are both offered. It reads the workbench, so it belongs on the frame thread;
// callers on other threads go through the dispatcher.
std::vector<AgentTool> ConversationPaneChain::ToolsFor(const ChatAgentData* agent) {
    const ChatSettingsData settings = m_in.Settings();
    const auto project = ProjectById(m_in.Workbench->SelectedProjectId());
    std::vector<Vantrel::Chat::LinkedFolder> folders;
    if (project)
        for (const auto& folder : project->Folders)
            folders.push_back({folder.Path, folder.Write});
    // Folders linked to the active pane's chat are added after the project's, each with its own
    // write flag.
    if (auto session = m_in.Workbench->SessionOf(m_in.Workbench->ActivePane()))
        if (auto stored = m_in.Store->LoadSessionAsync(*session).GetResult())
            for (const auto& folder : stored->Folders)
                folders.push_back({folder.Path, folder.Write});
    const bool folderTools = agent ? agent->FolderTools : true;
    const bool solutionTools = agent ? agent->SolutionTools : true;

    std::vector<AgentTool> list;
    if (solutionTools && m_in.Solution)
        if (auto solution = m_in.Solution()) list = Append(std::move(list), solution->Tools());
    if (folderTools && !folders.empty()) list = Append(std::move(list), Vantrel::Chat::FolderToolset(folders).Tools());
    // Project documents follow the folder switch: an agent without folder tools does not get them
    // either.
    if (folderTools && project && project->Documents.Count() > 0) {
        std::vector<Vantrel::Chat::ProjectDocument> documents;
        for (const auto& document : project->Documents) {
            try {
                documents.push_back({document.Name, vt::Convert::FromBase64String(document.Base64)});
            } catch (const vt::FormatException&) {
                // A document whose stored bytes are damaged is left out rather than failing every tool.
            }
        }
        list = Append(std::move(list), Vantrel::Chat::DocumentToolset(std::move(documents)).Tools());
    }
    // Depends on retrieval alone, not on the agent's folder or solution switches.
    if (m_in.Retrieval) list.push_back(DocumentationTool(m_in.Retrieval));
    if (solutionTools && m_in.FindSim) {
        auto harness = m_in.FindSim();
        if (harness && Vantrel::Chat::SimToolset::Available(harness->Program, m_in.SimRuns)) {
            Vantrel::Chat::SimToolset sim(harness->Program, harness->Root, m_in.SimRuns);
            std::weak_ptr<ConversationPaneChain> weak = weak_from_this();
            // The tools can outlive the chain inside an agent, so the judge holds it weakly and
            // answers with an empty string once it is gone.
            sim.SetJudge([weak](std::vector<std::vector<uint8_t>> images, std::string prompt,
                                vt::CancellationToken token) -> vt::Task<std::string> {
                auto self = weak.lock();
                if (!self) return vt::Task<std::string>::FromResult(std::string());
                return self->JudgeImages(std::move(prompt), std::move(images), token);
            });
            list = Append(std::move(list), sim.Tools());
        }
    }
    // The list so far is only what is on offer; the caller receives what the assembly returns for
    // this agent and the enabled grants.
    return m_in.ToolAssembly->Assemble(agent, settings.EnabledToolGrants, list);
}

AgentTool ConversationPaneChain::DocumentationTool(Vantrel::Chat::RetrievalSearch retrieval) {
    auto function = std::make_shared<Vantrel::Chat::ToolFunction>(
        std::string(DocumentationToolName), std::string(DocumentationToolDescription),
        std::vector<Vantrel::Chat::ToolParameter>{{.Name = "query", .Description = "What to look up."}},
        [retrieval](const vt::json::Value& arguments, vt::CancellationToken token) -> vt::Task<Vantrel::Chat::ToolOutput> {
            // The arguments come by reference, so the query is copied out before the first await.
            // A missing or non-string query becomes an empty question and the search still runs.
            const vt::json::Value* query = arguments.TryGetProperty("query");
            std::string question;
            if (query && query->ValueKind() == vt::json::JsonValueKind::String) question = query->GetString();
            auto hits = co_await retrieval(std::move(question), token);
            std::string text;
            // Passages are separated by a blank line and headed by their source: two hits give
            // "[a]", its text, an empty line, "[b]" and its text. No hits give an empty text, not
            // an error.
            for (size_t i = 0; i < hits.size(); ++i) {
                if (i > 0) text += "\n\n";
                text += "[" + hits[i].SourceName + "]\n" + hits[i].Text;
            }
            co_return Vantrel::Chat::ToolOutput::FromText(std::move(text));
        });
    AgentTool tool = AgentTool::FromFunction(std::move(function));
    tool.Risk = "read-only";
    return tool;
}

// Decides between agent and account for the first pane. Call it on the frame thread after a change
// to the agent, model, folders or project, since the tools and instructions are fixed when the
// agent is built.
void ConversationPaneChain::RebuildAgent() {
    const ChatSettingsData settings = m_in.Settings();
    const auto selected = m_in.SelectedAgent ? m_in.SelectedAgent() : std::nullopt;
    const auto solution = m_in.Solution ? m_in.Solution() : nullptr;
    const auto pane = m_in.Workbench->FirstPane();
    // Agent mode needs a reason, either a selected agent or an open solution, as well as a model
    // and an endpoint.
    if ((selected || solution) && !pane->Model().empty() && m_in.AgentEndpoint) {
        try {
            BuildAgent(pane, settings, selected, solution);
            return;
        } catch (...) {
            // Agent mode stays off: the reason is the type alone, as an endpoint's text may carry an
            // address with its user information.
            std::cout << "vantrel-chat: agent mode is unavailable (" << ShortTypeName(std::current_exception())
                      << ")" << std::endl;
        }
    }
    // Reached when agent mode does not apply or its build threw. If the pane was not in agent
    // mode, it still has its account streamer and nothing needs undoing.
    if (m_agentMode) {
        // Without a model-client factory the account builds no chain: the pane must not go on
        // talking to the agent it has left.
        if (!m_in.ModelClients) pane->SetStreamer({});
        (void)ApplyAccount(pane, AccountCatalog::Active(settings, m_in.ZozirBaseUrl));
        m_agentMode = false;
    }
}

void ConversationPaneChain::BuildAgent(const std::shared_ptr<ChatPanel>& pane, const ChatSettingsData& settings,
                                       const std::optional<ChatAgentData>& selected,
                                       const std::shared_ptr<Vantrel::Chat::SolutionToolset>& solution) {
    auto tools = ToolsFor(selected ? &*selected : nullptr);
    // Done before the agents are created, as both of them take their model from the pane.
    if (selected && !selected->Model.empty() && selected->Model != pane->Model()) {
        pane->SetModel(selected->Model);
        pane->SyncModelPicker();
    }
    Vantrel::Chat::SkillMount skills;
    // Each project folder contributes its own skills subfolder: a folder "work" adds
    // "work/skills".
    if (auto project = ProjectById(m_in.Workbench->SelectedProjectId()))
        for (const auto& folder : project->Folders)
            skills.ProjectRoots.push_back(std::filesystem::path(folder.Path) / "skills");
    skills.GlobalRoot = std::filesystem::path(m_in.SkillsFolder);
    if (selected)
        for (const auto& id : selected->SkillIds)
            skills.EnabledFileSkills.push_back(id);
    // A selected agent with empty instructions gets the default ones, the same as when none is
    // selected.
    const std::string instructions = selected && !selected->Instructions.empty()
                                         ? selected->Instructions
                                         : std::string(DefaultAgentInstructions);
    // Grounding is handed to the agent itself here, whereas the account path wraps its streamer;
    // with the setting off, an empty search is passed.
    auto agent = Vantrel::Chat::AgentChat::Create(m_in.AgentEndpoint, pane->Model(), std::move(tools), instructions,
                                                  LimitsOf(settings), std::move(skills),
                                                  settings.GroundingEnabled ? m_in.Retrieval
                                                                            : Vantrel::Chat::RetrievalSearch{},
                                                  m_in.AgentChatClients);
    // Summaries are written by the same model, in a turn of its own that offers no tools.
    auto summariser = Vantrel::Chat::AgentChat::Create(m_in.AgentEndpoint, pane->Model(), {}, "", LimitsOf(settings),
                                                       std::nullopt, {}, m_in.AgentChatClients);
    // The same state object the account's streamers use, so the recorded session survives a switch
    // between account and agent.
    auto state = StateOf(pane);
    std::weak_ptr<ConversationPaneChain> weak = weak_from_this();
    // The draft runs in the mode of the turn that asked for it, so plan mode's refusals hold in it too,
    // and the questions its tools put reach the pane through the loop's stream, where they are settled
    // by the pane's mode or asked, as in any agent turn.
    auto ask = [agent, state](std::string prompt, vt::CancellationToken token) {
        auto request = OneUserMessage(state->Model(), std::move(prompt));
        request.Mode = state->Mode();
        return agent->StreamAsync(std::move(request), token);
    };
    auto render = [solution](std::string form,
                             vt::CancellationToken token) -> vt::Task<std::optional<std::vector<uint8_t>>> {
        // Without a solution there is nothing to render with, so the loop receives no picture
        // rather than an error.
        if (!solution) return vt::Task<std::optional<std::vector<uint8_t>>>::FromResult(std::nullopt);
        return solution->RenderFormAsync(std::move(form), token);
    };
    auto check = [weak](std::string goal, std::vector<uint8_t> png,
                        vt::CancellationToken token) -> vt::Task<IterateCritique> {
        auto self = weak.lock();
        if (!self) return vt::Task<IterateCritique>::FromResult(IterateCritique{});
        return self->CheckRender(std::move(goal), std::move(png), token);
    };
    // The ask above calls the agent directly, so the loop's drafts skip history reduction; only
    // turns that the routing passes on go through it.
    auto loop = std::make_shared<const IterateLoop>(std::move(ask), std::move(render), std::move(check), IterateRounds);
    auto reduction = ReductionFor(settings, state, StreamerOf(summariser));
    // Iterate routing sits inside the recorder, so the turn's model and mode are already stored
    // when the loop's ask reads them.
    pane->SetStreamer(WithWorkflowCommand(
        pane, RecordingModel(state, Vantrel::Chat::Application::IterateRouting::Wrap(
                                        loop, HistoryReduction::Wrap(reduction, StreamerOf(agent))))));
    // Set last, so that if anything above throws, the flag still tells RebuildAgent which mode the
    // pane was in.
    m_agentMode = true;
}

// Reads the pane's linked folders from the store and replaces its whole entry, so removed folders
// disappear too. A pane without a session gets an empty list. It waits for the store on the
// calling thread.
void ConversationPaneChain::RefreshPaneFolders(const std::shared_ptr<ChatPanel>& pane) {
    PaneFolders folders;
    const auto session = m_in.Workbench->SessionOf(pane);
    if (session)
        if (auto stored = m_in.Store->LoadSessionAsync(*session).GetResult())
            for (const auto& folder : stored->Folders)
                folders.emplace_back(folder.Path, folder.Write);
    m_paneFolders[pane.get()] = std::move(folders);
    pane->SetHasSavedChat(session.has_value());
}

// Client and model are taken in a single frame-thread read, so they belong to the same moment. If
// the chain has gone, the result has no client, which both callers test for.
vt::Task<ConversationPaneChain::MainTurn> ConversationPaneChain::MainTurnAsync() {
    std::weak_ptr<ConversationPaneChain> weak = weak_from_this();
    return OnFrameAsync<MainTurn>(m_in.Dispatcher, [weak] {
        auto self = weak.lock();
        if (!self) return MainTurn{};
        return MainTurn{self->m_mainClient, self->m_in.Workbench->FirstPane()->Model()};
    });
}

vt::Task<std::string> ConversationPaneChain::JudgeImages(std::string prompt, std::vector<std::vector<uint8_t>> images,
                                                         vt::CancellationToken cancellation) {
    // Keeps the chain alive across the awaits below, since the caller's own reference ends once it
    // has the task.
    auto self = shared_from_this();
    auto turn = co_await MainTurnAsync();
    // With no main client the verdict is empty text, not a failure. The client is called directly,
    // so this turn carries no tools or history and does not alter the pane's recorded model.
    if (!turn.Client) co_return std::string();
    std::vector<ChatImage> attached;
    for (auto& image : images)
        attached.push_back(Png(std::move(image)));
    co_return co_await TextOf(
        turn.Client->StreamAsync(OneUserMessage(turn.Model, std::move(prompt), std::move(attached)), cancellation));
}

vt::Task<IterateCritique> ConversationPaneChain::CheckRender(std::string goal, std::vector<uint8_t> png,
                                                             vt::CancellationToken cancellation) {
    auto self = shared_from_this();
    auto turn = co_await MainTurnAsync();
    // Without a client the default critique is returned and no picture is sent.
    if (!turn.Client) co_return IterateCritique{};
    std::string question = std::string(CheckerQuestion) + "\"" + goal + "\"" + std::string(CheckerAnswerForm);
    std::vector<ChatImage> attached;
    attached.push_back(Png(std::move(png)));
    const std::string reply = co_await TextOf(
        turn.Client->StreamAsync(OneUserMessage(turn.Model, std::move(question), std::move(attached)), cancellation));
    IterateCritique critique;
    // Leading blanks and letter case are ignored: " done" on the first line followed by a remark
    // counts as finished, while "CONTINUE" and a reply that mentions DONE only later do not.
    critique.Done = vt::text::StartsWithIgnoreCase(vt::text::TrimStart(reply), "DONE");
    critique.Text = vt::text::Trim(reply);
    // Length and cut both count UTF-16 units, so the limit is tested and applied in the same
    // measure. The finished flag was taken from the full reply before this.
    if (vt::text::Utf16Length(critique.Text) > static_cast<int32_t>(CheckerNoteLimit))
        critique.Text = vt::text::Utf16Left(critique.Text, static_cast<int32_t>(CheckerNoteLimit));
    co_return critique;
}

// Adds workflow routing as the outermost stage. The pane holds the streamer made here, so a strong
// pane reference inside it would form a cycle and neither would be freed.
ChatStreamer ConversationPaneChain::WithWorkflowCommand(const std::shared_ptr<ChatPanel>& pane, ChatStreamer inner) {
    std::weak_ptr<ConversationPaneChain> weak = weak_from_this();
    std::weak_ptr<ChatPanel> weakPane = pane;
    auto list = [weak](vt::CancellationToken token) -> vt::Task<std::vector<WorkflowChoice>> {
        auto self = weak.lock();
        if (!self) throw vt::ObjectDisposedException("ConversationPaneChain");
        return self->ListWorkflowsAsync(token);
    };
    auto run = [weak, weakPane](std::string id, std::string input, vt::CancellationToken token) {
        auto self = weak.lock();
        auto target = weakPane.lock();
        // A run needs both the chain and the pane, so losing either one ends in an exception
        // rather than an empty stream.
        if (!self || !target) throw vt::ObjectDisposedException("ConversationPaneChain");
        return self->RunWorkflowAsync(std::move(target), std::move(id), std::move(input), token);
    };
    return Vantrel::Chat::Agents::WorkflowRouting::Wrap(std::move(list), std::move(run), std::move(inner));
}

vt::Task<std::vector<ConversationPaneChain::WorkflowChoice>>
ConversationPaneChain::ListWorkflowsAsync(vt::CancellationToken cancellation) {
    return Vantrel::Chat::Application::WorkflowChatRuns::ListAsync(m_in.Store, cancellation);
}

vt::AsyncGenerator<ChatDelta> ConversationPaneChain::RunWorkflowAsync(std::shared_ptr<ChatPanel> pane,
                                                                      std::string workflowId, std::string input,
                                                                      vt::CancellationToken cancellation) {
    // Held by the generator for its whole life, so the store, workflows and clock taken from the
    // chain stay valid while the run is being read.
    auto self = shared_from_this();
    std::weak_ptr<ConversationPaneChain> weak = self;
    std::weak_ptr<ChatPanel> weakPane = pane;
    // Drops the generator's strong reference, so a long run does not keep a closed pane alive.
    pane.reset();
    // The pane, the workbench and the tool list are read on the frame thread, once, as the run starts.
    auto moment = [weak, weakPane]() -> vt::Task<Vantrel::Chat::Application::WorkflowRunMoment> {
        auto chain = weak.lock();
        if (!chain) throw vt::ObjectDisposedException("ConversationPaneChain");
        return OnFrameAsync<Vantrel::Chat::Application::WorkflowRunMoment>(chain->m_in.Dispatcher, [weak, weakPane] {
            auto chain = weak.lock();
            auto target = weakPane.lock();
            if (!chain || !target) throw vt::ObjectDisposedException("ChatPanel");
            const auto& workbench = chain->m_in.Workbench;
            // The tools are those offered without a selected agent, and a pane with no saved
            // session is passed as an empty session id.
            return Vantrel::Chat::Application::WorkflowRunMoment{
                {chain->m_workflowAgents, chain->ToolsFor(nullptr), target->Model(), {}},
                workbench->SessionOf(target).value_or(""),
                workbench->SelectedProjectId(),
                target->Mode()};
        });
    };
    // The clock can be dereferenced here because the constructor replaces a null one with the
    // system clock.
    auto runs = std::make_shared<Vantrel::Chat::Application::WorkflowChatRuns>(m_in.Store, m_in.Workflows,
                                                                               std::move(moment), *m_in.Clock);
    auto it = runs->RunAsync(std::move(workflowId), std::move(input), cancellation).GetAsyncEnumerator();
    // Passes each delta on as it arrives, without collecting them. The run object is a local of
    // the generator, so it lives as long as the enumeration does.
    while (co_await it.MoveNextAsync())
        co_yield std::move(it.Current());
}

} // namespace Vantrel::Chat::Composition
