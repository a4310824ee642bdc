#pragma once

// What the user sees when something they did (a click, a key, a wheel step) failed in its handler: one
// message box with the failure's sentence, while the rest of the program goes on. The failure is logged
// (and so becomes a fault record); while one box is open, later failures are only logged. Frame thread.

#include <exception>
#include <memory>
#include <string>
#include <string_view>

namespace vt {
class ILogger;
}
namespace Vantrel {
class Dialog;
class UiScene;
}

namespace Vantrel::Desktop {

class ActionFailureNotice final {
public:
    static constexpr std::string_view Category = "Carrowen.Input";
    static constexpr std::string_view LogTemplate = "An action failed: {Reason}";
    static constexpr std::string_view Title = "That didn't work";
    static constexpr std::string_view Continues = "Carrowen goes on; what you were working on is still open.";
    static constexpr std::string_view Unexplained = "Carrowen could not finish what you asked for.";

    // The failure's own sentence (Unexplained when it has none), a blank line, then Continues.
    static std::string Text(const std::exception_ptr& failure);

    // Logs the failure (standard error without a logger) and shows the box on the scene unless one is
    // open already.
    void Report(const std::shared_ptr<UiScene>& scene, const std::exception_ptr& failure,
                const std::shared_ptr<vt::ILogger>& logger);

private:
    bool IsOpen(const UiScene& scene) const;

    std::weak_ptr<Dialog> m_open;
};

} // namespace Vantrel::Desktop
