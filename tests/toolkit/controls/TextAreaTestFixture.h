#pragma once

// A scene holding one text area as its root over a raster surface at 1x, with a clipboard the tests
// can read and shorthands for keys, typing and the pointer. Time moves only when a test renders.

#include "TextBoxTestSupport.h"

#include "Toolkit/Controls/TextArea.h"
#include "Toolkit/Core/Theme.h"
#include "Toolkit/Core/UiScene.h"

#include "Gfx/Canvas.h"
#include "Gfx/Surface.h"

#include "vt/encoding.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Vantrel::Testing {

class TextAreaFixture : public ::testing::Test {
protected:
    static constexpr Gfx::Rect AreaBounds{10, 10, 310, 210};

    void SetUp() override {
        area->SetBounds(AreaBounds);
        area->TextChanged.Add([this](const std::string& text) { changes.push_back(text); });
        scene->SetRoot(area);
        scene->SetClipboard(clipboard);
        Frame();
    }

    void Frame(float dt = 0) { scene->Render(surface->GetCanvas(), dt); }
    void Focus() { scene->SetFocus(area); }
    void Press(Key key, KeyModifiers modifiers = KeyModifiers::None) {
        scene->KeyDown({key, modifiers});
        scene->KeyUp(key);
    }
    void Type(std::string_view utf8) {
        for (char16_t unit : vt::encoding::Utf8ToUtf16(utf8))
            area->OnTextInput(unit);
    }
    // Gives the area a size whose text column is exactly `width` wide.
    void SetColumnWidth(float width) {
        area->SetBounds({AreaBounds.Left, AreaBounds.Top, AreaBounds.Left + 2 * TextArea::Padding + width,
                         AreaBounds.Bottom});
        Frame();
    }
    // The editor's font; with Monospace the theme's fixed-pitch face, as none of the editor's
    // preferred families is among the test fonts.
    Gfx::Font Font() const {
        const auto& typography = ThemeData::Default()->Typography;
        if (!area->Monospace()) return typography.Font(area->FontSize());
        return typography.Configure(Gfx::Font(typography.Mono, area->FontSize()));
    }
    float Width(std::string_view utf8) const { return Font().MeasureText(vt::encoding::Utf8ToUtf16(utf8)); }
    float RowHeight() const { return Font().LineSpacing(); }
    // The scene point over the given row (0-based) at x units of text from the column start.
    Gfx::Point PointAt(int row, float x) const {
        return {AreaBounds.Left + TextArea::Padding + x,
                AreaBounds.Top + TextArea::Padding + RowHeight() * (float(row) + 0.5f)};
    }

    std::shared_ptr<UiScene> scene = std::make_shared<UiScene>();
    std::shared_ptr<FakeClipboard> clipboard = std::make_shared<FakeClipboard>();
    std::unique_ptr<Gfx::Surface> surface = Gfx::Surface::MakeRaster(320, 220);
    std::shared_ptr<TextArea> area = std::make_shared<TextArea>();
    std::vector<std::string> changes;
};

} // namespace Vantrel::Testing
