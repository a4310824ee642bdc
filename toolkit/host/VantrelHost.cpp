#include "Toolkit/Host/VantrelHost.h"

#include "Toolkit/Core/FrameDispatcher.h"
#include "Toolkit/Core/InputGuard.h"
#include "Toolkit/Core/ShellFileDialogService.h"
#include "Toolkit/Host/DialogFocus.h"
#include "Toolkit/Host/ProgramCache.h"
#include "Toolkit/Host/TextureUpload.h"
#include "Toolkit/Core/Theme.h"
#include "Toolkit/Core/UiScene.h"
#include "Toolkit/Core/WindowLayout.h"

#include "Gfx/Canvas.h"
#include "Gfx/Surface.h"

#include "vt/environment.h"
#include "vt/exception.h"
#include "vt/http_engine.h"

#include <epoxy/gl.h>
// GLFW must not pull in its own GL header: epoxy provides the entry points.
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define VANTREL_HOST_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VANTREL_HOST_LEAK_CHECKED 1
#endif
#endif
#ifdef VANTREL_HOST_LEAK_CHECKED
#include <sanitizer/lsan_interface.h>
#endif

namespace Vantrel {

namespace {

constexpr std::string_view ForeignOwnerMessage =
    "The scene's FrameDispatcher is owned by another thread, but this thread would render it. The thread "
    "that builds the scene and registers the dispatcher must be the one that opens the window: build the "
    "scene and call VantrelHost::Run(scene, options) on the same thread, without handing the scene to "
    "another thread in between (AB#3246).";

// The description of the window system's last error, for the sentences below.
std::string& LastGlfwError() {
    static std::string text;
    return text;
}

void RememberGlfwError(int, const char* description) {
    LastGlfwError() = description != nullptr ? description : "";
}

// --- platform services lent to the scene ---------------------------------------------------------

// The window's standard pointer shapes; the native cursor changes only when the shape does.
class SilkCursorService final : public ICursorService {
public:
    explicit SilkCursorService(GLFWwindow* window) : m_window(window) {}
    ~SilkCursorService() override { Detach(); }

    void SetCursor(CursorType cursor) override {
        if (m_window == nullptr) return;
        const int shape = ShapeOf(cursor);
        if (shape == m_currentShape) return;
        auto& slot = m_cursors[std::size_t(static_cast<int32_t>(cursor))];
        if (slot == nullptr) slot = glfwCreateStandardCursor(shape);
        glfwSetCursor(m_window, slot);
        m_currentShape = shape;
    }

    // The window is about to go: the cursors go with it and later calls do nothing.
    void Detach() {
        for (auto*& cursor : m_cursors) {
            if (cursor != nullptr) glfwDestroyCursor(cursor);
            cursor = nullptr;
        }
        m_window = nullptr;
    }

private:
    static int ShapeOf(CursorType cursor) {
        switch (cursor) {
        case CursorType::Hand:
            return GLFW_HAND_CURSOR;
        case CursorType::IBeam:
            return GLFW_IBEAM_CURSOR;
        case CursorType::ResizeHorizontal:
            return GLFW_HRESIZE_CURSOR;
        case CursorType::ResizeVertical:
            return GLFW_VRESIZE_CURSOR;
        case CursorType::Crosshair:
            return GLFW_CROSSHAIR_CURSOR;
        default:
            return GLFW_ARROW_CURSOR;
        }
    }

    GLFWwindow* m_window;
    std::array<GLFWcursor*, 6> m_cursors{};
    int m_currentShape = GLFW_ARROW_CURSOR;
};

// The system clipboard's text through the window.
class SilkClipboard final : public IClipboard {
public:
    explicit SilkClipboard(GLFWwindow* window) : m_window(window) {}

    std::string Text() override {
        if (m_window == nullptr) return {};
        const char* text = glfwGetClipboardString(m_window);
        return text != nullptr ? std::string(text) : std::string();
    }
    void SetText(std::string value) override {
        if (m_window != nullptr) glfwSetClipboardString(m_window, value.c_str());
    }
    void Detach() { m_window = nullptr; }

private:
    GLFWwindow* m_window;
};

// --- the quad that shows a frame ------------------------------------------------------------------

constexpr const char* VertexShader = R"(#version 330 core
out vec2 uv;
void main() {
    vec2 corner = vec2(float(gl_VertexID & 1), float((gl_VertexID >> 1) & 1));
    uv = corner;
    gl_Position = vec4(corner.x * 2.0 - 1.0, 1.0 - corner.y * 2.0, 0.0, 1.0);
}
)";

// The frame is opaque (cleared with the app background), so its premultiplied colour is the colour.
constexpr const char* FragmentShader = R"(#version 330 core
in vec2 uv;
out vec4 color;
uniform sampler2D frame;
void main() {
    color = vec4(texture(frame, uv).rgb, 1.0);
}
)";

GLuint CompileShader(GLenum kind, const char* source) {
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        std::array<char, 1024> log{};
        glGetShaderInfoLog(shader, GLsizei(log.size()), nullptr, log.data());
        glDeleteShader(shader);
        throw vt::InvalidOperationException(std::string("The window's frame shader did not compile: ") +
                                            log.data());
    }
    return shader;
}

// What shows a frame in the window's GL context: the quad's program and vertex array, and the texture
// the frame is uploaded to.
struct FrameQuad {
    GLuint Program = 0;
    GLuint VertexArray = 0;
    GLuint Texture = 0;
    // The program was loaded from the program cache, not compiled.
    bool ProgramKept = false;
};

// Whether the context can give and take linked programs as binaries (core from GL 4.1, an extension
// before), with at least one binary format.
bool ProgramBinariesSupported() {
    if (epoxy_gl_version() < 41 && !epoxy_has_gl_extension("GL_ARB_get_program_binary")) return false;
    GLint formats = 0;
    glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    return formats > 0;
}

