#pragma once

// Runs one frame of a scene so that a fault in it never stops the frame loop: the canvas is put back
// as it was, the fault is reported once per distinct kind (type, message and the first stack line),
// and the next frame goes on. Running out of memory is not caught.

#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <unordered_set>

namespace Vantrel {

namespace Gfx {
class Canvas;
}
class UiScene;

class FrameGuard {
public:
    using FaultReporter = std::function<void(std::exception_ptr)>;

    // Without a reporter each new fault is written to standard error behind "[Vantrel] render fault: ".
    explicit FrameGuard(FaultReporter onRenderFault = {});

    // True when the frame completed, false when a fault was caught. A null scene or canvas is refused
    // (ArgumentNullException).
    bool Render(UiScene* scene, Gfx::Canvas* canvas, float dt);

    // Faults not reported again because their key had been seen.
    int32_t SuppressedCount() const { return m_suppressed; }

    // "type|message|first stack line" of a fault.
    static std::string ReportKey(const std::exception_ptr& fault);
    // Running out of memory (std::bad_alloc, OutOfMemoryException): never caught by a guard.
    static bool IsOutOfMemory(const std::exception_ptr& fault);
    // A fault's full text: its type, message and stack trace.
    static std::string FaultText(const std::exception_ptr& fault);
    // The line the default reporter writes, without its line break.
    static std::string DefaultReportLine(const std::exception_ptr& fault);

private:
    void Report(const std::exception_ptr& fault);

    FaultReporter m_reporter;
    std::unordered_set<std::string> m_seen;
    int32_t m_suppressed = 0;
};

} // namespace Vantrel
