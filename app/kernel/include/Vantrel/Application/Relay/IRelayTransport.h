#pragma once

#include "Vantrel/Application/Relay/RelayCall.h"
#include "Vantrel/Application/Relay/RelayReply.h"

#include "vt/cancellation.h"
#include "vt/task.h"

namespace Vantrel::Application::Relay {

// Posts one relay call and returns the install's answer. Failures of the install or the network come
// back as fault replies; only the caller's cancellation and faults of the program itself throw.
class IRelayTransport {
public:
    virtual ~IRelayTransport() = default;
    virtual vt::Task<RelayReply> SendAsync(RelayCall call, vt::CancellationToken cancellation) = 0;
};

} // namespace Vantrel::Application::Relay
