#pragma once

// Turns a scene into a desktop window: one window with an OpenGL context, the scene drawn into a
// raster surface every frame and shown as one textured quad, pointer and keyboard input forwarded to
// the scene, and the cursor, clipboard and file-dialog services lent to it. Run blocks the calling
// thread, which must own the scene's frame dispatcher, until the window closes.

#include "Toolkit/Core/FrameGuard.h"
#include "Toolkit/Core/InputGuard.h"
#include "Toolkit/Core/KeyEvent.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Vantrel {

class UiScene;
struct VantrelHostOptions;

class VantrelHost final {
public:
    VantrelHost() = delete;

    // A handle on the open window, given to OnLoad. Valid until Run returns.
    class HostWindow {
    public:
        explicit HostWindow(void* host) : m_host(host) {}
        // The native window (a GLFWwindow*).
        void* NativeHandle() const;
        // Asks the loop to end after the current frame.
        void Close() const;
        bool IsVisible() const;
        // In screen coordinates (logical pixels).
        std::pair<int32_t, int32_t> Size() const;
        void SetSize(int32_t width, int32_t height) const;
        std::pair<int32_t, int32_t> FramebufferSize() const;
        // The GL program that shows the frames was loaded from FrameProgramCacheFile, not compiled.
        bool FrameProgramKept() const;
        // What the window shows (the last frame swapped), read back from GL row by row from the top, one
        // 0xAARRGGBB value a device pixel: for tests. Only on the thread that runs the window, between
        // frames (it draws into the back buffer).
        std::vector<uint32_t> ShownPixels() const;
        // Delivers a key press or release (a GLFW key code) and a typed character exactly as the
        // window system's would arrive: for automation and tests.
        void InjectKey(int32_t glfwKey, bool pressed) const;
        void InjectCharacter(char32_t character) const;
        // A pointer motion (window coordinates, logical pixels) and a button press or release (a GLFW
        // button), as the window system's would arrive.
        void InjectPointerMove(double x, double y) const;
        void InjectMouseButton(int32_t glfwButton, bool pressed) const;

    private:
        void* m_host;
    };

    // A window opened, hidden, before its scene exists, so that the window system's and GL's set-up
    // can go on while the scene is composed; Run adopts it. Dropped without Run, it closes again.
    class PreparedWindow {
    public:
        ~PreparedWindow();
        PreparedWindow(const PreparedWindow&) = delete;
        PreparedWindow& operator=(const PreparedWindow&) = delete;

    private:
        friend class VantrelHost;
        struct Opening;
        PreparedWindow();
        // Waits for a window being opened on a thread of its own to be there (or to have failed).
        void Settle();
        void* m_window = nullptr;
        std::unique_ptr<Opening> m_opening;
    };
    // Opens the hidden window for options on the calling thread (the one that will call Run); fails
    // as Run does when there is no display or no GL context.
    static std::unique_ptr<PreparedWindow> PrepareWindow(std::shared_ptr<const VantrelHostOptions> options);
    // Opens the hidden window, its GL context and what shows a frame in it on a thread of its own, and
    // returns at once, so that the calling thread (the one that will call Run, and so the one that
    // builds the scene) composes the scene meanwhile. Run, or dropping the window, waits for it. It
    // never fails here: a window that could not be opened is opened again by Run, which then reports
    // why as it does without a prepared window.
    static std::unique_ptr<PreparedWindow>
    PrepareWindowAside(std::shared_ptr<const VantrelHostOptions> options);

    // A null scene is refused (ArgumentNullException naming "scene"); a scene whose dispatcher belongs
    // to another thread is refused (InvalidOperationException). A fault of an input handler is reported
    // (OnInputFault) and the loop goes on with the next event; running out of memory ends it.
    // With a prepared window, that window is shown instead of a new one.
    static void Run(std::shared_ptr<UiScene> scene,
                    std::shared_ptr<const VantrelHostOptions> options = nullptr,
                    std::unique_ptr<PreparedWindow> window = nullptr);
    static void EnsureDispatcherOwnedByThisThread(const std::shared_ptr<UiScene>& scene);

    // The key a GLFW key code stands for; Unknown for keys the toolkit has no name for.
    static Key MapKey(int32_t glfwKey);
    // Right → 1, middle → 2, every other button → 0.
    static int32_t MapButton(int32_t glfwButton);

    // A rectangle of the screen in its pixels: the work area a window opens in, or a window's place.
    struct ScreenRect {
        int32_t X = 0;
        int32_t Y = 0;
        int32_t Width = 0;
        int32_t Height = 0;
        friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
    };
    // The thickness of a window's frame on each side, as the window manager draws it.
    struct FrameExtents {
        int32_t Left = 0;
        int32_t Top = 0;
        int32_t Right = 0;
        int32_t Bottom = 0;
    };
    // Where a window of the wanted content size opens inside a work area: as large as asked where the
    // area has room for it and its frame, otherwise as large as the area leaves, and centred there. An
    // empty area (the screen unknown) leaves the size as asked, at the area's corner.
    static ScreenRect FitToWorkArea(int32_t width, int32_t height, const ScreenRect& area,
                                    const FrameExtents& frame);
    static ScreenRect FitToWorkArea(int32_t width, int32_t height, const ScreenRect& area);
};

struct VantrelHostOptions {
    std::string Title = "Vantrel App";
    int32_t Width = 1100;
    int32_t Height = 720;
    // When set, the window is kept at least this large (width, height).
    std::optional<std::pair<int32_t, int32_t>> MinimumSize;
    // Every frame, before the scene renders, with the window's logical width and height.
    std::function<void(float, float)> OnFrameSize;
    // Once, when the window has loaded.
    std::function<void(const VantrelHost::HostWindow&)> OnLoad;
    // Each distinct render fault; unset writes it to standard error.
    FrameGuard::FaultReporter OnRenderFault;
    // Each fault of an input handler (a click, a key, a wheel step that failed); unset writes it to
    // standard error.
    InputGuard::FaultReporter OnInputFault;
    // Where the window keeps the GL program that shows its frames, as the driver's binary, between
    // starts: a start that finds one its driver takes skips compiling it. Empty: compiled every start.
    std::string FrameProgramCacheFile;
};

} // namespace Vantrel
