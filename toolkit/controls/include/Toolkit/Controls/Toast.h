#pragma once

// A transient message pill at the bottom centre of the window, with an optional severity icon and an
// optional action. It closes itself when its time runs out or when clicked; a scene shows at most one
// at a time, so a new toast replaces the current one. It does not close on an outside press and does
// not take Escape. A toast given an owner (the module's shell or page whose action it tells of) closes
// too once its owner is no longer in the scene's tree: the user left that module, and what it says is
// not about what the window now shows.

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
                                           std::optional<InfoBarSeverity> severity = std::nullopt,
                                           std::weak_ptr<const UiElement> owner = {});
    // A toast that belongs to its owner: as Show, closing also when the owner leaves the scene's tree
    // (or is gone). A null owner is refused (ArgumentNullException).
    static std::shared_ptr<UiElement> ShowFor(const std::shared_ptr<const UiElement>& owner,
                                              const std::shared_ptr<UiScene>& scene, std::string message,
                                              float durationSeconds, InfoBarSeverity severity);
    // The scene's current toast element, or null.
    static std::shared_ptr<UiElement> Current(const UiScene& scene);
};

} // namespace Vantrel
