/*
 * Checks the small parts of a blade: the summary text, the empty state, the component factory and
 * the section record. The summary measures its text, wraps it and writes the needed height into
 * its row of the pane; the empty state asks a callback for its area on layout and centres its
 * visible blocks there. Widths are measured with the theme's font, not written as numbers, so the
 * wrapping tests don't depend on one font's metrics.
 */
#include "Markup/Entity/BladeComponentFactory.h"
#include "Markup/Entity/BladeEmptyState.h"
#include "Markup/Entity/BladeSection.h"
#include "Markup/Entity/BladeSummary.h"

#include "Toolkit/Core/GlyphFallback.h"
#include "Toolkit/Core/Grid.h"
#include "Toolkit/Core/Theme.h"

#include "vt/exception.h"

#include <gtest/gtest.h>

namespace Vantrel::Markup {
namespace {

// A grid outside any scene still has a theme, which gives the tests a font to measure their widths
// with.
Gfx::Font SummaryFont() {
    Grid probe;
    return probe.Theme().Typography.Font(12);
}

TEST(BladeSummary, WrapsIntoAtMostTwoLines) {
    const auto font = SummaryFont();
    // One unit of slack lets the two words fit on a line, while a third word has to wrap.
    const float width = GlyphFallback::Measure("alpha beta", font) + 1;
    EXPECT_TRUE(BladeSummary::Wrap("", font, width).empty());
    // Without a width there is nothing to wrap against, so the text comes back as one line.
    EXPECT_EQ(BladeSummary::Wrap("alpha beta gamma", font, 0), std::vector<std::string>{"alpha beta gamma"});
    EXPECT_EQ(BladeSummary::Wrap("alpha beta", font, width), std::vector<std::string>{"alpha beta"});
    EXPECT_EQ(BladeSummary::Wrap("alpha beta gamma", font, width), (std::vector<std::string>{"alpha beta", "gamma"}));
    // Eight words need more than two lines, so the second line is cut and ends in an ellipsis.
    const auto cut = BladeSummary::Wrap("alpha beta gamma delta epsilon zeta eta theta", font, width);
    ASSERT_EQ(cut.size(), 2u);
    EXPECT_EQ(cut[0], "alpha beta");
    EXPECT_TRUE(cut[1].ends_with("\u2026"));
    // A single word wider than the line is kept whole; it is not broken at the width of its first
    // letters.
    const float narrow = GlyphFallback::Measure("alp", font);
    EXPECT_EQ(BladeSummary::Wrap("alphabetical soup", font, narrow)[0], "alphabetical");
}

TEST(BladeSummary, SizesItsRowToItsLines) {
    auto pane = std::make_shared<Grid>();
    pane->SetRows({GridLength::Auto(), GridLength::Auto()});
    auto summary = std::make_shared<BladeSummary>(pane);
    summary->SetGridRow(1);
    const float width = GlyphFallback::Measure("alpha beta", SummaryFont()) + 1;
    summary->SetBounds(Gfx::Rect::FromXYWH(0, 0, width, 10));
    summary->Layout();
    // A line is 16 high. Even without text the row keeps one line, and the long text below takes
    // two, 32.
    EXPECT_EQ(pane->Rows()[1], GridLength::Pixel(16));
    summary->SetText("alpha beta gamma delta epsilon zeta eta theta");
    summary->Layout();
    EXPECT_EQ(pane->Rows()[1], GridLength::Pixel(32));
    // Row 5 does not exist in a pane of two rows. The summary must then leave the rows as they
    // are, neither failing nor adding some.
    summary->SetGridRow(5);
    summary->Layout();
    EXPECT_EQ(pane->Rows().size(), 2u);
    EXPECT_THROW(BladeSummary(nullptr), vt::ArgumentNullException);
}

TEST(BladeEmptyState, CentresTheVisibleBlocksOverTheArea) {
    auto state = std::make_shared<BladeEmptyState>([] { return Gfx::Rect::FromXYWH(100, 50, 300, 400); });
    state->Title()->SetText("Orders");
    state->Body()->SetText("Select an order to read it.");
    state->Layout();
    EXPECT_EQ(state->Bounds(), Gfx::Rect::FromXYWH(100, 50, 300, 400));
    EXPECT_FALSE(state->Count()->IsVisible());
    const auto& title = state->Title()->Bounds();
    const auto& body = state->Body()->Bounds();
    // A margin of 16 on each side puts the left edge at 100 + 16 and leaves 300 - 32 = 268 for the
    // text. The blocks are centred on 50 + 400 / 2 = 250, and the hidden count takes no room.
    EXPECT_FLOAT_EQ(title.Left, 116);
    EXPECT_FLOAT_EQ(title.Width(), 268);
    EXPECT_FLOAT_EQ(body.Top - title.Bottom, 4);
    EXPECT_NEAR((title.Top + body.Bottom) / 2, 250, 0.01);

    // The margins need 32 and the area has 20, so the width stops at 0 instead of going to -12.
    auto narrow = std::make_shared<BladeEmptyState>([] { return Gfx::Rect::FromXYWH(0, 0, 20, 100); });
    narrow->Title()->SetText("x");
    narrow->Layout();
    EXPECT_FLOAT_EQ(narrow->Title()->Bounds().Width(), 0);
}

TEST(BladeComponentFactory, RegistersAndCreatesByExactName) {
    BladeComponentFactory factory;
    auto element = std::make_shared<Grid>();
    factory.Register("map", [&](const ViewItem&, const MainViewSection&) { return element; });
    EXPECT_TRUE(factory.Contains("map"));
    // Names match by exact case, and the error repeats the name as asked for, so a wrong case can
    // be seen in the message.
    EXPECT_FALSE(factory.Contains("Map"));
    EXPECT_EQ(factory.Create("map", nullptr, MainViewSection{}), element);
    try {
        factory.Create("Map", nullptr, MainViewSection{});
        FAIL();
    } catch (const vt::InvalidOperationException& e) {
        EXPECT_EQ(e.Message(), "No blade component 'Map' is registered.");
    }
    EXPECT_THROW(factory.Register(" ", [](const ViewItem&, const MainViewSection&) { return nullptr; }),
                 vt::ArgumentException);
    EXPECT_THROW(factory.Register("x", nullptr), vt::ArgumentNullException);
}

TEST(BladeSection, DefaultsAreEmpty) {
    BladeSection section{.Label = "Charges", .Kind = BladeSectionKind::Rows, .Open = true};
    EXPECT_TRUE(section.Pairs.empty());
    // An unset list is empty and not null, so callers can walk it without a check.
    EXPECT_FALSE(section.Pairs.IsNull());
    EXPECT_TRUE(section.Rows.empty());
    EXPECT_EQ(section.Note, std::nullopt);
    EXPECT_EQ(section.Glyph, IconGlyph::None);
    EXPECT_EQ(section.Content, nullptr);
}

} // namespace
} // namespace Vantrel::Markup
