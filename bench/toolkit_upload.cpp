// The window's texture upload: a frame of 1280 × 820 logical pixels at 1x and 2x sent to a GL texture
// in a hidden window (software GL under Xvfb on the measuring machine), whole when every row changed,
// a few rows for a caret's blink, and nothing when the frame is as it was. Each timed upload ends with
// glFinish, so the driver's copy is inside the time. Skipped without a display.

#include "FrameTimes.h"

#include "Toolkit/Host/TextureUpload.h"

#include "Gfx/Canvas.h"
#include "Gfx/Paint.h"
#include "Gfx/Surface.h"

#include <epoxy/gl.h>
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int LogicalWidth = 1280;
constexpr int LogicalHeight = 820;

// A hidden window whose GL context stays current on the benchmark thread, with one texture bound.
class GlTexture {
public:
    GlTexture(int width, int height) {
        // The window system starts once for the whole program: starting it again for each benchmark
        // sometimes fails under a virtual display.
        static const bool started = glfwInit() == GLFW_TRUE;
        if (!started) return;
        glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
        glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
        m_window = glfwCreateWindow(64, 64, "upload", nullptr, nullptr);
        if (!m_window) return;
        glfwMakeContextCurrent(m_window);
        glGenTextures(1, &m_texture);
        glBindTexture(GL_TEXTURE_2D, m_texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    }
    ~GlTexture() {
        if (m_window) {
            glDeleteTextures(1, &m_texture);
            glfwDestroyWindow(m_window);
        }
    }
    bool Ready() const { return m_window != nullptr; }

private:
    GLFWwindow* m_window = nullptr;
    GLuint m_texture = 0;
};

std::unique_ptr<Vantrel::Gfx::Surface> Frame(int scale, uint32_t colour) {
    auto surface = Vantrel::Gfx::Surface::MakeRaster(LogicalWidth * scale, LogicalHeight * scale, float(scale));
    surface->GetCanvas().Clear(colour);
    return surface;
}

// changedRows: how many rows (in logical pixels) differ between consecutive frames; 0 for none.
void TextureUpload(benchmark::State& state, int changedRows) {
    const int scale = int(state.range(0));
    GlTexture texture(LogicalWidth * scale, LogicalHeight * scale);
    if (!texture.Ready()) {
        state.SkipWithError("No GL context could be made here (is a display set?).");
        return;
    }
    auto a = Frame(scale, 0xFFF4F5F7u);
    auto b = Frame(scale, changedRows >= LogicalHeight ? 0xFFFFFFFFu : 0xFFF4F5F7u);
    if (changedRows > 0 && changedRows < LogicalHeight)
        b->GetCanvas().DrawRect(Vantrel::Gfx::Rect::FromXYWH(0, 300, LogicalWidth, float(changedRows)),
                                Vantrel::Gfx::Paint(0xFF1F2937u));
    Vantrel::TextureUpload upload;
    upload.Upload(*a);
    glFinish();
    bool even = false;
    int64_t rows = 0;
    bench::MeasureFrames(state, [&] {
        even = !even;
        rows += upload.Upload(even ? *b : *a);
        glFinish();
    });
    state.counters["rows_per_upload"] = double(rows) / double(state.iterations());
}

void TextureUploadWholeFrame(benchmark::State& state) {
    TextureUpload(state, LogicalHeight);
}
BENCHMARK(TextureUploadWholeFrame)->Arg(1)->Arg(2)->ArgName("scale")->Unit(benchmark::kMillisecond)->UseRealTime();

void TextureUploadCaretBlink(benchmark::State& state) {
    TextureUpload(state, 20);
}
BENCHMARK(TextureUploadCaretBlink)->Arg(1)->Arg(2)->ArgName("scale")->Unit(benchmark::kMillisecond)->UseRealTime();

void TextureUploadUnchanged(benchmark::State& state) {
    TextureUpload(state, 0);
}
BENCHMARK(TextureUploadUnchanged)->Arg(1)->Arg(2)->ArgName("scale")->Unit(benchmark::kMillisecond)->UseRealTime();

// The driver's own part of a whole frame: one glTexSubImage2D of every row, without the comparison
// against what the texture holds. The floor for TextureUploadWholeFrame.
void TextureUploadDriverOnly(benchmark::State& state) {
    const int scale = int(state.range(0));
    GlTexture texture(LogicalWidth * scale, LogicalHeight * scale);
    if (!texture.Ready()) {
        state.SkipWithError("No GL context could be made here (is a display set?).");
        return;
    }
    auto a = Frame(scale, 0xFFF4F5F7u);
    auto b = Frame(scale, 0xFFFFFFFFu);
    bool even = false;
    bench::MeasureFrames(state, [&] {
        even = !even;
        auto& surface = even ? *b : *a;
        glPixelStorei(GL_UNPACK_ROW_LENGTH, GLint(surface.RowBytes() / 4));
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, surface.Width(), surface.Height(), GL_BGRA, GL_UNSIGNED_BYTE,
                        surface.Pixels().data());
        glFinish();
    });
}
BENCHMARK(TextureUploadDriverOnly)->Arg(1)->Arg(2)->ArgName("scale")->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
