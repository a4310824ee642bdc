// The communications side of the install: its channels and their switch, the messages the modules send
// with each one's delivery attempts and resends, the per-module report of a period and the sending
// settings. Nothing leaves the machine: a dispatched message is queued on its channel and stays there.

#include "Install/ModuleRelays.h"
#include "Install/Serving/Communications/Application/ChannelCommandsHandler.h"
#include "Install/Serving/Communications/Application/ChannelStoreHandler.h"
#include "Install/Serving/Communications/Application/MessageCommandsHandler.h"
#include "Install/Serving/Communications/Application/MessageStoreHandler.h"
#include "Install/Serving/Communications/Application/SettingsCommandsHandler.h"
#include "Install/Serving/Communications/Application/SettingsStoreHandler.h"
#include "relay/FreshIds.h"
#include "relay/communications/CommunicationsRecords.h"
#include "relay/RelayKit.h"

#include "Communications/Application/CommunicationsRelayJson.h"

#include "vt/text.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace Vantrel::Install::Relay {

using namespace Vantrel::Communications::Application;
using namespace Vantrel::Communications::Application::Messages;
using Vantrel::Communications::Application::Channels::Channel;
using Vantrel::Communications::Application::Channels::FieldError;
using Vantrel::Communications::Application::Hosting::OutgoingMessage;
using Vantrel::Communications::Application::Reporting::ModuleReport;

