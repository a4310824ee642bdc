#pragma once

// A stand-in install on 127.0.0.1 for the ziverur benchmarks: one relay reply per port and operation,
// given as the value's JSON, and one fixed reply for every other call.

#include "LoopbackServer.h"

#include "vt/json_reader.h"

#include <map>
#include <string>
#include <string_view>
#include <utility>

namespace bench_ziverur {

class StandInInstall {
public:
    // values: "IPort.Operation" → the value's JSON; otherwise: the value of every other call.
    explicit StandInInstall(std::map<std::string, std::string> values, std::string otherwise = "[]")
        : m_otherwise(Value(otherwise)),
          m_server("application/json", [this](std::string_view request) { return Answer(request); }) {
        for (auto& [call, json] : values)
            m_replies[call] = Value(json);
    }

    std::string DataAddress() const { return m_server.BaseAddress() + "data/"; }

private:
    static std::string Value(const std::string& json) { return R"({"value":)" + json + "}"; }

    std::string Answer(std::string_view request) const {
        auto call = vt::json::Parse(request);
        const auto* port = call.TryGetProperty("port");
        const auto* method = call.TryGetProperty("method");
        if (port && method) {
            auto found = m_replies.find(port->GetString() + "." + method->GetString());
            if (found != m_replies.end()) return found->second;
        }
        return m_otherwise;
    }

    // Filled before the first request arrives and only read afterwards.
    std::map<std::string, std::string> m_replies;
    std::string m_otherwise;
    bench::LoopbackServer m_server;
};

} // namespace bench_ziverur
