#pragma once

// The port files of the relay: each registers its operations with the relay once, at its construction.

namespace Carrowen::Install {
class ZiverurRelay;
}

namespace Carrowen::Install::Relay {

void AddQuotePorts(ZiverurRelay& relay);
void AddChargePorts(ZiverurRelay& relay);
void AddDispatchPorts(ZiverurRelay& relay);
void AddDriverPorts(ZiverurRelay& relay);
void AddAppointmentPorts(ZiverurRelay& relay);
void AddYardPorts(ZiverurRelay& relay);
void AddEquipmentPorts(ZiverurRelay& relay);
void AddOperationsPorts(ZiverurRelay& relay);

} // namespace Carrowen::Install::Relay
