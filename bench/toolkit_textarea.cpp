// The text area with a 10,000-line code document at 1x, as the window host drives it: typing one
// character at the end (the key, then update, layout and draw of the whole scene on a raster surface)
// and scrolling the document with the wheel. Each reports its mean and 95th-percentile frame time.
// Beside them, caret input alone (no frame drawn between inputs): a click at changing rows and
// columns, and single Left, Right, Home and End presses.

#include "FrameTimes.h"

#include "Toolkit/Controls/TextArea.h"
#include "Toolkit/Core/Theme.h"
#include "Toolkit/Core/UiScene.h"

#include "Gfx/Canvas.h"
#include "Gfx/Surface.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

using namespace Vantrel;

namespace {

std::string Document(int lines) {
    std::string text;
    for (int i = 0; i < lines; ++i) {
        text += (i % 4 == 0 ? "function step" : "    let value") + std::to_string(i) + " = compute(" +
                std::to_string(i * 7) + ", \"label\");";
        if (i % 5 == 0) text += " // a comment that is long enough to wrap in the editor's text column";
        if (i + 1 < lines) text += "\n";
    }
    return text;
}

struct Editor {
    std::unique_ptr<Gfx::Surface> Surface = Gfx::Surface::MakeRaster(900, 700);
    std::shared_ptr<UiScene> Scene = std::make_shared<UiScene>();
    std::shared_ptr<TextArea> Area = std::make_shared<TextArea>();

    explicit Editor(bool wrap, const std::string& text = Document(10000)) {
        Area->SetMonospace(true);
        Area->SetShowLineNumbers(true);
        Area->SetWordWrap(wrap);
        Area->SetShowIndentGuides(true);
        Area->SetRulerColumn(100);
        Area->SetHighlightCurrentLine(true);
        Area->SetText(text);
        Area->SetBounds(Gfx::Rect::FromXYWH(0, 0, 900, 700));
        Scene->SetRoot(Area);
        Scene->SetFocus(Area);
        Frame();
    }
    void Frame() {
        auto& canvas = Surface->GetCanvas();
        canvas.Clear(Scene->Theme().Colors.AppBackground);
        Scene->Render(canvas, 1.0f / 60);
    }
};

void TypeAtEnd(benchmark::State& state, bool wrap) {
    Editor editor(wrap);
    editor.Scene->KeyDown({Key::End, KeyModifiers::Control});
    editor.Frame();
    int typed = 0;
    bench::MeasureFrames(state, [&] {
        // A long run of typing would grow one line without end; a line feed now and then keeps the
        // document shaped like code.
        if (++typed % 60 == 0)
            editor.Scene->KeyDown({Key::Enter});
        else
            editor.Area->OnTextInput(u'x');
        editor.Frame();
        benchmark::DoNotOptimize(editor.Surface->Pixels().data());
    });
}

void Scroll(benchmark::State& state, bool wrap) {
    Editor editor(wrap);
    // Every draw keeps the caret's row in view (a wheel step that hides it is pulled back), so the
    // document is scrolled the way it is read: the caret walks down a row per frame, the view with
    // it once it reaches the bottom, and jumps back to the top at the end.
    const int32_t length = static_cast<int32_t>(editor.Area->TextUnits().size());
    bench::MeasureFrames(state, [&] {
        if (editor.Area->CaretIndex() >= length)
            editor.Scene->KeyDown({Key::Home, KeyModifiers::Control});
        else
            editor.Scene->KeyDown({Key::Down});
        editor.Frame();
        benchmark::DoNotOptimize(editor.Surface->Pixels().data());
    });
}

// One line of 100,000 units without wrapping (minified JSON, say): every row is the whole text.
std::string LongLine() {
    std::string text;
    while (text.size() < 100000)
        text += "{\"key\":\"caf\u00e9 \u00fcber\",\"n\":12345},";
    text.resize(100000);
    return text;
}

void Click(benchmark::State& state, const std::string& text) {
    Editor editor(false, text);
    int clicks = 0;
    bench::MeasureFrames(state, [&] {
        ++clicks;
        const Gfx::Point p{90 + float(clicks % 71) * 9, 20 + float(clicks % 37) * 17};
        editor.Scene->PointerDown({p.X, p.Y, 0});
        editor.Scene->PointerUp({p.X, p.Y, 0});
        benchmark::DoNotOptimize(editor.Area->CaretIndex());
    });
}

// Walks the caret one key at a time from the middle of the document.
void Walk(benchmark::State& state, Key key, const std::string& text = Document(10000)) {
    Editor editor(false, text);
    const int32_t length = static_cast<int32_t>(editor.Area->TextUnits().size());
    editor.Area->SetCaretIndex(length / 2);
    bool home = false;
    bench::MeasureFrames(state, [&] {
        Key pressed = key;
        if (key == Key::Home) pressed = (home = !home) ? Key::Home : Key::End;
        if (key == Key::Left && editor.Area->CaretIndex() == 0) editor.Area->SetCaretIndex(length);
        if (key == Key::Right && editor.Area->CaretIndex() == length) editor.Area->SetCaretIndex(0);
        editor.Scene->KeyDown({pressed});
        editor.Scene->KeyUp(pressed);
        benchmark::DoNotOptimize(editor.Area->CaretIndex());
    });
}

void BM_TextAreaClick(benchmark::State& state) {
    Click(state, Document(10000));
}
void BM_TextAreaLongLineClick(benchmark::State& state) {
    Click(state, LongLine());
}
void BM_TextAreaLongLineRight(benchmark::State& state) {
    Walk(state, Key::Right, LongLine());
}
void BM_TextAreaLeft(benchmark::State& state) {
    Walk(state, Key::Left);
}
void BM_TextAreaRight(benchmark::State& state) {
    Walk(state, Key::Right);
}
// Home and End alternate on the caret's line.
void BM_TextAreaHomeEnd(benchmark::State& state) {
    Walk(state, Key::Home);
}

void BM_TextAreaTypeAtEnd(benchmark::State& state) {
    TypeAtEnd(state, false);
}
void BM_TextAreaTypeAtEndWrapped(benchmark::State& state) {
    TypeAtEnd(state, true);
}
void BM_TextAreaScroll(benchmark::State& state) {
    Scroll(state, false);
}
void BM_TextAreaScrollWrapped(benchmark::State& state) {
    Scroll(state, true);
}
BENCHMARK(BM_TextAreaClick)->Unit(benchmark::kMillisecond)->MinTime(1);
BENCHMARK(BM_TextAreaLeft)->Unit(benchmark::kMillisecond)->MinTime(1);
BENCHMARK(BM_TextAreaRight)->Unit(benchmark::kMillisecond)->MinTime(1);
BENCHMARK(BM_TextAreaHomeEnd)->Unit(benchmark::kMillisecond)->MinTime(1);
BENCHMARK(BM_TextAreaLongLineClick)->Unit(benchmark::kMillisecond)->MinTime(1);
BENCHMARK(BM_TextAreaLongLineRight)->Unit(benchmark::kMillisecond)->MinTime(1);
BENCHMARK(BM_TextAreaTypeAtEnd)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_TextAreaTypeAtEndWrapped)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_TextAreaScroll)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_TextAreaScrollWrapped)->Unit(benchmark::kMillisecond)->MinTime(2);

} // namespace
