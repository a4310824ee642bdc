#pragma once

// A scene holding one text input as its root over a small raster surface, a clipboard the tests can
// read, and shorthands for keys, typing and clicks. Time only moves when a test renders a frame.

#include "Toolkit/Core/GlyphFallback.h"
#include "Toolkit/Core/IClipboard.h"
#include "Toolkit/Controls/TextBox.h"
#include "Toolkit/Core/Theme.h"
#include "Toolkit/Core/UiScene.h"

#include "Gfx/Canvas.h"
#include "Gfx/Surface.h"

#include "vt/encoding.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Vantrel::Testing {

class FakeClipboard : public IClipboard {
public:
    std::string Content;
    int Writes = 0;
    std::string Text() override { return Content; }
    void SetText(std::string value) override {
        Content = std::move(value);
        ++Writes;
    }
};

// One step of an editing script: a key press, or typed text when Typed is set.
struct Step {
    Key Pressed = Key::Unknown;
    KeyModifiers Modifiers = KeyModifiers::None;
    std::string Typed;
};
inline Step K(Key key, KeyModifiers modifiers = KeyModifiers::None) {
    return {key, modifiers, {}};
}
inline Step T(std::string typed) {
    return {Key::Unknown, KeyModifiers::None, std::move(typed)};
}

template <class Box> class TextInputFixture : public ::testing::Test {
protected:
    static constexpr Gfx::Rect BoxBounds{10, 10, 210, 38};

    void SetUp() override {
        box = std::make_shared<Box>();
        box->SetBounds(BoxBounds);
        box->TextChanged.Add([this](const std::string& text) { changes.push_back(text); });
        box->Submitted.Add([this](const std::string& text) { submitted.push_back(text); });
        scene->SetRoot(box);
        scene->SetClipboard(clipboard);
        Frame();
    }

    void Frame(float dt = 0) { scene->Render(surface->GetCanvas(), dt); }
    void Focus() { scene->SetFocus(box); }
    void Press(Key key, KeyModifiers modifiers = KeyModifiers::None) {
        scene->KeyDown({key, modifiers});
        scene->KeyUp(key);
    }
    void Ctrl(Key key) { Press(key, KeyModifiers::Control); }
    // Sends UTF-8 text as the window host does: one UTF-16 code unit at a time.
    void Type(std::string_view utf8) {
        for (char16_t unit : vt::encoding::Utf8ToUtf16(utf8))
            box->OnTextInput(unit);
    }
    void Click(float x, float y = 24) {
        scene->PointerDown({x, y, 0});
        scene->PointerUp({x, y, 0});
    }
    // The scene x of a caret after the given start of the text (no scroll).
    float XAfter(std::string_view utf8Prefix) const {
        auto font = ThemeData::Default()->Typography.Font(box->FontSize());
        return BoxBounds.Left + box->PaddingLeft() + GlyphFallback::Measure(utf8Prefix, font);
    }

    std::shared_ptr<UiScene> scene = std::make_shared<UiScene>();
    std::shared_ptr<FakeClipboard> clipboard = std::make_shared<FakeClipboard>();
    std::unique_ptr<Gfx::Surface> surface = Gfx::Surface::MakeRaster(240, 48);
    std::shared_ptr<Box> box;
    std::vector<std::string> changes;
    std::vector<std::string> submitted;
};

// One row of a golden sheet: a box in a scene of its own (so every row can have its own focus and
// hover), prepared after a first frame has attached it.
struct GoldenRow {
    std::shared_ptr<TextBox> Box;
    std::function<void(UiScene&, TextBox&)> Prepare;
};

// Renders the rows at 1x, each 220 × 40 with the box at (10, 6, 210, 34), stacked top to bottom.
inline std::unique_ptr<Gfx::Surface> RenderGoldenSheet(const std::vector<GoldenRow>& rows) {
    constexpr int width = 220, height = 40;
    auto sheet = Gfx::Surface::MakeRaster(width, height * static_cast<int>(rows.size()));
    for (size_t i = 0; i < rows.size(); ++i) {
        auto scene = std::make_shared<UiScene>();
        auto frame = Gfx::Surface::MakeRaster(width, height);
        rows[i].Box->SetBounds({10, 6, 210, 34});
        scene->SetRoot(rows[i].Box);
        scene->Render(frame->GetCanvas(), 0);
        if (rows[i].Prepare) rows[i].Prepare(*scene, *rows[i].Box);
        scene->Render(frame->GetCanvas(), 0);
        sheet->GetCanvas().DrawImage(*frame->Snapshot(), 0, float(height) * float(i));
    }
    return sheet;
}

} // namespace Vantrel::Testing