// What a kept binary is valid for: this driver and these sources. The driver checks its binaries as
// well; this keeps a binary of another driver or of other sources from being offered to it at all.
std::string ProgramKey() {
    std::string key;
    for (GLenum name : {GL_VENDOR, GL_RENDERER, GL_VERSION}) {
        const auto* text = reinterpret_cast<const char*>(glGetString(name));
        key += text != nullptr ? text : "";
        key += '\n';
    }
    return key + VertexShader + FragmentShader;
}

// The program kept at cacheFile for this driver, linked; 0 when there is none or the driver refuses it.
GLuint LoadKeptProgram(const std::string& cacheFile, const std::string& key) {
    const auto binary = ProgramCache::Load(cacheFile, key);
    if (!binary) return 0;
    GLuint program = glCreateProgram();
    glProgramBinary(program, GLenum(binary->Format), binary->Bytes.data(), GLsizei(binary->Bytes.size()));
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    // A refused binary (another driver version, a format no longer offered) leaves an error behind.
    for (int i = 0; i < 8 && glGetError() != GL_NO_ERROR; ++i) {
    }
    if (linked) return program;
    glDeleteProgram(program);
    return 0;
}

void KeepProgram(GLuint program, const std::string& cacheFile, const std::string& key) {
    GLint length = 0;
    glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
    if (length <= 0 || std::size_t(length) > ProgramCache::MaximumBytes) return;
    ProgramCache::Binary binary;
    binary.Bytes.resize(std::size_t(length));
    GLsizei written = 0;
    GLenum format = 0;
    glGetProgramBinary(program, length, &written, &format, binary.Bytes.data());
    if (glGetError() != GL_NO_ERROR || written <= 0) return;
    binary.Bytes.resize(std::size_t(written));
    binary.Format = uint32_t(format);
    // A cache: a start that cannot keep it compiles again next time.
    (void)ProgramCache::Store(cacheFile, key, binary);
}

