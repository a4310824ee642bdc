/*
 * Checks how a code view turns tokenised lines into display rows, sizes itself from them and
 * paints them. Most tests build a view through one fixture helper, then read either its display
 * rows, which are available without drawing a frame, or its height, which is read after a frame
 * has run. Widths are given as a number of characters times the measured character advance, plus
 * 24 px that the text cannot use. The last test draws whole scenes and compares them with stored
 * images, one per theme.
 */
#include "TestSupport/PanelsTestScene.h"

#include "Toolkit/Views/CodeView.h"
#include "Toolkit/Controls/ScrollView.h"

#include "vt/encoding.h"

#include <string>

using namespace Vantrel;

namespace {

class CodeViewTest : public Testing::PanelsScene {
protected:
    // The height passed is 0 because the view works out its own from its rows; call Frame() before
    // reading it.
    std::shared_ptr<CodeView> MakeView(CodeLines lines, float width, bool wrap = false) {
        auto view = std::make_shared<CodeView>();
        view->SetLines(std::move(lines));
        view->SetWrap(wrap);
        return Add(view, Gfx::Rect::FromXYWH(0, 0, width, 0));
    }
    // The advance of one monospaced character at the view's size.
    float CharWidth() const { return ThemeData::Default()->Typography.MonoFont(12.5f).MeasureText("0"); }
    static std::string Joined(const CodeLine& row) {
        std::string out;
        for (const auto& span : row)
            out += span.Text;
        return out;
    }
};

TEST_F(CodeViewTest, EmptyLinesTakeOneRow) {
    auto view = MakeView({}, 200);
    Frame();
    // A row is 19 px and the view adds 20 px in all, so no lines give 39 px, the same as one line,
    // and three give 77 px.
    EXPECT_FLOAT_EQ(view->Bounds().Height(), 19 + 20);
    view->SetLines(CodeLexers::Tokenize("cs", "a\nb\nc"));
    Frame();
    EXPECT_FLOAT_EQ(view->Bounds().Height(), 3 * 19 + 20);
}

TEST_F(CodeViewTest, WrapOffOrTooNarrowKeepsTheLinesThemselves) {
    auto view = MakeView(CodeLexers::Tokenize("cs", "int a = 1;"), 300);
    // Comparing addresses, not contents, shows that an unwrapped view hands out its own lines and
    // builds no second list.
    EXPECT_EQ(&view->DisplayRowsForTest(), &view->Lines());
    view->SetWrap(true);
    // 24 px leaves no room for text, so wrapping is skipped although it is on.
    view->SetBounds(Gfx::Rect::FromXYWH(0, 0, 24, 0));
    EXPECT_EQ(&view->DisplayRowsForTest(), &view->Lines());
}

TEST_F(CodeViewTest, ALongSpanSplitsIntoPiecesOfItsKind) {
    const float cw = CharWidth();
    // 20 characters fit a row; a 50-character string fills two and a half rows.
    const std::string literal = "\"" + std::string(48, 'x') + "\"";
    // The extra 0.1 px keeps float rounding from losing the twentieth column.
    auto view =
        MakeView({{{CodeKind::Keyword, "var"}, {CodeKind::String, literal}, {CodeKind::Plain, ";"}}, {}},
                 20 * cw + 24 + 0.1f, true);
    const auto& rows = view->DisplayRowsForTest();
    ASSERT_EQ(rows.size(), 4u);
    // "var" takes 3 columns, so the first piece is 17 characters.
    EXPECT_EQ(rows[0], (CodeLine{{CodeKind::Keyword, "var"}, {CodeKind::String, literal.substr(0, 17)}}));
    EXPECT_EQ(rows[1], (CodeLine{{CodeKind::String, literal.substr(17, 20)}}));
    // 13 characters of the string are left, so the semicolon shares their row as a span of its own
    // kind.
    EXPECT_EQ(rows[2], (CodeLine{{CodeKind::String, literal.substr(37)}, {CodeKind::Plain, ";"}}));
    EXPECT_TRUE(rows[3].empty());
    // The empty second line is one empty row.
    Frame();
    EXPECT_FLOAT_EQ(view->Bounds().Height(), 4 * 19 + 20);
}

TEST_F(CodeViewTest, WrappingCutsBetweenCharactersOfNonAsciiText) {
    const float cw = CharWidth();
    const std::string text = "\xC3\xA4\xC3\xB6\xC3\xBC\xC3\xA4\xC3\xB6\xC3\xBC\xC3\xA4"; // 7 umlauts
    // Three columns hold three characters of two bytes each, so the rows take 3, 3 and 1. Counting
    // bytes instead would cut the second umlaut in half.
    auto view = MakeView({{{CodeKind::Identifier, text}}}, 3 * cw + 24 + 0.1f, true);
    const auto& rows = view->DisplayRowsForTest();
    ASSERT_EQ(rows.size(), 3u);
    std::string joined;
    for (const auto& row : rows) {
        ASSERT_EQ(row.size(), 1u);
        EXPECT_TRUE(vt::encoding::IsValidUtf8(row[0].Text));
        joined += row[0].Text;
    }
    EXPECT_EQ(joined, text);
    EXPECT_EQ(rows[0][0].Text, text.substr(0, 6));
}

TEST_F(CodeViewTest, ACharacterWiderThanTheRowStaysOnIt) {
    // 1 px is left for text: too little for a character, yet enough for wrapping to stay on. Each
    // row still takes one character, so the split always moves forward.
    auto view = MakeView({{{CodeKind::Plain, "ab"}}}, 25, true);
    const auto& rows = view->DisplayRowsForTest();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], (CodeLine{{CodeKind::Plain, "a"}}));
    EXPECT_EQ(rows[1], (CodeLine{{CodeKind::Plain, "b"}}));
}

