/*
 * Holds the channel rules that take more than reading a field: when a channel sends, how refused
 * fields are summed up, how a roster is sorted and what a secret hint may contain. JSON hints are
 * read into a plain wire struct and then built by the same factory as hints made in code, so both
 * meet one length check.
 */
#include "Communications/Application/Channels/Channel.h"

#include "vt/exception.h"
#include "vt/text.h"

#include <algorithm>
#include <vector>

namespace Vantrel::Communications::Application::Channels {

namespace {

// The hint's wire form, read and written member by member before the hint is checked.
struct SecretHintWire {
    std::optional<std::string> LastFour;
    vt::DateTimeOffset SetAt;
};
VT_RECORD(SecretHintWire, "Vantrel.Communications.Application.Channels.SecretHint", (LastFour, SetAt), ())

} // namespace

bool Channel::IsSending() const {
    // A reason that is present but empty still counts as paused.
    return Enabled && !PausedReason;
}

std::string ToString(const SecretRef& secret) {
    return secret.IsSet() ? "secret:" + secret.Key : "(not set)";
}

SecretHint SecretHint::Make(std::optional<std::string> lastFour, vt::DateTimeOffset setAt) {
    // The length is counted in UTF-16 units and not in bytes, so "é" as a single code point counts
    // as one.
    if (lastFour && vt::text::Utf16Length(*lastFour) != 4)
        throw vt::ArgumentException("A secret hint is exactly four characters, or none.", "lastFour");
    return SecretHint{.LastFour = std::move(lastFour), .SetAt = setAt};
}

std::optional<std::string> ConnectionSaveResult::Footer() const {
    if (Errors.empty()) return std::nullopt;
    const int32_t count = Errors.Count();
    // Two errors give "2 fields need fixing before Save", followed by the first error's message
    // only.
    return std::to_string(count) + " field" + (count == 1 ? " needs" : "s need") +
           " fixing before Save \u2014 " + Errors[0].Message;
}

vt::ReadOnlyList<Channel> ChannelRules::Roster(const vt::ReadOnlyList<Channel>& channels) {
    std::vector<Channel> roster(channels.begin(), channels.end());
    std::ranges::stable_sort(roster, [](const Channel& a, const Channel& b) {
        // "Mail" and "mail" tie here, so their ids decide.
        if (int byName = vt::text::CompareOrdinalIgnoreCase(a.Name, b.Name); byName != 0) return byName < 0;
        return vt::text::CompareOrdinal(a.Id, b.Id) < 0;
    });
    return vt::ReadOnlyList<Channel>(std::move(roster));
}

} // namespace Vantrel::Communications::Application::Channels

namespace vt::json {

using Vantrel::Communications::Application::Channels::SecretHint;
using Vantrel::Communications::Application::Channels::SecretHintWire;

void Converter<SecretHint>::Write(Writer& writer, const SecretHint& hint, const SerializerOptions& options) {
    vt::json::Write(writer, SecretHintWire{.LastFour = hint.LastFour, .SetAt = hint.SetAt}, options);
}

SecretHint Converter<SecretHint>::Read(const Value& json, const SerializerOptions& options) {
    auto wire = vt::json::Read<SecretHintWire>(json, options);
    return SecretHint::Make(std::move(wire.LastFour), wire.SetAt);
}

} // namespace vt::json
