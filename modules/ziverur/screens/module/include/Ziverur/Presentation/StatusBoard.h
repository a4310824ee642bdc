#pragma once

// What the module's boards drawn by hand share (home, dispatch, appointments, yard): the frame their
// reads come back to, the status line at their foot, the Working event that every task they start
// from a gesture goes through, and their reload.

#include "Ziverur/Application/ZiverurStatusLine.h"

#include "Toolkit/Core/FrameDispatcher.h"
#include "Toolkit/Core/Panel.h"

#include "vt/cancellation.h"
#include "vt/event.h"
#include "vt/task.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace Vantrel::Ziverur::Presentation {

class StatusBoard : public Panel {
public:
    const std::shared_ptr<FrameDispatcher>& Frame() const { return m_frame; }
    void SetFrame(std::shared_ptr<FrameDispatcher> value) { m_frame = std::move(value); }
    const std::shared_ptr<Application::ZiverurStatusLine>& StatusLine() const { return m_statusLine; }
    void SetStatusLine(std::shared_ptr<Application::ZiverurStatusLine> value) {
        m_statusLine = std::move(value);
    }

    // Every task the board starts from a gesture; the composition tracks them.
    vt::Event<vt::Task<>> Working;

    // Reads the board again and shows it.
    virtual vt::Task<> RequeryAsync(vt::CancellationToken token = {}) = 0;
    // The status line's text for the yard (none: no particular yard); empty without a status line.
    vt::Task<std::string> ReadStatusAsync(std::optional<std::string> yardId = std::nullopt,
                                          vt::CancellationToken token = {}) const {
        return Read(m_statusLine, std::move(yardId), std::move(token));
    }

protected:
    template <class Board> std::shared_ptr<Board> SelfAs() {
        return std::static_pointer_cast<Board>(shared_from_this());
    }

    std::shared_ptr<FrameDispatcher> m_frame;
    std::shared_ptr<Application::ZiverurStatusLine> m_statusLine;

private:
    static vt::Task<std::string> Read(std::shared_ptr<Application::ZiverurStatusLine> line,
                                      std::optional<std::string> yardId, vt::CancellationToken token) {
        if (!line) co_return std::string();
        co_return co_await line->ReadAsync(std::move(yardId), std::move(token));
    }
};

} // namespace Vantrel::Ziverur::Presentation
