/*
 * Supplies what the writing services share: fresh record ids, UTC time, and a store, mirror and
 * clock checked at construction.
 */
#include "Chat/Runtime/Application/ServiceBasics.h"

#include "vt/exception.h"
#include "vt/guid.h"

namespace Vantrel::Chat::Application {

Clock SystemClock() {
    return BorrowedClock(vt::TimeProvider::System());
}

Clock BorrowedClock(const vt::TimeProvider& clock) {
    // The aliasing constructor with an empty owner gives a non-null pointer that counts no
    // references, so the clock must outlive every copy.
    return std::shared_ptr<const vt::TimeProvider>(std::shared_ptr<void>(), &clock);
}

std::string NewChatId() {
    return vt::Guid::NewGuid().ToString("N");
}

vt::DateTime UtcNow(const vt::TimeProvider& clock) {
    return clock.GetUtcNow().UtcDateTime();
}

MirroredStore::MirroredStore(std::shared_ptr<Vantrel::Chat::Storage::IChatStore> store,
                             std::shared_ptr<IZozirSync> sync, Clock clock)
    : Store(std::move(store)), Sync(std::move(sync)), Time(clock ? std::move(clock) : SystemClock()) {
    // Checks the members, because the parameters have been moved from.
    vt::ArgumentNullException::ThrowIfNull(Store.get(), "store");
    vt::ArgumentNullException::ThrowIfNull(Sync.get(), "sync");
}

} // namespace Vantrel::Chat::Application
