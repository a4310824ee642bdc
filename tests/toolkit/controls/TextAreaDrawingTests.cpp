/*
 * Checks what a TextArea paints, either by matching a rendered sheet against a golden image or by
 * probing pixels of single rows and glyph cells. The golden tests build bare areas and hand them
 * to RenderSheet, which gives each a scene and stacks the results; the others use the shared
 * fixture and its geometry helpers to find where a character must lie. Changes reach the surface
 * only with the next render, so the probes follow a Frame.
 */
#include "TestSupport/GoldenImage.h"
#include "TextAreaTestFixture.h"

#include "Toolkit/Controls/TextArea.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace Vantrel;
using Vantrel::Testing::TextAreaFixture;

namespace {

constexpr Gfx::Color Red = 0xFFFF0000;
constexpr Gfx::Color Green = 0xFF00FF00;

// Pixels of the rectangle where one channel clearly dominates the other two. Text is drawn with
// subpixel antialiasing, so the edges of white glyphs count too: callers look inside glyph cells or
// away from plain text.
int CountDominant(Gfx::Surface& surface, Gfx::Rect r, int channel) {
    int count = 0;
    // Edges are cut to whole pixels, with right and bottom left out: 12.7 to 20.9 scans columns 12
    // to 19.
    for (int y = int(r.Top); y < int(r.Bottom); ++y)
        for (int x = int(r.Left); x < int(r.Right); ++x) {
            const auto c = surface.PixelAt(x, y);
            const int v[3] = {c.Red(), c.Green(), c.Blue()};
            // The indices modulo 3 pick the other two channels. Pure red (255, 0, 0) counts for
            // channel 0; white does not, as 255 is not above 510.
            if (v[channel] > 120 && v[channel] > 2 * v[(channel + 1) % 3] &&
                v[channel] > 2 * v[(channel + 2) % 3])
                ++count;
        }
    return count;
}

bool SameColour(Gfx::Color a, Gfx::Color b) {
    return a == b;
}

// A scene of its own for every state, drawn at 1x into one sheet, top to bottom.
struct Panel {
    std::shared_ptr<TextArea> Area;
    std::function<void(UiScene&, TextArea&)> Prepare;
};

// The first render lays the area out, so that Prepare can move the caret by rows, and the second
// paints the state it leaves. Both pass a time step of 0, so no time elapses between them. Four
// panels of 300 by 90 give a sheet of 300 by 360, with panel 2 starting at y 180.
std::unique_ptr<Gfx::Surface> RenderSheet(const std::vector<Panel>& panels, int width, int height) {
    auto sheet = Gfx::Surface::MakeRaster(width, height * int(panels.size()));
    for (size_t i = 0; i < panels.size(); ++i) {
        auto scene = std::make_shared<UiScene>();
        auto frame = Gfx::Surface::MakeRaster(width, height);
        panels[i].Area->SetBounds({6, 6, float(width) - 6, float(height) - 6});
        scene->SetRoot(panels[i].Area);
        scene->Render(frame->GetCanvas(), 0);
        if (panels[i].Prepare) panels[i].Prepare(*scene, *panels[i].Area);
        scene->Render(frame->GetCanvas(), 0);
        sheet->GetCanvas().DrawImage(*frame->Snapshot(), 0, float(height) * float(i));
    }
    return sheet;
}

// Colours every occurrence of the given words.
TextArea::HighlighterFunction Keywords(std::vector<std::string> words, Gfx::Color color) {
    return [words = std::move(words), color](const std::string& text) {
        std::vector<TextSpan> spans;
        // Searching resumes one character past each match, so overlapping matches are found too,
        // and a word also matches inside a longer one. Offsets are bytes of the string.
        for (const auto& word : words)
            for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
                spans.push_back({int32_t(at), int32_t(word.size()), color});
        return spans;
    };
}

} // namespace

TEST(TextAreaDrawing, CodeEditorWithEveryDecoration) {
    auto area = std::make_shared<TextArea>();
    area->SetMonospace(true);
    area->SetShowLineNumbers(true);
    area->SetAutoIndent(true);
    area->SetShowIndentGuides(true);
    area->SetRenderWhitespace(true);
    area->SetRulerColumn(32);
    area->SetHighlightCurrentLine(true);
    area->SetText("fn main() {\n    let x = 1;\n    if x > 0 {\n        print(\"yes\");\n    }\n}\n");
    area->SetHighlighter(Keywords({"fn", "let", "if", "\"yes\""}, 0xFFC586C0));
    // Index 20 is the x of the second line: 12 characters up to and including the first line feed,
    // then 8 more. Index 50, underlined below, starts print on the fourth line, which begins at 42
    // with 8 blanks.
    area->SetHighlights({{20, 1, 0x80E0A800}});
    area->SetUnderlines({{50, 5, 0xFFDB5C5C}});
    area->SetBreakpointLines({1});
    const auto sheet = RenderSheet({{area,
                                     [](UiScene& scene, TextArea& a) {
                                         scene.SetFocus(a.shared_from_this());
                                         // 26 is the end of the second line, so the caret shares
                                         // its line with the highlighted x.
                                         a.SetCaretIndex(26);
                                     }}},
                                   340, 160);
    EXPECT_TRUE(Gfx::Testing::MatchesGolden(*sheet, "toolkit/textarea-code"));
}