namespace {

// One settings record serves the whole install: SettingsOf and SaveAsync meet at this kind and
// key, so neither may change without the other.
constexpr std::string_view SettingsKind = "communications-setting";
constexpr std::string_view SettingsKey = "settings";
// Sent with a refusal when the channel to switch or the message to resend does not exist. A
// dispatch that names an unknown channel is refused without it.
constexpr std::string_view KeyNotFoundType = "System.Collections.Generic.KeyNotFoundException";

// Throws vt::JsonException on text it can't read. Stored turns that into a refusal, so a new
// caller has to deal with it too.
template <class T> T Read(const std::string& json) {
    return vt::json::Deserialize<T>(json, CommunicationsRelayJson().Options());
}

template <class T> std::vector<T> Every(const Session& session, std::string_view kind) {
    return AllReadable<T>(session, kind, CommunicationsRelayJson().Options());
}

// Keeps two cases apart: a record that is absent gives nullopt, one that is there but can't be
// read throws a refusal naming its kind and key. A caller may therefore fall back on a default for
// nullopt without hiding a damaged record.
template <class T>
std::optional<T> Stored(const Session& session, std::string_view kind, std::string_view key) {
    auto json = session.Get(kind, key);
    if (!json) return std::nullopt;
    try {
        return Read<T>(*json);
    } catch (const vt::JsonException&) {
        throw Refused(Damaged(kind, key));
    }
}

// Folds one byte at a time, so a letter that takes several bytes in UTF-8 is not folded as a
// letter.
std::string Lower(std::string_view text) {
    std::string lower(text);
    // The parameter is unsigned char because std::tolower is undefined for negative values, which
    // a plain char can hold for bytes above 127.
    std::ranges::transform(lower, lower.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

bool Matches(const Message& message, const std::string& needle) {
    if (needle.empty()) return true;
    for (const auto* text : {&message.Subject, &message.To.Address, &message.Module, &message.Id})
        if (Lower(*text).find(needle) != std::string::npos) return true;
    return message.To.Name && Lower(*message.To.Name).find(needle) != std::string::npos;
}

// Until a first save, the defaults stand in and nothing is written. A damaged record is refused
// instead, which also stops a dispatch from going ahead under defaults nobody chose.
CommunicationsSettings SettingsOf(const Session& session) {
    return Stored<CommunicationsSettings>(session, SettingsKind, SettingsKey)
        .value_or(CommunicationsSettings{});
}

// Gathers every error instead of stopping at the first, so one save attempt reports all the fields
// to mend. An empty result means the settings may be stored. The bounds are inclusive: 1 and 10
// attempts pass, 0 and 11 do not.
std::vector<FieldError> Check(const CommunicationsSettings& settings) {
    std::vector<FieldError> errors;
    if (settings.MaxAttempts < 1 || settings.MaxAttempts > 10)
        errors.push_back({.Field = "maxAttempts", .Message = "Attempts must be between 1 and 10."});
    if (settings.RetryAfter < vt::TimeSpan::FromTicks(vt::TimeSpan::TicksPerMinute) ||
        settings.RetryAfter > vt::TimeSpan::FromTicks(vt::TimeSpan::TicksPerDay))
        errors.push_back(
            {.Field = "retryAfter", .Message = "The retry interval must be between 1 minute and 1 day."});
    if (settings.RatePerMinute < 1 || settings.RatePerMinute > 10000)
        errors.push_back(
            {.Field = "ratePerMinute", .Message = "The rate must be between 1 and 10,000 a minute."});
    // Only equal ends are refused. A start later than the end passes, so quiet hours may run over
    // midnight.
    if (settings.Quiet && settings.Quiet->From == settings.Quiet->To)
        errors.push_back({.Field = "quiet", .Message = "Quiet hours must start and end at different times."});
    return errors;
}

// What the ports share. The store and the clock are held by reference, so both must outlive every
// port built on them.
class CommunicationsPort {
public:
    explicit CommunicationsPort(CommunicationsRelay& relay) : m_store(relay.Store()), m_clock(relay.TheClock()) {}

protected:
    // Writes with the same JSON options that Read and Every use; a record written with others
    // might not read back.
    template <class T>
    void Store(Session& session, std::string_view kind, std::string_view key, const T& record) {
        session.Put(kind, key, vt::json::Serialize(record, CommunicationsRelayJson().Options()));
    }

    InstallStore& m_store;
    const ModuleRelay::Clock& m_clock;
};

class ChannelStorePort final : public ChannelStoreHandler, CommunicationsPort {
public:
    using CommunicationsPort::CommunicationsPort;

    RelayAnswer<vt::ReadOnlyList<Channel>> ListAsync() override {
        return m_store.Read([&](Session& session) {
            return vt::ReadOnlyList<Channel>(Every<Channel>(session, CommunicationsRecords::Channels));
        });
    }
};

class ChannelCommandsPort final : public ChannelCommandsHandler, CommunicationsPort {
public:
    using CommunicationsPort::CommunicationsPort;

    // The read, the change and the write share one session, and an unknown id throws before
    // anything is put. Switching a channel off leaves its PausedReason as it was.
    RelayAnswer<Channel> SetEnabledAsync(std::string channelId, bool enabled) override {
        return m_store.Write([&](Session& session) {
            auto channel = Stored<Channel>(session, CommunicationsRecords::Channels, channelId);
            if (!channel) throw Refused("This install has no channel " + channelId + ".", KeyNotFoundType);
            channel->Enabled = enabled;
            // Switching a channel on is the operator's word that what paused it is mended.
            if (enabled) channel->PausedReason = std::nullopt;
            Store(session, CommunicationsRecords::Channels, channelId, *channel);
            return *channel;
        });
    }
};

class MessageCommandsPort final : public MessageCommandsHandler, CommunicationsPort {
public:
    using CommunicationsPort::CommunicationsPort;

    // Accepts a message by storing it as Queued; the answer is the stored record with its new id.
    // The blank checks come before the store is opened, so a bad request uses up no message
    // number.
    RelayAnswer<Message> DispatchAsync(OutgoingMessage outgoing) override {
        // Trimming is for the check alone. The module is stored as given, so " billing" and
        // "billing" are separate modules in the report.
        if (vt::text::Trim(outgoing.Module).empty())
            throw BadRequest("A message needs the module that sends it.");
        if (vt::text::Trim(outgoing.To.Address).empty())
            throw BadRequest("A message needs an address to go to.");
        const auto now = m_clock();
        return m_store.Write([&](Session& session) {
            const auto channels = Every<Channel>(session, CommunicationsRecords::Channels);
            // A named channel wins even when it is not sending. Otherwise the first sending
            // channel is taken, and failing that the first of all, where the message waits. With A
            // off and B sending, an unnamed message goes to B; with both off, to A. With no
            // channels the id stays empty and the message is still kept.
            std::string channelId;
            if (outgoing.ChannelId) {
                if (std::ranges::none_of(channels,
                                         [&](const Channel& c) { return c.Id == *outgoing.ChannelId; }))
                    throw Refused("This install has no channel " + *outgoing.ChannelId + ".");
                channelId = *outgoing.ChannelId;
            } else if (auto sending = std::ranges::find_if(channels, &Channel::IsSending);
                       sending != channels.end()) {
                channelId = sending->Id;
            } else if (!channels.empty()) {
                channelId = channels.front().Id;
            }
            // The settings are copied into the message's policy, so a later save changes only
            // messages accepted after it.
            const auto settings = SettingsOf(session);
            Message message{.Id = NewId(session, Counters::Messages),
                            .Module = outgoing.Module,
                            .To = outgoing.To,
                            .Subject = outgoing.Subject,
                            .Body = outgoing.Body,
                            .ChannelId = channelId,
                            .State = MessageState::Queued,
                            .AcceptedAt = now,
                            .Policy = SendPolicy{.MaxAttempts = settings.MaxAttempts,
                                                 .RetryAfter = settings.RetryAfter,
                                                 .DeduplicateWithinWindow = settings.Deduplicate,
                                                 .SignWithDkim = settings.SignWithDkim,
                                                 .Sandbox = settings.Sandbox,
                                                 .Quiet = settings.Quiet},
                            .ReturnPathTag = outgoing.ReturnPathTag};
            Store(session, CommunicationsRecords::Messages, message.Id, message);
            return message;
        });
    }

    // Has three ends: an unknown id throws, a message that may not be resent comes back unchanged
    // with its refusal, and any other is queued again. AcceptedAt is kept, so a resent message
    // holds its place in the list and its period in the report.
    RelayAnswer<ResendOutcome> ResendAsync(std::string messageId) override {
        const auto now = m_clock();
        return m_store.Write([&](Session& session) {
            auto message = Stored<Message>(session, CommunicationsRecords::Messages, messageId);
            if (!message) throw Refused("This install has no message " + messageId + ".", KeyNotFoundType);
            if (auto refusal = message->ResendRefusal())
                return ResendOutcome{.Message = message, .Refusal = refusal};
            // The list is read-only, so it is copied, extended and put back whole; earlier resends
            // stay ahead of the new one.
            std::vector<Resend> resends(message->Resends.begin(), message->Resends.end());
            resends.push_back(Resend{.At = now, .By = "administrator"});
            message->Resends = vt::ReadOnlyList<Resend>(std::move(resends));
            message->State = MessageState::Queued;
            // The message is open again, and the time its earlier sending was resolved no longer
            // applies.
            message->ResolvedAt = std::nullopt;
            Store(session, CommunicationsRecords::Messages, message->Id, *message);
            ResendOutcome outcome{.Message = message};
            // A channel that isn't sending does not stop the resend. Its name goes back so the
            // caller can say why the message waits; a channel that no longer exists gives no name.
            auto channel = Stored<Channel>(session, CommunicationsRecords::Channels, message->ChannelId);
            if (channel && !channel->IsSending()) outcome.PausedChannel = channel->Name;
            return outcome;
        });
    }
};

class MessageStorePort final : public MessageStoreHandler, CommunicationsPort {
public:
    using CommunicationsPort::CommunicationsPort;

    // Filters first and counts after, so Take limits the matches, not the messages looked at. With
    // Take 2 and State Failed, newest first as failed, queued, failed, failed, the answer is the
    // first and third.
    RelayAnswer<vt::ReadOnlyList<Message>> ListAsync(MessageQuery query) override {
        // A search of blanks alone trims to an empty needle, which matches every message.
        const auto needle = Lower(vt::text::Trim(query.Search.value_or("")));
        auto messages = m_store.Read([&](Session& session) { return Newest(session); });
        std::vector<Message> listed;
        for (auto& message : messages) {
            // Tested before a message is looked at, so a Take of 0 lists nothing; a negative one
            // is raised to 0.
            if (std::ssize(listed) >= std::max(query.Take, 0)) break;
            if (query.State && message.State != *query.State) continue;
            if (query.Module && message.Module != *query.Module) continue;
            if (!Matches(message, needle)) continue;
            listed.push_back(std::move(message));
        }
        return vt::ReadOnlyList<Message>(std::move(listed));
    }

    // An id with no attempts, even one no message has, gives an empty list and not a refusal.
    RelayAnswer<vt::ReadOnlyList<Attempt>> AttemptsAsync(std::string messageId) override {
        return m_store.Read([&](Session& session) {
            std::vector<Attempt> attempts;
            // The ":" ends the id, so the attempts of msg-100000 don't take in those of
            // msg-1000000.
            for (const auto& [key, json] : session.ListUnder(CommunicationsRecords::Attempts, messageId + ":"))
                if (auto attempt = Readable<Attempt>(CommunicationsRecords::Attempts, key, json,
                                                     CommunicationsRelayJson().Options()))
                    attempts.push_back(std::move(*attempt));
            return vt::ReadOnlyList<Attempt>(std::move(attempts));
        });
    }

    // One row per module with a message in the period, ordered by module name through the map.
    // Messages in other states, such as Queued, count only as accepted, so the three outcomes need
    // not add up to Accepted.
    RelayAnswer<vt::ReadOnlyList<ModuleReport>> ReportAsync(vt::DateTimeOffset since) override {
        auto messages = m_store.Read([&](Session& session) { return Newest(session); });
        std::map<std::string, ModuleReport> reports;
        std::map<std::string, std::vector<int64_t>> latencies;
        for (const auto& message : messages) {
            // Compared in UTC ticks, so differing offsets don't matter. A message accepted exactly
            // at the start counts.
            if (message.AcceptedAt.UtcTicks() < since.UtcTicks()) continue;
            auto& report = reports[message.Module];
            report.Module = message.Module;
            ++report.Accepted;
            if (message.State == MessageState::Delivered) ++report.Delivered;
            if (message.State == MessageState::Bounced) ++report.Bounced;
            if (message.State == MessageState::Failed) ++report.Failed;
            if (auto latency = message.Latency()) latencies[message.Module].push_back(latency->Ticks());
        }
        std::vector<ModuleReport> list;
        for (auto& [module, report] : reports) {
            // A module without a single latency gets an empty list here and keeps its report's
            // default median.
            if (auto& ticks = latencies[module]; !ticks.empty()) {
                std::ranges::sort(ticks);
                // The ticks must be sorted by now. For 10, 20, 40 the middle is 1 and the median
                // 20; for 10, 20, 40, 80 it is 2 and the median (20 + 40) / 2 = 30.
                const auto middle = ticks.size() / 2;
                const auto median =
                    ticks.size() % 2 ? ticks[middle] : (ticks[middle - 1] + ticks[middle]) / 2;
                report.MedianLatency = vt::TimeSpan::FromTicks(median);
            }
            list.push_back(std::move(report));
        }
        return vt::ReadOnlyList<ModuleReport>(std::move(list));
    }

private:
    // Every message, the latest accepted first.
    static std::vector<Message> Newest(const Session& session) {
        auto messages = Every<Message>(session, CommunicationsRecords::Messages);
        // Stable, so messages accepted at the same tick keep the order they were read in.
        std::ranges::stable_sort(messages, [](const Message& a, const Message& b) {
            return a.AcceptedAt.UtcTicks() > b.AcceptedAt.UtcTicks();
        });
        return messages;
    }
};

class SettingsStorePort final : public SettingsStoreHandler, CommunicationsPort {
public:
    using CommunicationsPort::CommunicationsPort;

    RelayAnswer<CommunicationsSettings> GetAsync() override {
        return m_store.Read([&](Session& session) { return SettingsOf(session); });
    }
};

class SettingsCommandsPort final : public SettingsCommandsHandler, CommunicationsPort {
public:
    using CommunicationsPort::CommunicationsPort;

    // A save replaces the whole record or nothing. When a check fails, the answer carries the
    // errors with the settings still in force, not the rejected ones.
    RelayAnswer<SettingsSaveResult> SaveAsync(CommunicationsSettings settings) override {
        return m_store.Write([&](Session& session) {
            auto errors = Check(settings);
            if (!errors.empty())
                return SettingsSaveResult{.Errors = vt::ReadOnlyList<FieldError>(std::move(errors)),
                                          .Settings = SettingsOf(session)};
            Store(session, SettingsKind, SettingsKey, settings);
            return SettingsSaveResult{.Saved = true, .Settings = settings};
        });
    }
};

} // namespace

// 42 gives "msg-000042" and 1234567 gives "msg-1234567". The size is tested first because 6 minus
// a longer length would wrap round to a huge unsigned count. Ids sort as text in number order only
// up to 999999.
std::string CommunicationsRecords::MessageId(int64_t number) {
    auto digits = std::to_string(number);
    return "msg-" + std::string(digits.size() < 6 ? 6 - digits.size() : 0, '0') + digits;
}

namespace {

// A settings save names every setting: one left out would be saved as its default, so "{}" would put
// every setting back without the user having asked for it. The members are the record's own wire
// names, those a new record writes with a value.
void RequireEverySetting(const vt::json::Value& args) {
    // Built once, on the first call. Taking the names from a serialized default record means a
    // setting added to the type is asked for without a change here. One whose default is written
    // as null is not asked for.
    static const std::vector<std::string> members = [] {
        std::vector<std::string> names;
        const auto written = vt::json::Parse(vt::json::Serialize(CommunicationsSettings{}, CommunicationsRelayJson().Options()));
        for (const auto& member : written.EnumerateObject())
            if (member.Value.ValueKind() != vt::json::JsonValueKind::Null) names.push_back(member.Name);
        return names;
    }();
    const auto* settings = args.TryGetProperty("settings");
    if (!settings || settings->ValueKind() != vt::json::JsonValueKind::Object)
        throw BadRequest("The call has no settings record to save.");
    std::string missing;
    // Only presence is tested, and all the missing names go into one message. Whether the values
    // are in range is left to Check.
    for (const auto& name : members)
        if (!settings->TryGetProperty(name)) missing += (missing.empty() ? "" : ", ") + name;
    if (!missing.empty())
        throw BadRequest("The settings record leaves out " + missing + "; a save names every setting.");
}

} // namespace

} // namespace Vantrel::Install::Relay

namespace Vantrel::Install {

// The ports are made while this constructor runs, which works because they take only the store and
// the clock, both set up by the base class before the body starts.
CommunicationsRelay::CommunicationsRelay(InstallStore& store, Clock clock) : ModuleRelay(store, std::move(clock)) {
    using namespace Relay;
    ServeChannelStore(m_dispatch, std::make_shared<ChannelStorePort>(*this));
    ServeChannelCommands(m_dispatch, std::make_shared<ChannelCommandsPort>(*this));
    ServeMessageCommands(m_dispatch, std::make_shared<MessageCommandsPort>(*this));
    ServeSettingsCommands(m_dispatch, std::make_shared<SettingsCommandsPort>(*this));
    // The screen looks at the call's JSON, since in a CommunicationsSettings a setting left out
    // can't be told from one sent with its default value.
    m_dispatch.Screen(SettingsCommandsHandler::Port, "SaveAsync", RequireEverySetting);
    ServeMessageStore(m_dispatch, std::make_shared<MessageStorePort>(*this));
    ServeSettingsStore(m_dispatch, std::make_shared<SettingsStorePort>(*this));
    // Its records are every user's: each text is held to what its field needs.
    m_dispatch.BoundTexts();
}

} // namespace Vantrel::Install
