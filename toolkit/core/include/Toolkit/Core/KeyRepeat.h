#pragma once

// Repeats a held key for the focused element: after a delay, at a fixed interval, and at most a
// handful of times per frame, so that a stalled frame does not flood the element with repeats. Only
// keys that move the caret or delete repeat.

#include "Toolkit/Core/KeyEvent.h"

#include <cstdint>

namespace Vantrel {

class KeyRepeat {
public:
    static constexpr float Delay = 0.45f;
    static constexpr float Interval = 0.033f;
    static constexpr int32_t MaxPerFrame = 10;

    // Arrows, Home, End, Backspace and Delete.
    static bool IsRepeatable(Key key);

    bool IsActive() const { return m_active; }
    const KeyEvent& Event() const { return m_event; }
    // Seconds until the next repeat is due (0 when it is due now); meaningful while active.
    float UntilNext() const { return m_timer >= Delay ? 0.0f : Delay - m_timer; }

    // The element took a press of e: repeat it while it is held.
    void Start(const KeyEvent& e) {
        m_active = true;
        m_event = e;
        m_timer = 0;
    }
    void Cancel() {
        m_active = false;
        m_timer = 0;
    }
    // Letting go of the repeating key stops the repeat; other keys do not.
    void Release(Key key) {
        if (m_active && m_event.Key == key) Cancel();
    }

    // Advances the timer by dt and calls send() for each repeat that is due; send returns false to
    // stop (the element lost focus, say), and so does a Cancel made inside it.
    template <class Send> void Advance(float dt, Send&& send) {
        if (!m_active) return;
        m_timer += dt;
        for (int32_t sent = 0; sent < MaxPerFrame && m_timer >= Delay; ++sent) {
            m_timer -= Interval;
            if (!send() || !m_active) break;
        }
    }

private:
    bool m_active = false;
    KeyEvent m_event;
    float m_timer = 0;
};

} // namespace Vantrel
