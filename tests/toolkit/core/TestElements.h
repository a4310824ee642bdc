/*
 * Supplies a configurable element that counts, stores or logs the calls it receives, and a helper
 * that builds one with its log attached. Several probes can write to one log, whose entries then
 * show the order of events across elements.
 */
#pragma once

// Elements for the toolkit's tests: they record what the scene did to them and paint their bounds
// in one colour, so a test can check both the calls and the pixels.

#include "Gfx/Canvas.h"
#include "Toolkit/Core/UiElement.h"

#include <memory>
#include <string>
#include <vector>

namespace Vantrel::Testing {

class Probe : public UiElement {
public:
    explicit Probe(std::string name = {}, Gfx::Rect bounds = {}) : Name(std::move(name)) {
        // A probe built without a size skips SetBounds entirely, so it does not count as having
        // been given one. One non-zero side is enough to set them.
        if (bounds.Width() != 0 || bounds.Height() != 0) SetBounds(bounds);
    }

    std::string Name;
    // Not owned: the vector must outlive every call that may still reach the probe. Null turns
    // logging off, while the counters and key lists keep working.
    std::vector<std::string>* Log = nullptr;
    std::optional<Gfx::Color> Fill;
    // These flags are the return values of the matching handlers; the event is recorded either
    // way.
    bool HandlesKeys = false;
    bool HandlesScroll = false;
    bool HandlesContext = false;
    int Clicks = 0;
    int Draws = 0;
    std::vector<KeyEvent> KeysDown;
    std::vector<Key> KeysUp;

    void OnDraw(Gfx::Canvas& canvas) override {
        ++Draws;
        if (Fill) canvas.DrawRect(Bounds(), Gfx::Paint(*Fill, false));
    }
    void OnPointerEnter() override { Record("enter"); }
    void OnPointerLeave() override { Record("leave"); }
    void OnPointerDown(const PointerEvent&) override { Record("down"); }
    void OnPointerUp(const PointerEvent&) override { Record("up"); }
    void OnClick() override {
        ++Clicks;
        Record("click");
    }
    void OnFocusGained() override { Record("focus"); }
    void OnFocusLost() override { Record("blur"); }
    void OnDescendantPointerDown(const PointerEvent&) override { Record("descendant-down"); }
    bool OnKeyDown(const KeyEvent& e) override {
        KeysDown.push_back(e);
        Record("key");
        return HandlesKeys;
    }
    // Key releases go only into this list, never into the log.
    void OnKeyUp(Key key) override { KeysUp.push_back(key); }
    bool OnScroll(float, float) override {
        Record("scroll");
        return HandlesScroll;
    }
    bool OnContextRequested(const PointerEvent&) override {
        Record("context");
        return HandlesContext;
    }

    // Returns the child with its own type, so a test can add and keep it in one expression.
    template <class T> std::shared_ptr<T> Add(std::shared_ptr<T> child) {
        Children().Add(child);
        return child;
    }

private:
    void Record(const std::string& what) {
        // An entry reads "name:event", for example "a:click"; an unnamed probe yields ":click".
        if (Log) Log->push_back(Name + ":" + what);
    }
};

inline std::shared_ptr<Probe> MakeProbe(std::string name, Gfx::Rect bounds,
                                        std::vector<std::string>* log = nullptr) {
    auto probe = std::make_shared<Probe>(std::move(name), bounds);
    probe->Log = log;
    return probe;
}

} // namespace Vantrel::Testing
