// Caret input in a long single-line text box, as the window host delivers it: a click (press and
// release) at changing places of the text column, and single Left, Right, Home and End presses. The
// text mixes words with accented letters, combining marks and emoji, so cluster boundaries matter.
// Each reports its mean and 95th-percentile time per input; no frame is drawn between inputs.

#include "FrameTimes.h"

#include "Toolkit/Controls/TextBox.h"
#include "Toolkit/Core/Theme.h"
#include "Toolkit/Core/UiScene.h"

#include "Gfx/Canvas.h"
#include "Gfx/Surface.h"

#include <benchmark/benchmark.h>

#include "vt/encoding.h"

#include <memory>
#include <string>

using namespace Vantrel;

namespace {

std::string Value(int64_t units) {
    // Each piece is 60 UTF-16 units: ASCII words, "é" precomposed, "e" with a combining acute, and
    // one emoji (a surrogate pair).
    const std::string piece = "container MSCU 1234567 booked caf\u00e9 cafe\u0301 at gate 7 \U0001F69A ok; ";
    std::string text;
    while (int64_t(text.size()) < units * 2)
        text += piece;
    auto box = vt::encoding::Utf8ToUtf16(text);
    box.resize(static_cast<size_t>(units));
    // Never end on half an emoji.
    if (!box.empty() && box.back() >= 0xD800 && box.back() <= 0xDBFF) box.back() = u'x';
    return vt::encoding::Utf16ToUtf8(box);
}

struct Field {
    std::unique_ptr<Gfx::Surface> Surface = Gfx::Surface::MakeRaster(920, 48);
    std::shared_ptr<UiScene> Scene = std::make_shared<UiScene>();
    std::shared_ptr<TextBox> Box = std::make_shared<TextBox>();

    explicit Field(int64_t units) {
        Box->SetText(Value(units));
        Box->SetBounds(Gfx::Rect::FromXYWH(10, 10, 900, 28));
        Scene->SetRoot(Box);
        Scene->SetFocus(Box);
        Frame();
    }
    void Frame() {
        auto& canvas = Surface->GetCanvas();
        canvas.Clear(ThemeData::Default()->Colors.AppBackground);
        Scene->Render(canvas, 1.0f / 60);
    }
    void Press(Key key, KeyModifiers modifiers = KeyModifiers::None) {
        Scene->KeyDown({key, modifiers});
        Scene->KeyUp(key);
    }
};

void BM_TextBoxClick(benchmark::State& state) {
    Field field(state.range(0));
    int clicks = 0;
    bench::MeasureFrames(state, [&] {
        const float x = 25 + float(++clicks % 87) * 10;
        field.Scene->PointerDown({x, 24, 0});
        field.Scene->PointerUp({x, 24, 0});
        benchmark::DoNotOptimize(field.Box->CaretIndex());
    });
}

// A typed character then a click: the click measures the changed text once before it searches.
void BM_TextBoxTypeThenClick(benchmark::State& state) {
    Field field(state.range(0));
    int clicks = 0;
    bench::MeasureFrames(state, [&] {
        field.Box->OnTextInput(u'x');
        const float x = 25 + float(++clicks % 87) * 10;
        field.Scene->PointerDown({x, 24, 0});
        field.Scene->PointerUp({x, 24, 0});
        benchmark::DoNotOptimize(field.Box->CaretIndex());
    });
}

// Walks the caret through the text one key at a time, from the end leftwards or from the start
// rightwards.
void Walk(benchmark::State& state, Key key) {
    Field field(state.range(0));
    field.Press(key == Key::Left ? Key::End : Key::Home);
    const int32_t length = static_cast<int32_t>(state.range(0));
    bench::MeasureFrames(state, [&] {
        if (key == Key::Left && field.Box->CaretIndex() == 0) field.Press(Key::End);
        if (key == Key::Right && field.Box->CaretIndex() == length) field.Press(Key::Home);
        field.Press(key);
        benchmark::DoNotOptimize(field.Box->CaretIndex());
    });
}

void BM_TextBoxLeft(benchmark::State& state) {
    Walk(state, Key::Left);
}
void BM_TextBoxRight(benchmark::State& state) {
    Walk(state, Key::Right);
}
// Home and End alternate, so each press moves the caret across the whole text.
void BM_TextBoxHomeEnd(benchmark::State& state) {
    Field field(state.range(0));
    bool home = false;
    bench::MeasureFrames(state, [&] {
        home = !home;
        field.Press(home ? Key::Home : Key::End);
        benchmark::DoNotOptimize(field.Box->CaretIndex());
    });
}

BENCHMARK(BM_TextBoxClick)->Arg(4000)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(1);
BENCHMARK(BM_TextBoxTypeThenClick)->Arg(4000)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(1);
BENCHMARK(BM_TextBoxLeft)->Arg(4000)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(1);
BENCHMARK(BM_TextBoxRight)->Arg(4000)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(1);
BENCHMARK(BM_TextBoxHomeEnd)->Arg(4000)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(1);

} // namespace