// Makes the quad in the current context. Its program comes from cacheFile when that holds one this
// driver takes (compiling the sources is the larger part of the GL work before the first frame);
// otherwise it is compiled and, where the driver gives binaries, kept there for the next start.
FrameQuad MakeFrameQuad(const std::string& cacheFile) {
    FrameQuad quad;
    const bool binaries = !cacheFile.empty() && ProgramBinariesSupported();
    const std::string key = binaries ? ProgramKey() : std::string();
    if (binaries) quad.Program = LoadKeptProgram(cacheFile, key);
    quad.ProgramKept = quad.Program != 0;
    if (!quad.ProgramKept) {
        GLuint vertex = CompileShader(GL_VERTEX_SHADER, VertexShader);
        GLuint fragment = CompileShader(GL_FRAGMENT_SHADER, FragmentShader);
        quad.Program = glCreateProgram();
        glAttachShader(quad.Program, vertex);
        glAttachShader(quad.Program, fragment);
        if (binaries) glProgramParameteri(quad.Program, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
        glLinkProgram(quad.Program);
        glDeleteShader(vertex);
        glDeleteShader(fragment);
        GLint linked = 0;
        glGetProgramiv(quad.Program, GL_LINK_STATUS, &linked);
        if (!linked) {
            glDeleteProgram(quad.Program);
            throw vt::InvalidOperationException("The window's frame shader did not link.");
        }
        if (binaries) KeepProgram(quad.Program, cacheFile, key);
    }
    glGenVertexArrays(1, &quad.VertexArray);
    glGenTextures(1, &quad.Texture);
    glBindTexture(GL_TEXTURE_2D, quad.Texture);
    // One texel per device pixel: no filtering is needed.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return quad;
}

struct HostState {
    std::shared_ptr<UiScene> Scene;
    VantrelHostOptions Options;
    GLFWwindow* Window = nullptr;
    std::unique_ptr<Gfx::Surface> Surface;
    FrameQuad Quad;
    // What the texture holds, row by row: only the rows a frame changed are uploaded.
    TextureUpload Upload;
    bool GlReady = false;
    // The surface holds the first frame, drawn while the window was being made: the first pass of the
    // loop shows it as it is.
    bool DrawnAhead = false;
    // The texture was made holding the surface's pixels: the next pass shows it without an upload.
    bool TextureHoldsFrame = false;
    // The last frame shown was copied into the back buffer (CopyTexture), not drawn with the quad.
    bool ShownByCopy = false;
    std::unique_ptr<FrameGuard> Guard;
    std::shared_ptr<SilkCursorService> Cursor;
    std::shared_ptr<SilkClipboard> Clipboard;
    std::shared_ptr<ShellFileDialogService> FileDialogs;
    bool Shown = false;
    double HiddenElapsed = 0;
    // Input or a window event arrived since the last frame: the next frame is drawn at once.
    bool FrameWanted = true;
    // When the scene wants its next frame (glfwGetTime seconds); unset: it waits for input or work.
    std::optional<double> FrameDue;
    // Reports the faults of input handlers; the loop goes on after each.
    std::unique_ptr<InputGuard> Input;
    // Running out of memory in an input handler: kept while the window system is in its callback,
    // thrown after (it ends the loop, as it does a frame).
    std::exception_ptr InputFault;
    // Where the pointer was at the last motion the window system delivered. A press or a wheel step
    // is placed there, in the order its events came, rather than where the pointer is when the event
    // is handled: a busy program handles a press late, after the pointer has moved on.
    std::optional<Gfx::Point> Pointer;
};

HostState& StateOf(GLFWwindow* window) {
    return *static_cast<HostState*>(glfwGetWindowUserPointer(window));
}

// An input handler's fault is reported and the loop goes on; nothing unwinds through the window
// system's C frames (running out of memory is carried out of the poll and thrown there).
template <class F> void Contained(HostState& state, F&& action) {
    state.FrameWanted = true;
    if (state.InputFault) return;
    try {
        state.Input->Deliver([&] { action(state); });
    } catch (...) {
        state.InputFault = std::current_exception();
    }
}

template <class F> void Guarded(GLFWwindow* window, F&& action) {
    Contained(StateOf(window), std::forward<F>(action));
}

KeyModifiers PollModifiers(GLFWwindow* window) {
    const auto down = [window](int a, int b) {
        return glfwGetKey(window, a) == GLFW_PRESS || glfwGetKey(window, b) == GLFW_PRESS;
    };
    int32_t bits = 0;
    if (down(GLFW_KEY_LEFT_SHIFT, GLFW_KEY_RIGHT_SHIFT)) bits |= int32_t(KeyModifiers::Shift);
    if (down(GLFW_KEY_LEFT_CONTROL, GLFW_KEY_RIGHT_CONTROL)) bits |= int32_t(KeyModifiers::Control);
    if (down(GLFW_KEY_LEFT_ALT, GLFW_KEY_RIGHT_ALT)) bits |= int32_t(KeyModifiers::Alt);
    if (down(GLFW_KEY_LEFT_SUPER, GLFW_KEY_RIGHT_SUPER)) bits |= int32_t(KeyModifiers::Super);
    return static_cast<KeyModifiers>(bits);
}

// (Re)creates the raster surface and the texture at the framebuffer's size; a zero-sized
// framebuffer (a minimised window) has neither until it is restored.
void CreateSurface(HostState& state) {
    int fbWidth = 0, fbHeight = 0, width = 0, height = 0;
    glfwGetFramebufferSize(state.Window, &fbWidth, &fbHeight);
    glfwGetWindowSize(state.Window, &width, &height);
    const float density = width > 0 ? float(fbWidth) / float(width) : 1.0f;
    // A first frame drawn ahead is kept when the window came at the size it was drawn for, one pixel a
    // point; at any other size it is drawn again.
    const bool keep = state.DrawnAhead && state.Surface && fbWidth == width && fbHeight == height &&
                      state.Surface->Width() == fbWidth && state.Surface->Height() == fbHeight;
    state.DrawnAhead = keep;
    if (!keep) state.Surface.reset();
    if (fbWidth <= 0 || fbHeight <= 0) return;
    if (!keep) {
        state.Surface = Gfx::Surface::MakeRaster(fbWidth, fbHeight, density);
        // Frames are drawn in horizontal bands on several cores (CARROWEN_BANDS=0 draws on this thread).
        state.Surface->DrawInBands();
    }
    state.Upload.Reset();
    glBindTexture(GL_TEXTURE_2D, state.Quad.Texture);
    // The frame drawn ahead goes into the texture as it is made; its first pass uploads nothing more.
    state.TextureHoldsFrame = keep;
    if (keep)
        state.Upload.Define(*state.Surface);
    else
        TextureUpload::Allocate(fbWidth, fbHeight);
}

// A window prepared aside brings its quad made; otherwise it is made here.
void Load(HostState& state) {
    if (!state.GlReady) {
        state.Quad = MakeFrameQuad(state.Options.FrameProgramCacheFile);
        state.GlReady = true;
    }
    CreateSurface(state);

    // Services: clipboard and cursor from the window; file dialogs unless the app brought its own.
    state.Clipboard = std::make_shared<SilkClipboard>(state.Window);
    state.Cursor = std::make_shared<SilkCursorService>(state.Window);
    state.Scene->SetClipboard(state.Clipboard);
    state.Scene->SetCursorService(state.Cursor);
    if (!state.Scene->FileDialogs()) {
        state.FileDialogs = std::make_shared<ShellFileDialogService>();
        state.FileDialogs->SetParent(DialogParentOf(state.Window));
        state.Scene->SetFileDialogs(state.FileDialogs);
    }
}

void Unload(HostState& state) {
    // The scene may outlive the window: services that reach the window stop working, and the ones this
    // host lent are taken back.
    if (state.Cursor) state.Cursor->Detach();
    if (state.Clipboard) state.Clipboard->Detach();
    if (state.Scene->CursorService() == state.Cursor) state.Scene->SetCursorService(nullptr);
    if (state.Scene->Clipboard() == state.Clipboard) state.Scene->SetClipboard(nullptr);
    if (state.FileDialogs) state.FileDialogs->SetParent({});
    if (state.FileDialogs && state.Scene->FileDialogs() == state.FileDialogs)
        state.Scene->SetFileDialogs(nullptr);
    state.Surface.reset();
    if (state.GlReady) {
        glDeleteTextures(1, &state.Quad.Texture);
        glDeleteVertexArrays(1, &state.Quad.VertexArray);
        glDeleteProgram(state.Quad.Program);
        state.GlReady = false;
    }
}

void KeepInsideWorkArea(GLFWwindow* window, const VantrelHostOptions& options);

void Show(HostState& state) {
    glfwShowWindow(state.Window);
    state.Shown = true;
    // Shown, the window has its frame: it is kept inside the work area with it.
    KeepInsideWorkArea(state.Window, state.Options);
}

void Update(HostState& state, double dt) {
    if (state.Shown) return;
    state.HiddenElapsed += dt;
    if (state.HiddenElapsed > 0.5) Show(state);
}

// Draws the scene on the surface for a window of width by height points at density.
void DrawScene(HostState& state, int width, int height, float density, double dt) {
    Gfx::Canvas& canvas = state.Surface->GetCanvas();
    // No clear here: the scene clears the surface itself as its frame begins to draw.
    const int saved = canvas.Save();
    canvas.Scale(density, density);
    if (state.Options.OnFrameSize) state.Options.OnFrameSize(float(width), float(height));
    // The root is placed in the window by its own size request and alignment: the app sizes it from the
    // window's size above, a root that asks for less is aligned within the window.
    if (const auto& root = state.Scene->Root())
        WindowLayout::ArrangeRoot(*root, Gfx::Rect::FromXYWH(0, 0, float(width), float(height)));
    state.Guard->Render(state.Scene.get(), &canvas, float(dt));
    canvas.RestoreToCount(saved);
}

// The first frame, drawn while the window and its GL context are still being made on their own
// thread: the scene is composed by then, and this thread would only wait. It is drawn at the size the
// window is asked for, one pixel a point (the window system's framebuffer is the window's size); a
// window that comes at another size has its first frame drawn again. Nothing of the window system is
// touched here.
void DrawAhead(HostState& state) {
    const int width = std::max(1, state.Options.Width), height = std::max(1, state.Options.Height);
    state.Surface = Gfx::Surface::MakeRaster(width, height, 1.0f);
    state.Surface->DrawInBands();
    DrawScene(state, width, height, 1.0f, 0);
    // The bands draw what was recorded now, while the window is still being made, rather than when
    // the first frame is uploaded.
    state.Surface->Flush();
    state.DrawnAhead = true;
}

// Readies the quad to show the texture over a framebuffer of width by height pixels.
void BindQuad(HostState& state, int width, int height) {
    glViewport(0, 0, width, height);
    glDisable(GL_BLEND);
    glUseProgram(state.Quad.Program);
    glBindVertexArray(state.Quad.VertexArray);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, state.Quad.Texture);
}

