#pragma once

// A module whose own settings choose the window's theme (the chat's Appearance). Hosted in a window
// that another part owns, it does not set its theme itself: the host hands it the way to, and tells it
// when the window's theme changed another way, so that its setting says what the window shows.

#include <functional>

namespace Vantrel::Application {

class IWindowTheme {
public:
    virtual ~IWindowTheme() = default;
    // `apply(isLight)` sets the window's theme; the module calls it whenever its setting chooses one.
    virtual void UseWindowTheme(std::function<void(bool isLight)> apply) = 0;
    // The window's theme changed another way (the app bar's switch): the module's setting follows it.
    virtual void WindowThemeChanged(bool isLight) = 0;
};

} // namespace Vantrel::Application