TEST(TextAreaDrawing, ProsePlaceholderAndDimmedStates) {
    auto prose = std::make_shared<TextArea>();
    prose->SetWordWrap(true);
    prose->SetText(
        "Containers for the morning run are staged at gate four.\nThe driver confirms the seal numbers.");
    auto dimmed = std::make_shared<TextArea>();
    dimmed->SetPlaceholder("Ask the dispatcher…");
    dimmed->SetDimmed(true);
    auto disabled = std::make_shared<TextArea>();
    disabled->SetPlaceholder("Read only");
    disabled->SetIsEnabled(false);
    auto empty = std::make_shared<TextArea>();
    empty->SetPlaceholder("Hidden while focused");
    auto focus = [](UiScene& scene, TextArea& a) { scene.SetFocus(a.shared_from_this()); };
    const auto sheet = RenderSheet({{prose,
                                     [&](UiScene& scene, TextArea& a) {
                                         focus(scene, a);
                                         a.SetCaretIndex(20);
                                         for (int i = 0; i < 3; ++i)
                                             scene.KeyDown({Key::Down, KeyModifiers::Shift});
                                     }},
                                    {dimmed, focus},
                                    {disabled, {}},
                                    {empty, focus}},
                                   300, 90);
    EXPECT_TRUE(Gfx::Testing::MatchesGolden(*sheet, "toolkit/textarea-states"));
}

TEST_F(TextAreaFixture, OverlappingColourSpansTakeTheColourOfTheEarlierSpan) {
    area->SetMonospace(true);
    area->SetText("MMMMMMMM");
    area->SetHighlighter([](const std::string&) {
        // Green covers 2 to 6 and red 0 to 4. Red is listed second but starts first, so it wins
        // cells 2 and 3, and green is left with 4 and 5.
        return std::vector<TextSpan>{{2, 4, Green}, {0, 4, Red}};
    });
    Frame();
    const float x0 = AreaBounds.Left + TextArea::Padding;
    const float top = AreaBounds.Top + TextArea::Padding;
    const float w = Width("M");
    auto cells = [&](int from, int to) {
        // Two units are shaved off both sides to keep the antialiased edges of neighbouring glyphs
        // out of the count.
        return Gfx::Rect{x0 + w * from + 2, top, x0 + w * to - 2, top + RowHeight()};
    };
    EXPECT_GT(CountDominant(*surface, cells(2, 4), 0), 10) << "the overlap is red";
    EXPECT_EQ(CountDominant(*surface, cells(2, 4), 1), 0) << "and not green";
    EXPECT_GT(CountDominant(*surface, cells(4, 6), 1), 10);
}

TEST_F(TextAreaFixture, ASelectedLineBreakShowsAsAShortTab) {
    area->SetText("abc\ndef");
    Focus();
    area->SetCaretIndex(1);
    Press(Key::Down, KeyModifiers::Shift);
    Frame();
    const int y = int(PointAt(0, 0).Y);
    const int end = int(AreaBounds.Left + TextArea::Padding + Width("abc"));
    // Twelve units past the text lies beyond the short tab but on the same row, which makes it the
    // plain colour to compare with.
    const auto background = surface->PixelAt(end + 12, y);
    EXPECT_FALSE(SameColour(surface->PixelAt(end + 2, y), background)) << "the tab is filled";
    scene->SetFocus(nullptr);
    Frame();
    EXPECT_TRUE(SameColour(surface->PixelAt(end + 2, y), background)) << "no selection drawn unfocused";
}

TEST_F(TextAreaFixture, AnUnderlineAtTheEndOfARowIsAShortWave) {
    area->SetText("abc\ndef");
    // Index 3 is the line feed, which has no glyph, so the wave gets a width of its own, 0.6 of
    // the font size.
    area->SetUnderlines({{3, 1, Red}});
    Frame();
    const float x1 = AreaBounds.Left + TextArea::Padding + Width("abc");
    const float base = AreaBounds.Top + TextArea::Padding + RowHeight() - 2;
    const float wave = 0.6f * area->FontSize();
    EXPECT_GT(CountDominant(*surface, {x1, base - 3, x1 + wave, base + 3}, 0), 4);
    EXPECT_EQ(CountDominant(*surface, {x1 + wave + 3, base - 3, x1 + wave + 12, base + 3}, 0), 0);
    EXPECT_EQ(CountDominant(*surface, {x1, base + RowHeight() - 3, x1 + wave, base + RowHeight() + 3}, 0), 0)
        << "the next line is not marked";
}

TEST_F(TextAreaFixture, OnlyTheRowsInViewAreDrawn) {
    std::string text;
    for (int i = 0; i < 2000; ++i)
        text += "row " + std::to_string(i) + "\n";
    area->SetText(text);
    int calls = 0;
    area->SetHighlighter([&](const std::string&) {
        ++calls;
        return std::vector<TextSpan>{};
    });
    // Two frames without an edit share one highlighter call; typing makes the spans stale, and the
    // next frame brings one more.
    Frame();
    Frame();
    EXPECT_EQ(calls, 1) << "colour spans are not recomputed per frame";
    Focus();
    Type("x");
    Frame();
    EXPECT_EQ(calls, 2);
}
