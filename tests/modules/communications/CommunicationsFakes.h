/*
 * Supplies the communications tests with canned data and a scripted store. Write and Read pass the
 * module's own relay options, so the tests see the same JSON shape as code using those options.
 * MessageAt and Utc build records whose times are exact, and MemoryMessageStore logs the arguments
 * of a list or report call before it answers or fails.
 */
#pragma once

// For the communications tests: the module's records in their wire form, a relay client over the
// recording transport of the module tests, and a message store that answers from memory.

#include "TestSupport/RecordingTransport.h"

#include "Communications/Application/CommunicationsRelayJsonOptions.h"
#include "Communications/Application/Messages/CommunicationsPorts.h"

#include "vt/json_bind.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace communications_tests {

using ziverur_tests::RecordingRelay;
namespace Messages = Vantrel::Communications::Application::Messages;
namespace Reporting = Vantrel::Communications::Application::Reporting;

template <class T> std::string Write(const T& value) {
    return vt::json::Serialize(value, Vantrel::Communications::Application::CommunicationsRelayJsonOptions());
}

template <class T> T Read(std::string_view json) {
    return vt::json::Deserialize<T>(json,
                                    Vantrel::Communications::Application::CommunicationsRelayJsonOptions());
}

// The offset is zero, so the parts given are already universal time: Utc(2025, 1, 1) is midnight,
// 2025-01-01T00:00:00Z.
inline vt::DateTimeOffset Utc(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    return vt::DateTimeOffset(vt::DateTime(year, month, day, hour, minute, second), vt::TimeSpan::Zero());
}

inline Messages::Message MessageAt(std::string id, vt::DateTimeOffset acceptedAt,
                                   Messages::MessageState state = Messages::MessageState::Delivered,
                                   std::string module = "ziverur", std::string channel = "mail") {
    // Fields not named here keep their defaults. An exported row therefore shows no recipient
    // name, 0 attempts and no resolved time unless the test sets them.
    return Messages::Message{.Id = std::move(id),
                             .Module = std::move(module),
                             .To = {.Address = "ops@acme.test"},
                             .Subject = "Subject",
                             .ChannelId = std::move(channel),
                             .State = state,
                             .AcceptedAt = acceptedAt};
}

// A message store that answers from lists set by the test and records the queries it was asked.
class MemoryMessageStore final : public Vantrel::Communications::Application::IMessageStore {
public:
    // This field has the name of the namespace alias. Before :: the language looks up only
    // namespaces and types, so Messages::Message below still means the alias, while plain Messages
    // in a method means this list.
    vt::ReadOnlyList<Messages::Message> Messages;
    vt::ReadOnlyList<Reporting::ModuleReport> Reports;
    // Null means that calls succeed. Once set, list and report calls return it inside a failed
    // task, so it surfaces when the task's result is taken; AttemptsAsync does not look at it.
    std::exception_ptr Failure;
    std::vector<Messages::MessageQuery> Queries;
    std::vector<vt::DateTimeOffset> ReportSince;

    vt::Task<vt::ReadOnlyList<Messages::Message>> ListAsync(Messages::MessageQuery query,
                                                            vt::CancellationToken) override {
        // Recorded ahead of the failure check, so a query that fails can still be inspected.
        Queries.push_back(query);
        if (Failure) return vt::Task<vt::ReadOnlyList<Messages::Message>>::FromException(Failure);
        return vt::Task<vt::ReadOnlyList<Messages::Message>>::FromResult(Messages);
    }
    vt::Task<vt::ReadOnlyList<Messages::Attempt>> AttemptsAsync(std::string, vt::CancellationToken) override {
        // Gives no attempts for whatever id is passed, and does not log the call.
        return vt::Task<vt::ReadOnlyList<Messages::Attempt>>::FromResult(
            vt::ReadOnlyList<Messages::Attempt>::Empty());
    }
    vt::Task<vt::ReadOnlyList<Reporting::ModuleReport>> ReportAsync(vt::DateTimeOffset since,
                                                                    vt::CancellationToken) override {
        ReportSince.push_back(since);
        if (Failure) return vt::Task<vt::ReadOnlyList<Reporting::ModuleReport>>::FromException(Failure);
        return vt::Task<vt::ReadOnlyList<Reporting::ModuleReport>>::FromResult(Reports);
    }
};

} // namespace communications_tests
