#pragma once

// A transient message pill at the bottom centre of the window, with an optional severity icon and an
// optional action. It closes itself when its time runs out or when clicked; a scene shows at most one
// at a time, so a new toast replaces the current one. It does not close on an outside press and does
// not take Escape.

#include "Toolkit/Controls/InfoBar.h"
#include "Toolkit/Core/UiElement.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Vantrel {

class UiScene;

class Toast final {
public:
    Toast() = delete;

    static constexpr float FontSize = 13.5f;
    static constexpr float Height = 44;
    static constexpr float BottomMargin = 24;

    // Returns the toast's popup element. Refuses a null scene (ArgumentNullException).
    static std::shared_ptr<UiElement> Show(const std::shared_ptr<UiScene>& scene, std::string message,
                                           std::optional<std::string> actionText = std::nullopt,
                                           std::function<void()> onAction = {}, float durationSeconds = 4,
                                           std::optional<InfoBarSeverity> severity = std::nullopt);
    // The scene's current toast element, or null.
    static std::shared_ptr<UiElement> Current(const UiScene& scene);
};

} // namespace Vantrel
