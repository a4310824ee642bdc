#pragma once

// Waiting on the frame thread for an app's background work: the module pages come back to the frame
// thread after their reads, so the frame's queue is drained while the work runs.

#include "Desktop/ZiverurApp.h"
#include "Toolkit/Core/FrameDispatcher.h"

#include "vt/task.h"

#include <chrono>
#include <memory>
#include <thread>

namespace Vantrel::Desktop::Testing {

inline void WaitIdleDraining(const std::shared_ptr<ZiverurApp>& app) {
    auto idle = app->Pending()->WhenIdleAsync();
    auto frame = app->Services()->GetService<FrameDispatcher>();
    for (int i = 0; i < 20000 && !idle.IsCompleted(); ++i) {
        if (frame) frame->Drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    idle.Wait();
}

} // namespace Vantrel::Desktop::Testing
