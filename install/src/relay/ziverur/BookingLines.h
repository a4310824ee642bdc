#pragma once

// The ids of bookings' container lines: how a new line is given one that no stored line, order or
// charge holds, and how a store whose lines were numbered apart from the line sequence (the demo's
// first lines, an older build's saves) is brought into agreement with it.

#include "relay/RelayKit.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace Vantrel::Install::Relay {

// The sequence new line ids are numbered from.
inline constexpr std::string_view LineSequence = "line";

// The number a line id of the form the install gives ("B-10000:L7") carries; none for an id of any
// other form ("B-10000:2", an id another program wrote).
std::optional<int64_t> LineNumber(std::string_view id);

// A new line's id for the booking: its reference, ":L" and the line sequence's next number, passing
// over every id `taken` says is held already (by a stored line, an order, or a line of the same save).
std::string NewLineId(Session& session, std::string_view bookingRef,
                      const std::function<bool(const std::string&)>& taken);

// Brings the stored lines and the line sequence into agreement: the sequence stands at or above every
// number a stored line's id carries, so that the next line is given an id no line holds; and lines
// that share an id (which a line numbered behind the sequence could once be given) keep it on the
// first of them in key order, the line the orders and charges naming it were written for, while each
// other is given an id of its own.
void MendLineIds(Session& session);

} // namespace Vantrel::Install::Relay
