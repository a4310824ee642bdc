#pragma once

// The design tokens one scene draws with. A scene follows the application's set (Theme::Current):
// once per frame it compares the application's version with one atomic read and takes a new set up
// only when it changed. A scene given a set of its own keeps it and no longer follows.

#include <cstdint>
#include <memory>

namespace Vantrel {

class ThemeData;

class SceneTheme {
public:
    // Starts on the application's current set.
    SceneTheme();

    const ThemeData& Tokens() const { return *m_tokens; }
    // The same set as a handle, for elements to keep between frames.
    const std::shared_ptr<const ThemeData>& Shared() const { return m_tokens; }
    bool IsOwn() const { return m_own; }

    // Gives the scene its own set; null is refused (ArgumentNullException naming "value").
    void SetOwn(std::shared_ptr<ThemeData> value);
    // Takes the application's set up when it changed since it was last taken (not for an own set).
    void Follow();

private:
    std::shared_ptr<const ThemeData> m_tokens;
    // The application's version the tokens were taken at.
    uint64_t m_version = 0;
    bool m_own = false;
};

} // namespace Vantrel
