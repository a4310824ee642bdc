/*
 * Checks how page number and print date elements turn a format and an optional print context into
 * runs of text, and how those runs are drawn. Without a context a known token stays as a
 * placeholder run; with one it becomes a plain value. The first two tests look at Runs and
 * Resolved on bare elements, with no scene. The fixture tests draw elements over a white sheet and
 * measure the pixels that are not white.
 */
#include "TestSupport/PanelsTestScene.h"

#include "FakeTimeProvider.h"

#include "Toolkit/Core/GlyphFallback.h"
#include "Toolkit/Controls/PageNumber.h"
#include "Toolkit/Controls/PrintDate.h"

#include <cmath>

using namespace Vantrel;

namespace {

using Runs = std::vector<PrintRun>;

// The time is fixed so that dates and golden images come out the same on each run.
PrintContext PageContext(int32_t page, int32_t pages, bool textMode = false) {
    return PrintContext{page, pages, vt::DateTime(2024, 3, 7, 14, 5, 0), textMode};
}

// In the expected runs the flag is true for a placeholder. An unknown token such as {x} gets a
// literal run of its own, even with a context, and 1000 prints without a separator. An empty
// format gives no runs, not one empty run.
TEST(PageNumberTest, TokensBecomePlaceholdersOrNumbers) {
    struct Case {
        std::string Format;
        std::optional<PrintContext> Context;
        Runs Expected;
    };
    const Case cases[] = {
        {PageNumber::DefaultFormat,
         std::nullopt,
         {{"Page ", false}, {"{page}", true}, {" of ", false}, {"{pages}", true}}},
        {PageNumber::DefaultFormat,
         PageContext(3, 12),
         {{"Page ", false}, {"3", false}, {" of ", false}, {"12", false}}},
        // Case matters: {Page} is literal text, with or without a context.
        {"{Page}/{pages}", std::nullopt, {{"{Page}", false}, {"/", false}, {"{pages}", true}}},
        {"{Page}/{pages}", PageContext(2, 5), {{"{Page}", false}, {"/", false}, {"5", false}}},
        {"{x}{page}", PageContext(1000, 1000), {{"{x}", false}, {"1000", false}}},
        // A brace that never closes prints the rest as it stands.
        {"p. {page", std::nullopt, {{"p. {page", false}}},
        {"{page} {pages", PageContext(4, 9), {{"4", false}, {" {pages", false}}},
        {"}{}", std::nullopt, {{"}", false}, {"{}", false}}},
        {"", PageContext(1, 1), {}},
    };
    for (const auto& c : cases) {
        // A fresh element for each case keeps one format or context from leaking into the next.
        PageNumber element;
        element.SetFormat(c.Format);
        element.SetContext(c.Context);
        EXPECT_EQ(element.Runs(), c.Expected) << c.Format;
    }
    // Resolved is the runs joined: without a context, the format itself.
    PageNumber element;
    // No format was set, so this is the default one.
    EXPECT_EQ(element.Resolved(), "Page {page} of {pages}");
    element.SetContext(PageContext(3, 12));
    EXPECT_EQ(element.Resolved(), "Page 3 of 12");
}

TEST(PrintDateTest, PlaceholderWithoutContextAndDateWithOne) {
    PrintDate element;
    // The placeholder shows the date pattern itself in braces. With no prefix there is no empty
    // run before it.
    EXPECT_EQ(element.Runs(), (Runs{{"{MMM d, yyyy h:mm tt}", true}}));
    element.SetPrefix("Printed ");
    EXPECT_EQ(element.Runs(), (Runs{{"Printed ", false}, {"{MMM d, yyyy h:mm tt}", true}}));

    // The printing step stamps the context from the clock; a pinned clock gives a fixed text.
    vt::testing::FakeTimeProvider clock(
        vt::DateTimeOffset(vt::DateTime(2024, 3, 7, 14, 5, 0, vt::DateTimeKind::Utc)));
    element.SetContext(PrintContext::Now(1, 2, false, clock));
    EXPECT_EQ(element.Resolved(), "Printed Mar 7, 2024 2:05 PM");
    // An empty format falls back to the default pattern and does not print an empty date.
    element.SetFormat("");
    EXPECT_EQ(element.Resolved(), "Printed Mar 7, 2024 2:05 PM");
    element.SetFormat("yyyy-MM-dd HH:mm");
    EXPECT_EQ(element.Runs(), (Runs{{"Printed ", false}, {"2024-03-07 14:05", false}}));
    // A pattern the formatter refuses prints as written rather than failing the page.
    element.SetFormat("yyyy %");
    EXPECT_EQ(element.Runs(), (Runs{{"Printed ", false}, {"yyyy %", false}}));
}

class PrintElementTest : public Testing::PanelsScene {
protected:
    void SetUp() override {
        PanelsScene::SetUp();
        // The white sheet goes in first, so that elements added later are drawn over it and all
        // that is not white is ink.
        Add(std::make_shared<Testing::Swatch>(0xFFFFFFFF), Gfx::Rect::FromXYWH(0, 0, Width, Height));
    }
    // The left and right ends of the pixels not white in a band.
    std::pair<int, int> InkSpan(Gfx::Rect band) {
        int left = 10000, right = -1;
        for (int y = static_cast<int>(band.Top); y < static_cast<int>(band.Bottom); ++y)
            for (int x = static_cast<int>(band.Left); x < static_cast<int>(band.Right); ++x)
                if (surface->PixelAt(x, y) != Gfx::Color(0xFFFFFFFF)) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        return {left, right};
    }
};

TEST_F(PrintElementTest, AlignmentPlacesTheWholeLine) {
    auto element = Add(std::make_shared<PageNumber>(), Gfx::Rect::FromXYWH(50, 40, 300, 20));
    element->SetFontSize(12);
    const auto font = element->FontFor(12, false, false);
    // There is no context, so the line to measure is the format with its tokens unreplaced.
    const float width = GlyphFallback::Measure("Page {page} of {pages}", font);
    EXPECT_FLOAT_EQ(element->StartX(width, PrintTextAlignment::Left), 50);
    EXPECT_FLOAT_EQ(element->StartX(width, PrintTextAlignment::Center), 50 + (300 - width) / 2);
    EXPECT_FLOAT_EQ(element->StartX(width, PrintTextAlignment::Right), 350 - width);
    const auto metrics = font.Metrics();
    // The box runs from 40 to 60, so its middle is 50. Ascent is negative, as it points upwards:
    // with -11 and 3 the baseline would be 50 + 4 = 54, which centres the glyphs.
    EXPECT_FLOAT_EQ(element->Baseline(font), 50 - (metrics.Ascent + metrics.Descent) / 2);

    element->SetTextAlignment(PrintTextAlignment::Right);
    Frame();
    // The band spans the full width of the scene, so ink that strays out of the element's box is
    // seen too.
    const auto [left, right] = InkSpan(Gfx::Rect::FromXYWH(0, 40, Width, 20));
    // The last glyph's ink ends within its side bearing of the right edge.
    EXPECT_LE(right, 350);
    EXPECT_GE(right, 345);
    // The extra pixel allows for rounding and for soft glyph edges.
    EXPECT_GE(left, static_cast<int>(350 - width) - 1);
}

TEST_F(PrintElementTest, PlaceholdersAreBlueAndWordsNearBlack) {
    auto element = Add(std::make_shared<PageNumber>(), Gfx::Rect::FromXYWH(10, 10, 380, 30));
    element->SetFontSize(16);
    // With no space between word and token, the two colours meet at one known place.
    element->SetFormat("Page{page}");
    Frame();
    // The placeholder starts where the word's measured width ends. Rounding gives a whole pixel
    // column, so the two bands neither overlap nor leave a gap.
    const float split = std::round(10 + GlyphFallback::Measure("Page", element->FontFor(16, false, false)));
    const auto words = Gfx::Rect::FromLTRB(10, 10, split, 40);
    const auto token = Gfx::Rect::FromLTRB(split, 10, 390, 40);
    EXPECT_GT(CountOf(words, PrintElement::Ink), 0);
    // Checking each band for the other colour as well shows that the runs do not share one colour.
    EXPECT_EQ(CountOf(words, PrintElement::PlaceholderInk), 0);
    EXPECT_GT(CountOf(token, PrintElement::PlaceholderInk), 0);
    EXPECT_EQ(CountOf(token, PrintElement::Ink), 0);
}

TEST_F(PrintElementTest, TextModeUsesTheMonospacedFontInCapitals) {
    auto element = Add(std::make_shared<PrintDate>(), Gfx::Rect::FromXYWH(10, 10, 380, 30));
    element->SetBold(true);
    element->SetFontSize(14);
    element->SetPrefix("Printed ");
    element->SetContext(PageContext(1, 1, true));
    Frame();
    // The last argument asks for the monospaced face, which has to be the one from the theme.
    const auto mono = element->FontFor(14, true, true);
    EXPECT_EQ(mono.GetTypeface(), ThemeData::Default()->Typography.Mono);
    const auto [left, right] = InkSpan(Gfx::Rect::FromXYWH(0, 10, Width, 30));
    // The prefix and the month are both put in capitals, so the measured text must be too.
    const float expected = GlyphFallback::Measure("PRINTED MAR 7, 2024 2:05 PM", mono);
    // Ink is a little narrower than the measured advance because of the space at the sides of the
    // outer glyphs, hence the tolerance of 3.
    EXPECT_NEAR(static_cast<float>(right - left), expected, 3);
    // Still printed in ink, never in the placeholder blue.
    EXPECT_EQ(CountOf(Gfx::Rect::FromXYWH(0, 10, Width, 30), PrintElement::PlaceholderInk), 0);
}

TEST_F(PrintElementTest, ElementsMatchGoldenAt1x) {
    // The lines are 24 high and 30 apart, so none touches the next. Those without a context show
    // their placeholders, the others show values.
    auto pageDesign = Add(std::make_shared<PageNumber>(), Gfx::Rect::FromXYWH(20, 20, 360, 24));
    pageDesign->SetFontSize(13);
    auto pagePrinted = Add(std::make_shared<PageNumber>(), Gfx::Rect::FromXYWH(20, 50, 360, 24));
    pagePrinted->SetFontSize(13);
    pagePrinted->SetBold(true);
    pagePrinted->SetTextAlignment(PrintTextAlignment::Center);
    pagePrinted->SetContext(PageContext(3, 12));
    auto odd = Add(std::make_shared<PageNumber>(), Gfx::Rect::FromXYWH(20, 80, 360, 24));
    odd->SetFontSize(13);
    // One line holds an unknown token, a known one and a brace that never closes.
    odd->SetFormat("{Page} {page} {pages");
    odd->SetTextAlignment(PrintTextAlignment::Right);
    auto dateDesign = Add(std::make_shared<PrintDate>(), Gfx::Rect::FromXYWH(20, 110, 360, 24));
    dateDesign->SetFontSize(13);
    dateDesign->SetPrefix("Printed ");
    auto datePrinted = Add(std::make_shared<PrintDate>(), Gfx::Rect::FromXYWH(20, 140, 360, 24));
    datePrinted->SetFontSize(13);
    datePrinted->SetPrefix("Printed ");
    datePrinted->SetContext(PageContext(1, 1));
    auto textMode = Add(std::make_shared<PrintDate>(), Gfx::Rect::FromXYWH(20, 170, 360, 24));
    textMode->SetFontSize(13);
    textMode->SetBold(true);
    textMode->SetPrefix("Printed ");
    textMode->SetContext(PageContext(1, 1, true));
    Frame();
    EXPECT_TRUE(Gfx::Testing::MatchesGolden(*surface, "toolkit/print-elements"));
}

} // namespace
