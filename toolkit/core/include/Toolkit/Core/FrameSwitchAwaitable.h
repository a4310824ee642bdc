#pragma once

// `co_await FrameSwitchAwaitable(dispatcher)` continues the coroutine on the frame thread: inline
// when it is already there (or there is no dispatcher), else inside the next frame's drain.

#include "Toolkit/Core/FrameDispatcher.h"

#include <coroutine>
#include <functional>
#include <memory>

namespace Vantrel {

class FrameSwitchAwaitable {
public:
    FrameSwitchAwaitable() = default;
    explicit FrameSwitchAwaitable(std::shared_ptr<FrameDispatcher> dispatcher)
        : m_dispatcher(std::move(dispatcher)) {}

    bool IsCompleted() const;
    // A null continuation is refused (ArgumentNullException naming "continuation").
    void OnCompleted(std::function<void()> continuation) const;
    void GetResult() const {}

    // It is its own awaiter.
    bool await_ready() const { return IsCompleted(); }
    void await_suspend(std::coroutine_handle<> handle) const {
        OnCompleted([handle] { handle.resume(); });
    }
    void await_resume() const {}

private:
    std::shared_ptr<FrameDispatcher> m_dispatcher;
};

} // namespace Vantrel
