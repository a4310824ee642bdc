/*
 * Runs a scene's frame so that a render fault costs that frame and not the program. Render catches
 * what the scene throws, puts the canvas back to its earlier save depth and passes the fault to
 * Report, which lets each distinct fault through once and counts the repeats. Out-of-memory faults
 * are thrown on to the caller.
 */
#include "Toolkit/Core/FrameGuard.h"

#include "Toolkit/Core/UiScene.h"

#include "Gfx/Canvas.h"

#include "vt/exception.h"
#include "vt/text.h"

#include <cstdio>
#include <new>

namespace Vantrel {

namespace {

// The first line of a fault's stack trace, trimmed; empty for faults that carry none.
std::string FirstStackLine(const std::exception_ptr& fault) {
    // An exception_ptr can't be inspected directly; rethrowing it lets the catch clauses sort it
    // by type.
    try {
        std::rethrow_exception(fault);
    } catch (const vt::Exception& e) {
        const std::string trace = e.StackTrace();
        return vt::text::Trim(std::string_view(trace).substr(0, trace.find('\n')));
    } catch (...) {
        return {};
    }
}

} // namespace

std::string FrameGuard::FaultText(const std::exception_ptr& fault) {
    try {
        std::rethrow_exception(fault);
    } catch (const vt::Exception& e) {
        return e.ToString();
    } catch (...) {
        return vt::TypeFullNameOf(fault) + ": " + vt::MessageOf(fault);
    }
}

FrameGuard::FrameGuard(FaultReporter onRenderFault) : m_reporter(std::move(onRenderFault)) {}

bool FrameGuard::Render(UiScene* scene, Gfx::Canvas* canvas, float dt) {
    if (scene == nullptr) throw vt::ArgumentNullException("scene");
    if (canvas == nullptr) throw vt::ArgumentNullException("canvas");
    const int saveCount = canvas->SaveCount();
    try {
        scene->Render(*canvas, dt);
        return true;
    } catch (...) {
        const auto fault = std::current_exception();
        // IsOutOfMemory handles its own rethrow before it returns, so this throw passes on the
        // render fault, with the canvas not restored.
        if (IsOutOfMemory(fault)) throw;
        // What was drawn before the fault is still presented; the next frame starts clean.
        canvas->RestoreToCount(saveCount);
        Report(fault);
        return false;
    }
}

bool FrameGuard::IsOutOfMemory(const std::exception_ptr& fault) {
    try {
        std::rethrow_exception(fault);
    } catch (const std::bad_alloc&) {
        return true;
    } catch (const vt::OutOfMemoryException&) {
        return true;
    } catch (...) {
        return false;
    }
}

std::string FrameGuard::ReportKey(const std::exception_ptr& fault) {
    // Type, message and first stack line together: the same message from two places in the code is
    // reported twice.
    return vt::TypeFullNameOf(fault) + "|" + vt::MessageOf(fault) + "|" + FirstStackLine(fault);
}

std::string FrameGuard::DefaultReportLine(const std::exception_ptr& fault) {
    return "[Vantrel] render fault: " + FaultText(fault);
}

void FrameGuard::Report(const std::exception_ptr& fault) {
    // A fault that returns every frame gets one report; after that only the counter moves.
    if (!m_seen.insert(ReportKey(fault)).second) {
        ++m_suppressed;
        return;
    }
    if (m_reporter) {
        m_reporter(fault);
        return;
    }
    const std::string line = DefaultReportLine(fault) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

} // namespace Vantrel
