#pragma once

// A model-client factory for tests that talk to a chat-completions server (the scripted one beside
// this file): each client is the real chat-completions client at the account's address, with the key
// it was made with, speaking for the request's model. The factory keeps the accounts and keys it was
// asked for, so a test can check what the composition handed it.

#include "Chat/Runtime/Agents/ChatCompletionsClient.h"
#include "Chat/Runtime/Application/ProbeSeams.h"
#include "Chat/Data/IModelClient.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Vantrel::Chat::Testing {

class CompletionsModelClient final : public IModelClient {
public:
    explicit CompletionsModelClient(ModelEndpoint endpoint) : m_endpoint(std::move(endpoint)) {}

    vt::AsyncGenerator<ChatDelta> StreamAsync(ChatRequest request, vt::CancellationToken cancellation = {}) override {
        return Stream(m_endpoint, std::move(request), cancellation);
    }
    vt::Task<std::vector<std::string>> ListModelsAsync(vt::CancellationToken cancellation = {}) override {
        return List(m_endpoint, cancellation);
    }
    void Dispose() override {}

private:
    static vt::AsyncGenerator<ChatDelta> Stream(ModelEndpoint endpoint, ChatRequest request,
                                                vt::CancellationToken cancellation) {
        ChatCompletionsClient client(std::move(endpoint), request.Model);
        std::vector<CompletionMessage> messages;
        for (const auto& message : request.Messages)
            messages.push_back(ToCompletionMessage(message));
        auto updates = client.StreamAsync(std::move(messages), {}, cancellation).GetAsyncEnumerator();
        while (co_await updates.MoveNextAsync()) {
            ChatDelta delta;
            delta.TextDelta = updates.Current().Text;
            delta.FinishReason = updates.Current().FinishReason;
            co_yield std::move(delta);
        }
    }
    static vt::Task<std::vector<std::string>> List(ModelEndpoint endpoint, vt::CancellationToken cancellation) {
        ChatCompletionsClient client(std::move(endpoint), "");
        co_return co_await client.ListModelsAsync(cancellation);
    }

    ModelEndpoint m_endpoint;
};

class ScriptedModelClients final : public Application::IModelClientFactory {
public:
    std::shared_ptr<IModelClient> Create(const Storage::ProviderAccount& account,
                                         const std::optional<std::string>& apiKey) override {
        std::scoped_lock lock(m_lock);
        m_made.emplace_back(account, apiKey);
        return std::make_shared<CompletionsModelClient>(ModelEndpoint{account.BaseUrl, apiKey, std::nullopt});
    }
    // The accounts clients were made for, with their keys, in order.
    std::vector<std::pair<Storage::ProviderAccount, std::optional<std::string>>> Made() const {
        std::scoped_lock lock(m_lock);
        return m_made;
    }

private:
    mutable std::mutex m_lock;
    std::vector<std::pair<Storage::ProviderAccount, std::optional<std::string>>> m_made;
};

} // namespace Vantrel::Chat::Testing
