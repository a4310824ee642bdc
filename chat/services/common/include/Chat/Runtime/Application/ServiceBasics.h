#pragma once

// What every chat service does the same way: new record ids, "now" from the registered clock in UTC,
// and the clock held as a shared pointer so a service can outlive the scope that built it.

#include "Chat/Data/Application/IZozirSync.h"
#include "Chat/Data/Storage/IChatStore.h"

#include "vt/clock.h"
#include "vt/datetime.h"

#include <memory>
#include <string>

namespace Vantrel::Chat::Application {

using Clock = std::shared_ptr<const vt::TimeProvider>;

// The machine's clock as a shared pointer that owns nothing.
Clock SystemClock();
// A clock the caller keeps alive (tests, compositions holding their own).
Clock BorrowedClock(const vt::TimeProvider& clock);

// A new random id: 32 lower-case hexadecimal digits.
std::string NewChatId();
vt::DateTime UtcNow(const vt::TimeProvider& clock);

// What a service that writes and then mirrors holds: the chat store, the remote mirror and the clock
// (the machine's when none is given). ArgumentNullException for a missing store or mirror.
struct MirroredStore {
    MirroredStore(std::shared_ptr<Vantrel::Chat::Storage::IChatStore> store, std::shared_ptr<IZozirSync> sync,
                  Clock clock);

    std::shared_ptr<Vantrel::Chat::Storage::IChatStore> Store;
    std::shared_ptr<IZozirSync> Sync;
    Clock Time;

    vt::DateTime Now() const { return UtcNow(*Time); }
};

} // namespace Vantrel::Chat::Application
