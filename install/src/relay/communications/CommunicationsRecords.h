#pragma once

// How the communications records are kept in the store, for their ports and for the demo company that
// seeds them.

#include <cstdint>
#include <string>
#include <string_view>

namespace Vantrel::Install::Relay {

namespace CommunicationsRecords {
inline constexpr std::string_view Channels = "channel";
inline constexpr std::string_view Messages = "message";
// Kept under the message's id, ":" and the attempt's number zero-padded to four digits.
inline constexpr std::string_view Attempts = "message-attempt";
// "msg-" and the number zero-padded to six digits.
std::string MessageId(int64_t number);
} // namespace CommunicationsRecords

} // namespace Vantrel::Install::Relay
