#pragma once

// An event whose subscribers a host can drop all at once: a page that its host refills keeps its host
// events in these, so the host empties them before it sets the controls from code (which raises their
// change events) and subscribes a fresh set afterwards. A raise under way finishes on the handlers it
// started with.

#include "vt/event.h"

#include <memory>

namespace Vantrel::Chat::Presentation {

template <class... Args> class HostEvent {
public:
    using Handler = typename vt::Event<Args...>::Handler;

    HostEvent() = default;
    HostEvent(const HostEvent&) = delete;
    HostEvent& operator=(const HostEvent&) = delete;

    vt::EventToken Add(Handler handler) { return m_event->Add(std::move(handler)); }
    void Remove(vt::EventToken token) { m_event->Remove(token); }
    void Raise(const Args&... args) const {
        const std::shared_ptr<vt::Event<Args...>> event = m_event;
        event->Raise(args...);
    }
    size_t HandlerCount() const { return m_event->HandlerCount(); }
    bool HasHandlers() const { return m_event->HasHandlers(); }
    void Clear() { m_event = std::make_shared<vt::Event<Args...>>(); }

private:
    std::shared_ptr<vt::Event<Args...>> m_event = std::make_shared<vt::Event<Args...>>();
};

} // namespace Vantrel::Chat::Presentation
