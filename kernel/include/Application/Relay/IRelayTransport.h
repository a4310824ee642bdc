#pragma once

#include "Application/Relay/RelayCall.h"
#include "Application/Relay/RelayReply.h"

#include "vt/cancellation.h"
#include "vt/json.h"
#include "vt/json_reader.h"
#include "vt/task.h"

#include <functional>

namespace Vantrel::Application::Relay {

// Posts one relay call and returns the install's answer. Failures of the install or the network come
// back as fault replies; only the caller's cancellation and faults of the program itself throw.
class IRelayTransport {
public:
    virtual ~IRelayTransport() = default;
    virtual vt::Task<RelayReply> SendAsync(RelayCall call, vt::CancellationToken cancellation) = 0;

    // Takes the value of a reply without a fault, where the reply was read. When `Elements` is set and
    // the value is an array, a transport that reads the reply itself may hand the array's elements to it
    // one by one as it reads them, and then gives `Read` the empty array left in their place.
    struct ValueReader {
        std::function<void(const vt::json::Value&)> Read;
        vt::json::ElementSink* Elements = nullptr;
    };
    // As SendAsync, except that the value of a reply without a fault goes to `readValue` (on the thread
    // that read the reply, before the task completes) instead of travelling in the reply, so a caller
    // binds it to its result type where it lies rather than from a copy; the reply then has no value.
    // What `readValue` throws fails the task. The task may complete on a thread of the transport's
    // own (the network's), so its awaiter must be short, never block, and hand its own awaiters on.
    // This form forwards to SendAsync; a transport that reads the reply itself does better.
    virtual vt::Task<RelayReply> SendReadingValueAsync(RelayCall call, vt::CancellationToken cancellation,
                                                       ValueReader readValue);
};

} // namespace Vantrel::Application::Relay