TEST_F(CodeViewTest, RewrapsOnlyForHalfAPixelOrAScaleChange) {
    const float cw = CharWidth();
    auto view = MakeView({{{CodeKind::Plain, std::string(10, 'x')}}}, 10 * cw + 24 - 0.2f, true);
    EXPECT_EQ(view->DisplayRowsForTest().size(), 2u);
    // Wide enough now, but by less than half a pixel: the rows stay as they were.
    view->SetBounds(Gfx::Rect::FromXYWH(0, 0, 10 * cw + 24 + 0.2f, 0));
    EXPECT_EQ(view->DisplayRowsForTest().size(), 2u);
    // This is only 0.4 px wider than the previous bounds but 0.8 px wider than the width of the
    // last wrap, which is the one that counts.
    view->SetBounds(Gfx::Rect::FromXYWH(0, 0, 10 * cw + 24 + 0.6f, 0));
    EXPECT_EQ(view->DisplayRowsForTest().size(), 1u);
    // A larger type ramp wraps again at the same width.
    auto theme = ThemeData::Dark();
    // Ten characters now need about 15 of the old advances where 10 fit, so they split into 6 and
    // 4.
    theme->Typography.Scale = 1.5f;
    scene->SetTheme(theme);
    Frame();
    EXPECT_EQ(view->DisplayRowsForTest().size(), 2u);
}

TEST_F(CodeViewTest, PaletteFollowsTheTheme) {
    EXPECT_EQ(CodeView::ColorOf(CodeKind::Keyword, true), 0xFF0000FFu);
    EXPECT_EQ(CodeView::ColorOf(CodeKind::Keyword, false), 0xFF569CD6u);
    EXPECT_EQ(CodeView::ColorOf(CodeKind::Identifier, true), 0xFF001080u);
    EXPECT_EQ(CodeView::ColorOf(CodeKind::Comment, false), 0xFF6A9955u);
}

TEST_F(CodeViewTest, DrawsInAScrollViewBothThemes) {
    const char* source = "// Totals per container\n"
                         "public sealed class Totals : IReport {\n"
                         "    var size = new List<int>(); /* ok */\n"
                         "    string name = @\"Gr\xC3\xB6\xC3\x9F\xC3\xA9 \"\"A\"\"\"; // \xC3\xA9t\xC3\xA9\n"
                         "    Console.WriteLine(name, 42.5);\n"
                         "}";
    for (const bool light : {false, true}) {
        SCOPED_TRACE(light ? "light" : "dark");
        scene->SetTheme(light ? ThemeData::Light() : ThemeData::Dark());
        // Without this the dark pass's panels would also be drawn in the light image.
        root->Children().Clear();
        auto scroll = Add(std::make_shared<ScrollView>(), Gfx::Rect::FromXYWH(10, 10, 380, 100));
        // The colour is read from the scene's current theme, so SetTheme has to come first.
        scroll->SetBackground(scene->Theme().Colors.Surface);
        auto view = std::make_shared<CodeView>();
        view->SetLines(CodeLexers::Tokenize("cs", source));
        scroll->SetContent(view);
        auto wrapped = Add(std::make_shared<CodeView>(), Gfx::Rect::FromXYWH(10, 120, 200, 0));
        wrapped->SetWrap(true);
        wrapped->SetLines(CodeLexers::Tokenize("sh", "docker run --rm -e MODE=fast registry/app:1.2 # go"));
        Frame();
        // Six lines take 6 * 19 + 20 = 134 px in a 100 px high scroll view, so an offset of 30 is
        // within reach.
        scroll->SetScrollOffset(30);
        Frame();
        Frame();
        EXPECT_TRUE(Gfx::Testing::MatchesGolden(*surface,
                                                light ? "toolkit/codeview-light" : "toolkit/codeview-dark"));
    }
}

} // namespace
