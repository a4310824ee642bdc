#pragma once

// A page of the book that lays itself out: what it starts from a gesture goes out through Working for
// the module to track, and its reads answer on the frame dispatcher it is given.

#include "Toolkit/Core/FrameDispatcher.h"
#include "Toolkit/Core/Panel.h"

#include "vt/event.h"
#include "vt/task.h"

#include <memory>
#include <utility>

namespace Vantrel::Accounting::Presentation {

class BookPage : public Panel {
public:
    vt::Event<vt::Task<>> Working;

    void SetFrame(std::shared_ptr<FrameDispatcher> value) { m_dispatcher = std::move(value); }

protected:
    BookPage() = default;

    std::shared_ptr<FrameDispatcher> m_dispatcher;
};

} // namespace Vantrel::Accounting::Presentation
