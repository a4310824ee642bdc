/*
 * Ties record types to the text their records are filed under, as compile-time constants that are
 * picked by type alone. Forward declarations come first, then one explicit specialisation of
 * StoreKind for each of them, so including this header doesn't pull in the record definitions.
 * Code such as All<YardPosition>(session) or Remove<Z::Yard>(session, id) names the type and the
 * text follows from it. The texts belong to the stored data: changing one leaves the records
 * already kept under the old text out of reach of the new code.
 */
#pragma once

// The kind each ziverur record is kept under in the store (StoreKind<T>, relay/StoreKind.h), so that a
// read or a write names the type alone (All<Terminal>(session)).

#include "relay/StoreKind.h"

#include <string_view>

namespace Vantrel::Ziverur::Application {
// A declaration is enough here because a specialisation only needs the type's name, not its size
// or members. The struct keyword and the namespace have to match the real definitions, or these
// would declare different types.
struct Appointment;
struct Booking;
struct BookingContainer;
struct CatalogueTerminal;
struct Charge;
struct ChargeCodeSummary;
struct ContactRecord;
struct Container;
struct EquipmentUnit;
struct IsoCountry;
struct Lane;
struct LineChoice;
struct LineTerminal;
struct LocodeEntry;
struct Order;
struct OrganizationSummary;
struct PartyContact;
struct Place;
struct PostalCity;
struct Quote;
struct QuoteContainer;
struct Rate;
struct ServiceAreaCity;
struct ServiceAreaRule;
struct ShippingLine;
struct Tariff;
struct Terminal;
struct Trip;
struct Yard;
struct YardPosition;
struct ZiverurDriver;
struct Zone;
struct ZoneMembership;
} // namespace Vantrel::Ziverur::Application

namespace Vantrel::Install::Relay {

namespace Z = Vantrel::Ziverur::Application;

// Being inline lets several source files include these definitions without clashing at link time.
// A specialisation has to be seen before the first use of StoreKind for its type, so a file that
// reads or writes these records includes this header first.
template <> inline constexpr std::string_view StoreKind<Z::Appointment> = "appointment";
template <> inline constexpr std::string_view StoreKind<Z::Booking> = "booking";
// The text does not always follow the type's name: this is "bookingLine", and QuoteContainer below
// is "quoteLine". Look the kind up here rather than deriving it.
template <> inline constexpr std::string_view StoreKind<Z::BookingContainer> = "bookingLine";
// Kept apart from Terminal, whose kind is "terminal", so reading one type does not bring in
// records of the other.
template <> inline constexpr std::string_view StoreKind<Z::CatalogueTerminal> = "terminalCatalogue";
template <> inline constexpr std::string_view StoreKind<Z::Charge> = "charge";
template <> inline constexpr std::string_view StoreKind<Z::ChargeCodeSummary> = "chargeCode";
// The people of organisations: the book's contacts, kept with the organisations they act for.
template <> inline constexpr std::string_view StoreKind<Z::ContactRecord> = "contact";
template <> inline constexpr std::string_view StoreKind<Z::Container> = "container";
template <> inline constexpr std::string_view StoreKind<Z::EquipmentUnit> = "equipment";
template <> inline constexpr std::string_view StoreKind<Z::IsoCountry> = "country";
template <> inline constexpr std::string_view StoreKind<Z::Lane> = "lane";
// Three similar kinds stand side by side: "line" here, "lineTerminal" next and "shippingLine" for
// ShippingLine. Each text must stay unique, since two types sharing one would read each other's
// records.
template <> inline constexpr std::string_view StoreKind<Z::LineChoice> = "line";
template <> inline constexpr std::string_view StoreKind<Z::LineTerminal> = "lineTerminal";
template <> inline constexpr std::string_view StoreKind<Z::LocodeEntry> = "locode";
template <> inline constexpr std::string_view StoreKind<Z::Order> = "order";
template <> inline constexpr std::string_view StoreKind<Z::OrganizationSummary> = "organization";
// Before the people of organisations were the book's contacts, a store kept them apart, each under
// "<organisation id>:<contact id>"; a store step moves them (MovePartyContacts).
template <> inline constexpr std::string_view StoreKind<Z::PartyContact> = "partyContact";
template <> inline constexpr std::string_view StoreKind<Z::Place> = "place";
template <> inline constexpr std::string_view StoreKind<Z::PostalCity> = "postalCity";
template <> inline constexpr std::string_view StoreKind<Z::Quote> = "quote";
template <> inline constexpr std::string_view StoreKind<Z::QuoteContainer> = "quoteLine";
template <> inline constexpr std::string_view StoreKind<Z::Rate> = "rate";
// Plain "city" is the service area's city; the postal one has "postalCity".
template <> inline constexpr std::string_view StoreKind<Z::ServiceAreaCity> = "city";
template <> inline constexpr std::string_view StoreKind<Z::ServiceAreaRule> = "areaRule";
template <> inline constexpr std::string_view StoreKind<Z::ShippingLine> = "shippingLine";
template <> inline constexpr std::string_view StoreKind<Z::Tariff> = "tariff";
template <> inline constexpr std::string_view StoreKind<Z::Terminal> = "terminal";
template <> inline constexpr std::string_view StoreKind<Z::Trip> = "trip";
template <> inline constexpr std::string_view StoreKind<Z::Yard> = "yard";
template <> inline constexpr std::string_view StoreKind<Z::YardPosition> = "yardPosition";
template <> inline constexpr std::string_view StoreKind<Z::ZiverurDriver> = "driver";
template <> inline constexpr std::string_view StoreKind<Z::Zone> = "zone";
template <> inline constexpr std::string_view StoreKind<Z::ZoneMembership> = "zoneMembership";

} // namespace Vantrel::Install::Relay