// Copies what the texture holds into the back buffer, turned upright on the way (a framebuffer blit):
// false when the texture cannot be read as a framebuffer, and nothing was copied. Unlike the quad's
// first draw this needs no program made ready: a driver that finishes a program's code when it is
// first drawn with (Mesa's software one compiles its rasteriser then) copies at once.
bool CopyTexture(HostState& state, int width, int height) {
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, state.Quad.Texture, 0);
    const bool complete = glCheckFramebufferStatus(GL_READ_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (complete) {
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glViewport(0, 0, width, height);
        // The texture's first row is the frame's top; the framebuffer's is its bottom.
        glBlitFramebuffer(0, 0, state.Surface->Width(), state.Surface->Height(), 0, height, width, 0,
                          GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    while (glGetError() != GL_NO_ERROR) {
    }
    return complete;
}

// Shows what the texture holds in the back buffer, as the last frame did.
void ShowTexture(HostState& state, int width, int height) {
    if (state.ShownByCopy && CopyTexture(state, width, height)) return;
    BindQuad(state, width, height);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

void Render(HostState& state, double dt) {
    if (!state.Surface || !state.GlReady) return;
    int width = 0, height = 0, fbWidth = 0, fbHeight = 0;
    glfwGetWindowSize(state.Window, &width, &height);
    glfwGetFramebufferSize(state.Window, &fbWidth, &fbHeight);
    if (!state.DrawnAhead)
        DrawScene(state, width, height, width > 0 ? float(fbWidth) / float(width) : 1.0f, dt);
    state.DrawnAhead = false;

    BindQuad(state, fbWidth, fbHeight);
    if (!std::exchange(state.TextureHoldsFrame, false)) state.Upload.Upload(*state.Surface);
    // The first frame is copied, so that the window shows it without waiting for the driver to ready
    // the quad's program; the frames after it draw the quad.
    state.ShownByCopy = !state.Shown && CopyTexture(state, fbWidth, fbHeight);
    if (!state.ShownByCopy) glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    // The window appears after its first rendered frame.
    if (!state.Shown) Show(state);
}

// --- input ------------------------------------------------------------------------------------------

void DeliverKey(HostState& state, int key, int action) {
    if (action == GLFW_PRESS) {
        const Key mapped = VantrelHost::MapKey(key);
        if (mapped == Key::Unknown) return;
        state.Scene->KeyDown(KeyEvent{mapped, PollModifiers(state.Window)});
    } else if (action == GLFW_RELEASE) {
        state.Scene->KeyUp(VantrelHost::MapKey(key));
    }
    // The window system's own repeats are ignored: the scene repeats held keys itself.
}

void DeliverCharacter(HostState& state, char32_t character) {
    // Typed text goes straight to the focused element, never through the scene's key handling.
    const auto focused = state.Scene->Focused();
    if (!focused) return;
    if (character >= 0x10000 && character <= 0x10FFFF) {
        const char32_t v = character - 0x10000;
        focused->OnTextInput(char16_t(0xD800 + (v >> 10)));
        focused->OnTextInput(char16_t(0xDC00 + (v & 0x3FF)));
    } else if (character < 0x10000) {
        focused->OnTextInput(char16_t(character));
    }
}

void OnKey(GLFWwindow* window, int key, int, int action, int) {
    Guarded(window, [&](HostState& state) { DeliverKey(state, key, action); });
}

void OnCharacter(GLFWwindow* window, unsigned int codepoint) {
    Guarded(window, [&](HostState& state) { DeliverCharacter(state, char32_t(codepoint)); });
}

void DeliverPointerMove(HostState& state, double x, double y) {
    state.Pointer = Gfx::Point{float(x), float(y)};
    state.Scene->PointerMove(*state.Pointer);
}

void OnCursorPosition(GLFWwindow* window, double x, double y) {
    Guarded(window, [&](HostState& state) { DeliverPointerMove(state, x, y); });
}

// The pointer's place for a press, a release or a wheel step: the last motion delivered, else (no
// motion yet) the window system's present answer.
PointerEvent PointerAt(HostState& state, int32_t button) {
    double x = 0, y = 0;
    if (state.Pointer) {
        x = state.Pointer->X;
        y = state.Pointer->Y;
    } else {
        glfwGetCursorPos(state.Window, &x, &y);
    }
    return PointerEvent{float(x), float(y), button, PollModifiers(state.Window)};
}

void DeliverMouseButton(HostState& state, int button, int action) {
    const PointerEvent e = PointerAt(state, VantrelHost::MapButton(button));
    if (action == GLFW_PRESS)
        state.Scene->PointerDown(e);
    else if (action == GLFW_RELEASE)
        state.Scene->PointerUp(e);
}

void OnMouseButton(GLFWwindow* window, int button, int action, int) {
    Guarded(window, [&](HostState& state) { DeliverMouseButton(state, button, action); });
}

void OnScroll(GLFWwindow* window, double dx, double dy) {
    Guarded(window, [&](HostState& state) {
        const PointerEvent e = PointerAt(state, 0);
        state.Scene->PointerScroll({e.X, e.Y}, float(dy), float(dx), e.Modifiers);
    });
}

void OnWindowRefresh(GLFWwindow* window) {
    StateOf(window).FrameWanted = true;
}

void OnWindowFocus(GLFWwindow* window, int) {
    StateOf(window).FrameWanted = true;
}

void OnWindowSize(GLFWwindow* window, int width, int height) {
    Guarded(window, [&](HostState& state) {
        const auto& minimum = state.Options.MinimumSize;
        if (!minimum || (width >= minimum->first && height >= minimum->second)) return;
        glfwSetWindowSize(window, std::max(width, minimum->first), std::max(height, minimum->second));
    });
}

void OnFramebufferSize(GLFWwindow* window, int, int) {
    Guarded(window, [&](HostState& state) {
        if (state.GlReady) CreateSurface(state);
    });
}

// When frames are drawn and how much time each one advances the scene by. Frames are at most
// MinimumInterval apart. A frame the scene asked for (an animation's next step, a timer falling due)
// advances by the real time since the last one; a frame woken early by input or posted work after the
// loop slept advances by at most one interval, so an animation it starts begins from its first step
// instead of jumping over the idle time.
class FrameClock {
public:
    static constexpr double MinimumInterval = 1.0 / 60.0;

    explicit FrameClock(double now) : m_last(now - MinimumInterval) {}

    double NextAllowed() const { return m_last + MinimumInterval; }

    // The time to wake at: the next allowed frame when a frame is wanted now, the scene's own deadline
    // (no earlier than the next allowed frame), or never.
    double Earliest(bool wanted, const std::optional<double>& due) const {
        if (wanted) return NextAllowed();
        if (due) return std::max(*due, NextAllowed());
        return std::numeric_limits<double>::infinity();
    }

    double Advance(double now, bool asked) {
        double dt = now - m_last;
        if (!asked) dt = std::min(dt, MinimumInterval);
        m_last = now;
        return dt;
    }

private:
    double m_last;
};

// Sleeps until the wake time, an input or window event, or work posted to the frame dispatcher (which
// wakes the loop from its thread); with work already waiting, only until the next allowed frame.
// Opt-in for measuring a start from outside: when CARROWEN_FRAME_MARK_FILE names a file, the first
// swapped frame, and the first after the scene takes another dispatcher (the app composed after the
// start screen), each append the steady clock's reading in nanoseconds as a line. Off unless asked.
class FrameMark {
public:
    FrameMark() {
        if (auto path = vt::Environment::GetEnvironmentVariable("CARROWEN_FRAME_MARK_FILE"); path && !path->empty())
            m_file.reset(std::fopen(path->c_str(), "a"));
    }
    void Swapped(const void* dispatcher) {
        if (!m_file || (m_marked && dispatcher == m_dispatcher)) return;
        m_marked = true;
        m_dispatcher = dispatcher;
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        std::fprintf(m_file.get(), "%lld\n",
                     static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
        std::fflush(m_file.get());
    }

private:
    struct Close {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    std::unique_ptr<std::FILE, Close> m_file;
    bool m_marked = false;
    const void* m_dispatcher = nullptr;
};

void WaitForWork(HostState& state, const FrameClock& clock, double wakeAt) {
    const double now = glfwGetTime();
    const auto& dispatcher = state.Scene->Dispatcher();
    if (dispatcher && wakeAt > now && !dispatcher->Park()) wakeAt = clock.NextAllowed();
    const double timeout = wakeAt - now;
    if (timeout <= 0)
        glfwPollEvents();
    else if (std::isinf(timeout))
        glfwWaitEvents();
    else
        glfwWaitEventsTimeout(timeout);
    if (dispatcher) dispatcher->Unpark();
}

// Ends the window system's use of the process when Run leaves, however it leaves.
struct GlfwSession {
    GLFWwindow* Window = nullptr;
    HostState* State = nullptr;
    ~GlfwSession() {
        if (State != nullptr && Window != nullptr) {
            glfwMakeContextCurrent(Window);
            Unload(*State);
        }
        if (Window != nullptr) glfwDestroyWindow(Window);
        glfwTerminate();
    }
};

} // namespace

// --- HostWindow -------------------------------------------------------------------------------------

namespace {
HostState& HostOf(void* host) {
    return *static_cast<HostState*>(host);
}
} // namespace

void* VantrelHost::HostWindow::NativeHandle() const {
    return HostOf(m_host).Window;
}

void VantrelHost::HostWindow::Close() const {
    glfwSetWindowShouldClose(HostOf(m_host).Window, GLFW_TRUE);
}

bool VantrelHost::HostWindow::IsVisible() const {
    return glfwGetWindowAttrib(HostOf(m_host).Window, GLFW_VISIBLE) == GLFW_TRUE;
}

std::pair<int32_t, int32_t> VantrelHost::HostWindow::Size() const {
    int width = 0, height = 0;
    glfwGetWindowSize(HostOf(m_host).Window, &width, &height);
    return {width, height};
}

void VantrelHost::HostWindow::SetSize(int32_t width, int32_t height) const {
    glfwSetWindowSize(HostOf(m_host).Window, width, height);
}

bool VantrelHost::HostWindow::FrameProgramKept() const {
    return HostOf(m_host).Quad.ProgramKept;
}

std::vector<uint32_t> VantrelHost::HostWindow::ShownPixels() const {
    HostState& state = HostOf(m_host);
    int width = 0, height = 0;
    glfwGetFramebufferSize(state.Window, &width, &height);
    if (width <= 0 || height <= 0 || !state.GlReady || !state.Surface) return {};
    // The back buffer is undefined after a swap on most drivers: the frame the texture holds is shown
    // into it again, as the last swap showed it, and read from there.
    ShowTexture(state, width, height);
    std::vector<uint32_t> pixels(std::size_t(width) * std::size_t(height));
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glReadPixels(0, 0, width, height, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
    // GL counts rows from the bottom.
    for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(pixels.begin() + std::ptrdiff_t(top) * width, pixels.begin() + std::ptrdiff_t(top + 1) * width,
                         pixels.begin() + std::ptrdiff_t(bottom) * width);
    return pixels;
}

std::pair<int32_t, int32_t> VantrelHost::HostWindow::FramebufferSize() const {
    int width = 0, height = 0;
    glfwGetFramebufferSize(HostOf(m_host).Window, &width, &height);
    return {width, height};
}

void VantrelHost::HostWindow::InjectKey(int32_t glfwKey, bool pressed) const {
    Contained(HostOf(m_host), [&](HostState& state) { DeliverKey(state, glfwKey, pressed ? GLFW_PRESS : GLFW_RELEASE); });
}

void VantrelHost::HostWindow::InjectCharacter(char32_t character) const {
    Contained(HostOf(m_host), [&](HostState& state) { DeliverCharacter(state, character); });
}

void VantrelHost::HostWindow::InjectPointerMove(double x, double y) const {
    Contained(HostOf(m_host), [&](HostState& state) { DeliverPointerMove(state, x, y); });
}

void VantrelHost::HostWindow::InjectMouseButton(int32_t glfwButton, bool pressed) const {
    Contained(HostOf(m_host),
              [&](HostState& state) { DeliverMouseButton(state, glfwButton, pressed ? GLFW_PRESS : GLFW_RELEASE); });
}

// --- VantrelHost ------------------------------------------------------------------------------------

void VantrelHost::EnsureDispatcherOwnedByThisThread(const std::shared_ptr<UiScene>& scene) {
    if (!scene) throw vt::ArgumentNullException("scene");
    const auto& dispatcher = scene->Dispatcher();
    if (dispatcher && !dispatcher->IsOwnerThread())
        throw vt::InvalidOperationException(std::string(ForeignOwnerMessage));
}

VantrelHost::ScreenRect VantrelHost::FitToWorkArea(int32_t width, int32_t height, const ScreenRect& area,
                                                   const FrameExtents& frame) {
    width = std::max(1, width);
    height = std::max(1, height);
    if (area.Width <= 0 || area.Height <= 0) return {area.X, area.Y, width, height};
    const int32_t roomWidth = std::max(1, area.Width - frame.Left - frame.Right);
    const int32_t roomHeight = std::max(1, area.Height - frame.Top - frame.Bottom);
    const int32_t w = std::min(width, roomWidth);
    const int32_t h = std::min(height, roomHeight);
    return {area.X + frame.Left + (roomWidth - w) / 2, area.Y + frame.Top + (roomHeight - h) / 2, w, h};
}

VantrelHost::ScreenRect VantrelHost::FitToWorkArea(int32_t width, int32_t height, const ScreenRect& area) {
    return FitToWorkArea(width, height, area, FrameExtents{});
}

namespace {

// The work area of the primary screen (the screen less the desktop's panels); empty when the window
// system does not say.
VantrelHost::ScreenRect PrimaryWorkArea() {
    VantrelHost::ScreenRect area;
    if (GLFWmonitor* monitor = glfwGetPrimaryMonitor())
        glfwGetMonitorWorkarea(monitor, &area.X, &area.Y, &area.Width, &area.Height);
    return area;
}

// Keeps the window, frame and all, inside the work area: it is placed there and, where it is larger
// than the area leaves, made smaller. Once shown, the frame the window manager drew is counted too.
void KeepInsideWorkArea(GLFWwindow* window, const VantrelHostOptions& options) {
    VantrelHost::FrameExtents frame;
    glfwGetWindowFrameSize(window, &frame.Left, &frame.Top, &frame.Right, &frame.Bottom);
    int width = 0, height = 0;
    glfwGetWindowSize(window, &width, &height);
    const auto area = PrimaryWorkArea();
    if (area.Width <= 0 || area.Height <= 0) return;
    const auto placed = VantrelHost::FitToWorkArea(std::max(width, options.Width), std::max(height, options.Height),
                                                   area, frame);
    // A minimum larger than the screen would push the window past it again.
    if (options.MinimumSize)
        glfwSetWindowSizeLimits(window, std::min(options.MinimumSize->first, placed.Width),
                                std::min(options.MinimumSize->second, placed.Height), GLFW_DONT_CARE, GLFW_DONT_CARE);
    if (placed.Width != width || placed.Height != height) glfwSetWindowSize(window, placed.Width, placed.Height);
    glfwSetWindowPos(window, placed.X, placed.Y);
}

// Starts the window system and creates the hidden window with its GL context. The window system is
// left running on failure; the caller ends it.
GLFWwindow* OpenWindow(const VantrelHostOptions& options) {
    glfwSetErrorCallback(RememberGlfwError);
    // A display busy with other programs' connections may refuse one for a moment: the connection is
    // tried a few times, a little apart, before the window is given up.
    constexpr int Tries = 4;
    for (int tried = 1; glfwInit() != GLFW_TRUE; ++tried) {
        if (tried == Tries)
            throw vt::InvalidOperationException("The window system could not be started (" + LastGlfwError() +
                                                "); a graphical display is needed to open the window.");
        glfwTerminate();
        std::this_thread::sleep_for(std::chrono::milliseconds(50 * tried));
    }
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    glfwWindowHint(GLFW_STENCIL_BITS, 8);
    glfwWindowHint(GLFW_RED_BITS, 8);
    glfwWindowHint(GLFW_GREEN_BITS, 8);
    glfwWindowHint(GLFW_BLUE_BITS, 8);
    glfwWindowHint(GLFW_ALPHA_BITS, 8);
    // The window opens no larger than the screen's work area: a small screen gets a smaller window.
    const auto fitted = VantrelHost::FitToWorkArea(options.Width, options.Height, PrimaryWorkArea());
    GLFWwindow* window = glfwCreateWindow(fitted.Width, fitted.Height, options.Title.c_str(), nullptr, nullptr);
    if (window == nullptr)
        throw vt::InvalidOperationException("The window could not be created (" + LastGlfwError() +
                                            "); an OpenGL 3.3 core context is needed.");
    return window;
}

} // namespace

// A window being opened on a thread of its own. Nothing of the window system is touched by the thread
// that will run the window until the opening thread has ended.
struct VantrelHost::PreparedWindow::Opening {
    std::thread Thread;
    GLFWwindow* Window = nullptr;
    // Made in the window's context on the opening thread, which leaves the context current nowhere.
    std::optional<FrameQuad> Quad;
};

VantrelHost::PreparedWindow::PreparedWindow() = default;

VantrelHost::PreparedWindow::~PreparedWindow() {
    Settle();
    if (m_window == nullptr) return;
    glfwDestroyWindow(static_cast<GLFWwindow*>(m_window));
    glfwTerminate();
}

void VantrelHost::PreparedWindow::Settle() {
    if (!m_opening || !m_opening->Thread.joinable()) return;
    m_opening->Thread.join();
    m_window = m_opening->Window;
}

std::unique_ptr<VantrelHost::PreparedWindow>
VantrelHost::PrepareWindow(std::shared_ptr<const VantrelHostOptions> options) {
    std::unique_ptr<PreparedWindow> prepared(new PreparedWindow());
    try {
        prepared->m_window = OpenWindow(options ? *options : VantrelHostOptions{});
    } catch (...) {
        glfwTerminate();
        throw;
    }
    return prepared;
}

std::unique_ptr<VantrelHost::PreparedWindow>
VantrelHost::PrepareWindowAside(std::shared_ptr<const VantrelHostOptions> options) {
    std::unique_ptr<PreparedWindow> prepared(new PreparedWindow());
    // The window system takes its character type locale from the environment when it finds "C"; that is
    // done here first, so the locale does not change under the work this thread does meanwhile.
    if (const char* current = std::setlocale(LC_CTYPE, nullptr);
        current != nullptr && std::strcmp(current, "C") == 0)
        std::setlocale(LC_CTYPE, "");
    auto opening = std::make_unique<PreparedWindow::Opening>();
    PreparedWindow::Opening* target = opening.get();
    auto copied = std::make_shared<const VantrelHostOptions>(options ? *options : VantrelHostOptions{});
    try {
        opening->Thread = std::thread([target, copied] {
#ifdef VANTREL_HOST_LEAK_CHECKED
            // What the GL driver and the X client library set up for the window they keep until they are
            // unloaded, after the leak checker can name them: none of it is this program's to free.
            __lsan::ScopedDisabler driverAllocations;
#endif
            try {
                target->Window = OpenWindow(*copied);
            } catch (...) {
                // Run opens it again on its own thread and says why it cannot.
                glfwTerminate();
                return;
            }
            glfwMakeContextCurrent(target->Window);
            try {
                target->Quad = MakeFrameQuad(copied->FrameProgramCacheFile);
            } catch (...) {
                // Run makes it again and reports the failure there.
            }
            glfwMakeContextCurrent(nullptr);
        });
    } catch (const std::system_error&) {
        // No thread to spare: Run opens the window itself.
        return prepared;
    }
    prepared->m_opening = std::move(opening);
    return prepared;
}

void VantrelHost::Run(std::shared_ptr<UiScene> scene, std::shared_ptr<const VantrelHostOptions> options,
                      std::unique_ptr<PreparedWindow> window) {
    EnsureDispatcherOwnedByThisThread(scene);
    // A frame never waits on the network: requests started on the frame thread go to the network's
    // own thread while the window runs.
    struct NetworkOffTheFrame {
        bool Before = vt::http::PerformsRequestsOnThisThread();
        NetworkOffTheFrame() { vt::http::SetPerformsRequestsOnThisThread(false); }
        ~NetworkOffTheFrame() { vt::http::SetPerformsRequestsOnThisThread(Before); }
    } networkOffTheFrame;
    HostState state;
    state.Scene = std::move(scene);
    state.Options = options ? *options : VantrelHostOptions{};

    GlfwSession session;
    state.Guard = std::make_unique<FrameGuard>(state.Options.OnRenderFault);
    state.Input = std::make_unique<InputGuard>(state.Options.OnInputFault);
    if (window && window->m_opening && window->m_opening->Thread.joinable()) {
        try {
            DrawAhead(state);
        } catch (...) {
            // The first frame is drawn again once the window is there, and fails where it shows.
            state.Surface.reset();
            state.DrawnAhead = false;
        }
    }
    if (window) window->Settle();
    if (window && window->m_window != nullptr) {
        state.Window = static_cast<GLFWwindow*>(std::exchange(window->m_window, nullptr));
        if (window->m_opening && window->m_opening->Quad) {
            state.Quad = *window->m_opening->Quad;
            state.GlReady = true;
        }
    } else {
        state.Window = OpenWindow(state.Options);
    }
    session.Window = state.Window;
    glfwSetWindowUserPointer(state.Window, &state);
    glfwMakeContextCurrent(state.Window);
    glfwSwapInterval(1);

    session.State = &state;
    Load(state);
    glfwSetKeyCallback(state.Window, OnKey);
    glfwSetCharCallback(state.Window, OnCharacter);
    glfwSetCursorPosCallback(state.Window, OnCursorPosition);
    glfwSetMouseButtonCallback(state.Window, OnMouseButton);
    glfwSetScrollCallback(state.Window, OnScroll);
    if (state.Options.MinimumSize) glfwSetWindowSizeCallback(state.Window, OnWindowSize);
    glfwSetFramebufferSizeCallback(state.Window, OnFramebufferSize);
    glfwSetWindowRefreshCallback(state.Window, OnWindowRefresh);
    glfwSetWindowFocusCallback(state.Window, OnWindowFocus);
    // The scene's dispatcher (a reference: the scene may be given another one, as the app is when it is
    // composed after the start screen) wakes the window system when work is posted to it from another
    // thread. The wake-up follows the scene to whichever dispatcher it holds, and is taken off each one
    // the scene lets go of and off the last when the window is gone.
    const auto& dispatcher = state.Scene->Dispatcher();
    struct WakeUpWiring {
        std::shared_ptr<FrameDispatcher> Wired;
        void Follow(const std::shared_ptr<FrameDispatcher>& current) {
            if (current == Wired) return;
            if (Wired) Wired->SetWakeUp(nullptr);
            Wired = current;
            if (Wired) Wired->SetWakeUp(glfwPostEmptyEvent);
        }
        ~WakeUpWiring() { Follow(nullptr); }
    } wakeUp;
    wakeUp.Follow(dispatcher);
    if (state.Options.OnLoad) state.Options.OnLoad(HostWindow(&state));

    FrameClock clock(glfwGetTime());
    FrameMark frameMark;
    while (!glfwWindowShouldClose(state.Window)) {
        wakeUp.Follow(dispatcher);
        const bool queued = dispatcher && dispatcher->PendingCount() > 0;
        WaitForWork(state, clock,
                    clock.Earliest(state.FrameWanted || !state.Shown || queued, state.FrameDue));
        if (state.InputFault) std::rethrow_exception(std::exchange(state.InputFault, nullptr));
        const double now = glfwGetTime();
        const bool pending = dispatcher && dispatcher->PendingCount() > 0;
        const bool due = state.FrameDue && now >= *state.FrameDue;
        if (!(state.FrameWanted || pending || due || !state.Shown) || now < clock.NextAllowed()) continue;
        const double dt = clock.Advance(now, due);
        state.FrameWanted = false;
        Update(state, dt);
        Render(state, dt);
        glfwSwapBuffers(state.Window);
        frameMark.Swapped(dispatcher.get());
        const auto request = state.Scene->TakeFrameRequest();
        state.FrameDue = request ? std::optional<double>(now + *request) : std::nullopt;
    }
}

Key VantrelHost::MapKey(int32_t glfwKey) {
    if (glfwKey >= GLFW_KEY_A && glfwKey <= GLFW_KEY_Z)
        return static_cast<Key>(int32_t(Key::A) + (glfwKey - GLFW_KEY_A));
    if (glfwKey >= GLFW_KEY_0 && glfwKey <= GLFW_KEY_9)
        return static_cast<Key>(int32_t(Key::Digit0) + (glfwKey - GLFW_KEY_0));
    if (glfwKey >= GLFW_KEY_F1 && glfwKey <= GLFW_KEY_F12)
        return static_cast<Key>(int32_t(Key::F1) + (glfwKey - GLFW_KEY_F1));
    switch (glfwKey) {
    case GLFW_KEY_SPACE:
        return Key::Space;
    case GLFW_KEY_APOSTROPHE:
        return Key::Apostrophe;
    case GLFW_KEY_COMMA:
        return Key::Comma;
    case GLFW_KEY_MINUS:
        return Key::Minus;
    case GLFW_KEY_PERIOD:
        return Key::Period;
    case GLFW_KEY_SLASH:
        return Key::Slash;
    case GLFW_KEY_SEMICOLON:
        return Key::Semicolon;
    case GLFW_KEY_EQUAL:
        return Key::Equal;
    case GLFW_KEY_LEFT_BRACKET:
        return Key::BracketLeft;
    case GLFW_KEY_BACKSLASH:
        return Key::Backslash;
    case GLFW_KEY_RIGHT_BRACKET:
        return Key::BracketRight;
    case GLFW_KEY_GRAVE_ACCENT:
        return Key::Grave;
    case GLFW_KEY_ESCAPE:
        return Key::Escape;
    case GLFW_KEY_ENTER:
    case GLFW_KEY_KP_ENTER:
        return Key::Enter;
    case GLFW_KEY_TAB:
        return Key::Tab;
    case GLFW_KEY_BACKSPACE:
        return Key::Backspace;
    case GLFW_KEY_DELETE:
        return Key::Delete;
    case GLFW_KEY_RIGHT:
        return Key::Right;
    case GLFW_KEY_LEFT:
        return Key::Left;
    case GLFW_KEY_DOWN:
        return Key::Down;
    case GLFW_KEY_UP:
        return Key::Up;
    case GLFW_KEY_HOME:
        return Key::Home;
    case GLFW_KEY_END:
        return Key::End;
    default:
        return Key::Unknown;
    }
}

int32_t VantrelHost::MapButton(int32_t glfwButton) {
    if (glfwButton == GLFW_MOUSE_BUTTON_RIGHT) return 1;
    if (glfwButton == GLFW_MOUSE_BUTTON_MIDDLE) return 2;
    return 0;
}

} // namespace Vantrel
