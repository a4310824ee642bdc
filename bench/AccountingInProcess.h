#pragma once

// The accounting benchmarks' stand-ins: the install's accounting relay behind the client's own relay,
// in the process and without HTTP, and a host that notifies nowhere and confirms nothing.

#include "Install/AccountingRelay.h"

#include "Accounting/Application/Hosting/Hosting.h"
#include "Application/Relay/RelayClient.h"
#include "Application/Relay/RelayEnvelopeJson.h"
#include "Application/Relay/RelayReply.h"

#include "vt/json_reader.h"
#include "vt/json_writer.h"

#include <map>
#include <string>

namespace bench {

namespace Relay = Vantrel::Application::Relay;
using Vantrel::Install::AccountingRelay;

// The install's accounting relay behind the client's own relay, without HTTP. Remembering, a call made
// before is answered with the reply it had, so that what is timed is the client's own work.
class InProcessTransport final : public Relay::IRelayTransport {
public:
    InProcessTransport(AccountingRelay& relay, bool remember = false)
        : m_relay(relay), m_remember(remember) {}
    vt::Task<Relay::RelayReply> SendAsync(Relay::RelayCall call, vt::CancellationToken) override {
        return vt::Task<Relay::RelayReply>::FromResult(Answer(call));
    }
    // The value is read where it was parsed, as the HTTP transport reads it, not from a copy.
    vt::Task<Relay::RelayReply> SendReadingValueAsync(Relay::RelayCall call, vt::CancellationToken,
                                                      ValueReader readValue) override {
        auto reply = Answer(call);
        if (readValue.Read && !reply.Fault && reply.Value) {
            readValue.Read(*reply.Value);
            reply.Value.reset();
        }
        return vt::Task<Relay::RelayReply>::FromResult(std::move(reply));
    }

private:
    Relay::RelayReply Answer(const Relay::RelayCall& call) {
        const auto key = m_remember ? call.Port + "." + call.Method + vt::json::Serialize(call.Args) : "";
        if (m_remember)
            if (auto found = m_replies.find(key); found != m_replies.end()) return found->second;
        auto envelope = m_relay.Reply(call.Port, call.Method, call.Contract.value_or(""), call.Args);
        auto reply = Relay::ReadRelayReply(vt::json::Parse(*envelope), Relay::RelayEnvelopeJson());
        if (m_remember) m_replies.emplace(key, reply);
        return reply;
    }

    AccountingRelay& m_relay;
    bool m_remember;
    std::map<std::string, Relay::RelayReply> m_replies;
};

struct NoHost final : Vantrel::Accounting::Application::Hosting::IAccountingHostServices {
    void Notify(std::string, int32_t) override {}
    vt::Task<bool> ConfirmAsync(std::string, std::string, std::string, vt::CancellationToken) override {
        return vt::Task<bool>::FromResult(false);
    }
};

} // namespace bench
