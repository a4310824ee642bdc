#pragma once

// The groups of ziverur ports the install serves, one source file each: each adds its ports' handlers to the
// dispatch through the entries generated from the ports table.

namespace Vantrel::Install {
class RelayDispatch;
class ZiverurRelay;
} // namespace Vantrel::Install

namespace Vantrel::Install::Relay {

// Orders, their queries, commands and status moves.
void ServeOrderPorts(ZiverurRelay& relay, RelayDispatch& dispatch);
// Bookings.
void ServeBookingPorts(ZiverurRelay& relay, RelayDispatch& dispatch);
// Containers.
void ServeContainerPorts(ZiverurRelay& relay, RelayDispatch& dispatch);
// Quotes, their status moves and their conversion to a booking.
void ServeQuotePorts(ZiverurRelay& relay, RelayDispatch& dispatch);
// The rating of charge lines, and the party contacts and charge codes the charged records' editors read.
void ServeChargePorts(ZiverurRelay& relay, RelayDispatch& dispatch);
// The dispatch board, trips and their moves.
void ServeDispatchPorts(ZiverurRelay& relay, RelayDispatch& dispatch);
// Drivers.
void ServeDriverPorts(ZiverurRelay& relay, RelayDispatch& dispatch);
// The appointments board and its commands.
void ServeAppointmentPorts(ZiverurRelay& relay, RelayDispatch& dispatch);
// Yards and their board.
void ServeYardPorts(ZiverurRelay& relay, RelayDispatch& dispatch);
// Equipment.
void ServeEquipmentPorts(ZiverurRelay& relay, RelayDispatch& dispatch);
// The operations snapshot and status.
void ServeOperationsPorts(ZiverurRelay& relay, RelayDispatch& dispatch);
// Places, the place catalogue, terminals, the terminal catalogue and shipping lines.
void ServePlacePorts(ZiverurRelay& relay, RelayDispatch& dispatch);
// Lanes, rates and tariffs.
void ServeCommercialPorts(ZiverurRelay& relay, RelayDispatch& dispatch);
// The organisation and contact views, and billing.
void ServePartyPorts(ZiverurRelay& relay, RelayDispatch& dispatch);
// Cities, the service area, zones and the map.
void ServeAreaPorts(ZiverurRelay& relay, RelayDispatch& dispatch);

} // namespace Vantrel::Install::Relay
