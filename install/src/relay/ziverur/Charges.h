#pragma once

// The charge lines of quotes, bookings and orders as the store keeps them, and the charge codes.

#include "relay/Amounts.h"
#include "relay/RelayKit.h"

#include "Ziverur/Application/Charge.h"
#include "Ziverur/Application/ChargeCodeSummary.h"
#include "Ziverur/Application/ChargeLineInput.h"
#include "Ziverur/Application/PartyContact.h"

#include <functional>
#include <string>

namespace Vantrel::Install::Relay {

namespace Z = Vantrel::Ziverur::Application;

// The reference of a new booking: the next number no booking holds yet.
std::string NewBookingRef(Session& session);

// The charges that belong to the record, in line order.
std::vector<Z::Charge> ChargesOwnedBy(const Session& session, Z::ChargeOwnerKind kind, std::string_view ref);
// The charges that moved away from the record to another one.
std::vector<Z::Charge> ChargesMovedFrom(const Session& session, std::string_view ref);
// Keeps a charge under its owner, as the line numbered `charge.Line`.
void KeepCharge(Session& session, const Z::Charge& charge);
// A charge line's amount, its quantity times its rate; refused with a sentence when it comes to more
// than the books keep.
vt::Decimal ChargeAmount(const vt::Decimal& qty, const vt::Decimal& rate);
// Refuses, with a sentence, a line to be kept whose quantity or rate has more places than the books keep;
// an invoiced line is kept as it was billed and is not asked, nor is a kept line sent again unchanged.
void CheckChargePlaces(const Z::ChargeLineInput& line);
// Replaces the record's pending charges with the edited lines; invoiced lines stay as they were.
void SaveCharges(Session& session, Z::ChargeOwnerKind kind, std::string_view ref,
                 const vt::ReadOnlyList<Z::ChargeLineInput>& lines);
// Moves every charge of one record to another, each remembering where it came from.
void MoveCharges(Session& session, Z::ChargeOwnerKind fromKind, std::string_view fromRef,
                 Z::ChargeOwnerKind toKind, std::string_view toRef);
// The charge lines a record owns, in line order.
vt::ReadOnlyList<Z::Charge> OwnedCharges(InstallStore& store, Z::ChargeOwnerKind kind,
                                         const std::string& ref);
// Removes the record's own charges.
void RemoveCharges(Session& session, Z::ChargeOwnerKind kind, std::string_view ref);

// The sequence new charge lines' ids are numbered from.
inline constexpr std::string_view ChargeSequence = "charge";
// A new charge line's id for its owner: the owner's reference, ":" and the charge sequence's next number,
// passing over every id a stored line of the owner holds and every one `taken` says is held (by a line of
// the same save).
std::string NewChargeId(Session& session, std::string_view ownerRef,
                        const std::function<bool(const std::string&)>& taken);
// Brings the stored charge lines and the charge sequence into agreement: the sequence stands at or above
// every number a line's id carries, and lines that share an id (the demo numbered each record's lines
// from 1 apart from the sequence, so a new line could once be given the id of a stored one) keep it on
// the first of them in key order, each other given an id of its own.
void MendChargeIds(Session& session);

} // namespace Vantrel::Install::Relay
