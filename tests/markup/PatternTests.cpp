/*
 * Covers the path from a shipped pattern to a working frame: PatternLibrary and PatternJson read
 * the document, PatternRules works out the tracks for a breakpoint, and PatternFrameV2 builds the
 * regions, feeds them host values and mounts content into them. Later tests change a built frame
 * through breakpoints, splits, rules and collapsing, then read the result from the root grid's
 * tracks and the regions' spans and visibility. Many expectations are tied to the shipped
 * patterns, so editing a pattern's tracks, regions or components can mean editing the numbers
 * here. Failures in a frame are mostly read from its Problems list, while bad documents and ids
 * are expected to throw.
 */
#include "Markup/PatternFrameV2.h"

#include "Toolkit/Controls/Breadcrumb.h"
#include "Toolkit/Controls/Button.h"
#include "Toolkit/Controls/CommandBar.h"
#include "Gfx/Surface.h"
#include "Toolkit/Core/Label.h"
#include "Toolkit/Controls/ScrollView.h"
#include "Toolkit/Controls/StatusBadge.h"
#include "Toolkit/Core/Theme.h"
#include "Toolkit/Core/UiScene.h"

#include "MarkupTestText.h"
#include "TestSupport/TestControls.h"

#include <gtest/gtest.h>

namespace Vantrel::Markup {
namespace {

using Testing::Message;
using Testing::Tracks;

// The pattern is a local that ends with this call, while tests go on to read Document() from the
// returned frame, so the frame must not depend on the pointer passed to Build. Host and mounts are
// borrowed: tests that pass their own declare it before the frame, so it is destroyed after it.
std::shared_ptr<PatternFrameV2> Frame(std::string_view id, const IHostValues* host = nullptr,
                                      IMountProvider* mounts = nullptr) {
    const auto pattern = PatternLibrary::LoadPattern(id);
    return PatternFrameV2::Build(&pattern, Vantrel::Testing::TestControls().get(), host, mounts);
}

TEST(PatternLibrary, ShipsSixPatternsByExactId) {
    EXPECT_EQ(PatternLibrary::V2Ids(), (std::vector<std::string>{"canvas-workbench", "dialog", "entity-main-form",
                                                                 "entity-main-view", "page", "settings"}));
    EXPECT_TRUE(PatternLibrary::V1Ids().empty());
    // Spaces around an id are trimmed, but its case has to match: "Page" is refused below, with a
    // message that lists the shipped ids.
    EXPECT_EQ(PatternLibrary::LoadPattern(" page ").Id, "page");
    EXPECT_EQ(Message([] { PatternLibrary::LoadPattern("Page"); }),
              "Keystack ships no pattern 'Page' \u2014 shipped: canvas-workbench, dialog, entity-main-form, "
              "entity-main-view, page, settings");
    for (const auto& id : PatternLibrary::V2Ids()) {
        const auto frame = Frame(id);
        // The streamed message is evaluated only when the expectation fails, which is when the
        // list has an entry, so front() is not called on an empty list.
        EXPECT_TRUE(frame->Problems().empty()) << id << ": " << frame->Problems().front();
        EXPECT_EQ(frame->Regions().size(), frame->Document().Regions.size()) << id;
    }
}

TEST(PatternJson, ReadsTheModelAndRefusesWhatIsNoPattern) {
    const auto view = PatternLibrary::LoadPattern("entity-main-view");
    EXPECT_EQ(view.Kind, PatternKind::View);
    // Regions are found by exact name. "blade" gives a region, and "Blade" further down gives
    // null.
    const auto* blade = view.Region("blade");
    ASSERT_NE(blade, nullptr);
    EXPECT_EQ(blade->Kind, PatternRegionKind::Component);
    EXPECT_EQ(blade->Min, 0);
    EXPECT_TRUE(blade->Scroll);
    EXPECT_TRUE(view.Region("list")->HasPadding());
    EXPECT_EQ(view.Region("Blade"), nullptr);
    const auto workbench = PatternLibrary::LoadPattern("canvas-workbench");
    EXPECT_EQ(workbench.DerivedFrom, "blank");
    ASSERT_EQ(workbench.Grid.Resizable.size(), 1u);
    EXPECT_EQ(workbench.Grid.Resizable[0].Column, 2);

    // The kind may be a number as well as a name, and 2 reads as Code. A row span of 0 is read as
    // 1 through RowSpanOrOne, so a region covers at least one row here.
    const auto spanless = PatternJson::Deserialize(
        R"({"grid":{"rows":["*"],"columns":["*"]},"regions":[{"name":"a","kind":2,"rowSpan":0}]})");
    EXPECT_EQ(spanless.Regions[0].RowSpanOrOne(), 1);
    EXPECT_EQ(spanless.Regions[0].Kind, PatternRegionKind::Code);
    EXPECT_EQ(Message([] { PatternJson::Deserialize("null"); }), "The document is not a pattern.");
    // Having rows is not enough: an empty column list is refused too, as a grid needs both.
    EXPECT_EQ(Message([] { PatternJson::Deserialize(R"({"grid":{"rows":["*"],"columns":[]}})"); }),
              "The document is not a pattern: it has no grid rows or columns.");
    // The trailing comma is a syntax error, so it surfaces as the JSON reader's own exception and
    // not as a message about patterns.
    EXPECT_THROW(PatternJson::Deserialize(R"({"grid":{"rows":["*"],"columns":["*"],}})"), vt::JsonException);
}

TEST(PatternRules, ColumnsKeptByBreakpoint) {
    struct Case {
        std::string_view Pattern, Breakpoint, Columns;
    };
    // Each expected text is what remains after the breakpoint drops columns. The workbench has
    // "auto * 294" at desktop, loses the 294 track at tablet and keeps just the star at phone.
    for (const auto& c : {Case{"canvas-workbench", "desktop", "auto * 294"}, Case{"canvas-workbench", "tablet", "auto *"},
                          Case{"canvas-workbench", "phone", "*"}, Case{"entity-main-form", "tablet", "338 338 *"},
                          Case{"entity-main-view", "phone", "*"}, Case{"settings", "wide", "216 *"}})
        EXPECT_EQ(Tracks(PatternRules::ColumnsAt(PatternLibrary::LoadPattern(c.Pattern), c.Breakpoint)), c.Columns)
            << c.Pattern << " at " << c.Breakpoint;

    std::vector<PatternProblem> problems;
    // The unreadable "x" is left out and reported by its position in the input, so the problem
    // points at grid.rows[1] while "12" and "*" are kept.
    EXPECT_EQ(Tracks(PatternRules::Tracks({"12", "x", "*"}, "grid.rows", &problems)), "12 *");
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].Where, "grid.rows[1]");
    // When no track can be read, one star track takes their place, so the grid still has somewhere
    // to put its content. A null problem list is accepted and the reports are dropped.
    EXPECT_EQ(Tracks(PatternRules::Tracks({"x"}, "grid.rows", nullptr)), "*");
}

TEST(HostValues, TokensLiteralsAndCaptions) {
    // A token needs both braces and something between them. Text that falls short, such as "{x",
    // is treated as a literal and comes back unchanged from Resolve.
    EXPECT_FALSE(HostValues::IsToken("{}"));
    EXPECT_FALSE(HostValues::IsToken("{x"));
    EXPECT_TRUE(HostValues::IsToken("{x}"));
    EXPECT_EQ(HostValues::Resolve("{x", nullptr), "{x");
    EXPECT_EQ(HostValues::Resolve("Save", &SampleHostValues::Instance()), "Save");
    // No host: a token has no value — invented sample data never reaches a real screen.
    EXPECT_EQ(HostValues::Resolve("{view.title}", nullptr), "");
    EXPECT_EQ(HostValues::Resolve("{view.title}", &SampleHostValues::Instance()), "Order \u00b7 Forms");
    // A list of commands is flattened to its labels joined by a middle dot, whereas the breadcrumb
    // at the end of this test is joined by an angle mark.
    EXPECT_EQ(HostValues::Caption(SampleHostValues::Instance().Resolve("{entity.commands.header}")),
              "Send reminders \u00b7 Export");
    // With no label given, a status is captioned by its key.
    EXPECT_EQ(HostValues::Caption(HostStatus{"open", std::nullopt, {}}), "open");
    EXPECT_EQ(HostValues::Resolve("{form.breadcrumb}", &SampleHostValues::Instance()),
              "Entities \u203a Order \u203a Forms \u203a order-main");
}

TEST(Mounts, PlaceholdersNamePublishedMounts) {
    std::vector<std::pair<std::string, std::string>> none;
    // Mounts a name without inputs or an event handler and returns the placeholder's text, which
    // is where a published mount shows its description and an unknown one says so.
    auto text = [&](const std::string& name) {
        return std::dynamic_pointer_cast<MountPlaceholder>(NoMounts::Instance().Mount(name, none, {}))->Text();
    };
    EXPECT_EQ(text("view.foot"), "view.foot \u00b7 FootStrip: counts \u00b7 ticks \u00b7 the bulk bar");
    EXPECT_EQ(text("x.y"), "x.y \u2014 not a published mount");
    EXPECT_EQ(text(""), " \u2014 not a published mount");
    // Published mount names are matched with their case, unlike the element names in a loaded
    // form.
    EXPECT_FALSE(PatternMounts::TryGet("View.Foot"));
    EXPECT_EQ(PatternMounts::Names().size(), 10u);
}

// Answers two tokens of the view header and returns monostate for the rest, which tells the frame
// that the host has no value. That lets one frame show both a fed and an unfed label.
class ViewHost final : public IHostValues {
public:
    HostValue Resolve(std::string_view token) const override {
        if (token == "{view.title}") return std::string("Invoices");
        if (token == "{entity.commands.header}") return std::vector<HostCommand>{{"export", "Export", "Upload", true}};
        return std::monostate{};
    }
};

TEST(PatternFrame, FeedsComponentsFromTheHostOnly) {
    ViewHost host;
    auto frame = Frame("entity-main-view", &host);
    auto header = frame->ComponentAt("header");
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->Component().Find<Label>("titleLabel")->Text(), "Invoices");
    // The host has no answer for the counts, so the label stays empty and no sample text is put in
    // its place.
    EXPECT_EQ(header->Component().Find<Label>("countsLabel")->Text(), "");
    auto bar = header->Component().Find<CommandBar>("commandBar");
    ASSERT_EQ(bar->PrimaryItems().size(), 1u);
    EXPECT_EQ(bar->PrimaryItems()[0]->Name(), "export");
    // The host gives the icon as the text "Upload", and by the time the item exists it has become
    // an enum value.
    EXPECT_EQ(bar->PrimaryItems()[0]->Glyph(), IconGlyph::Upload);

    // Without a host nothing is invented: texts are empty and structured inputs are unfed.
    auto bare = Frame("entity-main-view");
    EXPECT_EQ(bare->ComponentAt("header")->Component().Find<Label>("titleLabel")->Text(), "");
    // Each entry reads region, input and the type the input expects. The title is plain text and
    // just goes empty, so it is not listed.
    EXPECT_EQ(bare->UnfedInputs(), (std::vector<std::string>{"header.commandBar (CommandBar)"}));

    // A preview asks for the sample values.
    auto preview = Frame("entity-main-form", &SampleHostValues::Instance());
    auto record = preview->ComponentAt("header");
    EXPECT_EQ(record->Component().Find<Breadcrumb>("crumbs")->Items().size(), 4u);
    auto badge = record->Component().Find<StatusBadge>("statusBadge");
    EXPECT_TRUE(preview->Problems().empty());
    ASSERT_NE(badge->Current(), nullptr);
    EXPECT_EQ(badge->Current()->Key(), "open");
    EXPECT_EQ(badge->Transitions().size(), 2u);
    EXPECT_TRUE(preview->UnfedInputs().empty());
}

TEST(PatternFrame, ForwardsComponentEvents) {
    auto frame = Frame("entity-main-form");
    std::vector<std::string> raised;
    // The frame passes on the region's name and the component's event name. A click on saveButton
    // inside the footer component therefore arrives as "footer.save", and the outer code need not
    // know the button.
    frame->Raised = [&](const std::string& region, const std::string& event) { raised.push_back(region + "." + event); };
    frame->ComponentAt("footer")->Component().Find<Button>("saveButton")->Clicked.Raise();
    frame->ComponentAt("header")->Component().Find<CommandBar>("commandBar")->ItemInvoked.Raise("export");
    EXPECT_EQ(raised, (std::vector<std::string>{"footer.save", "header.commandInvoked"}));
}

// Stands for a provider that has no content for any mount, so a code region ends up without an
// element.
class NothingMounted final : public IMountProvider {
public:
    std::shared_ptr<UiElement> Mount(const std::string&, const std::vector<std::pair<std::string, std::string>>&,
                                     Raise) override {
        return nullptr;
    }
};

TEST(PatternFrame, ReportsRegionsThatBuiltNothing) {
    NothingMounted nothing;
    auto frame = Frame("entity-main-form", nullptr, &nothing);
    // With the provider returning null, "tabs" is the one region that stays empty. Without a
    // provider, the same region gets a placeholder, as the lines below show.
    EXPECT_EQ(frame->Problems(), (std::vector<std::string>{"region 'tabs' (Code) built nothing"}));
    auto placeholders = Frame("entity-main-form");
    EXPECT_NE(std::dynamic_pointer_cast<MountPlaceholder>(placeholders->Mounts().at("tabs")), nullptr);

    // Four regions, each wrong in its own way: no component named, an unknown component, an
    // undeclared input, and scroll on a code region. None of them stops the frame from being
    // built.
    auto broken = PatternJson::Deserialize(R"({"grid":{"rows":["*"],"columns":["*"]},"regions":[
        {"name":"a","kind":"component"},{"name":"b","kind":"component","component":"nope"},
        {"name":"c","kind":"component","component":"view-header","inputs":{"colour":"red"}},
        {"name":"d","kind":"code","mount":"view.foot","scroll":true}]})");
    auto built = PatternFrameV2::Build(&broken, Vantrel::Testing::TestControls().get());
    // Problems follow the order of the regions: two for a, two for b, one for c and one for d. The
    // first of b's is matched by its beginning because the failure's own text follows it.
    ASSERT_EQ(built->Problems().size(), 6u);
    EXPECT_EQ(built->Problems()[0], "region 'a' is a component region and names no component");
    EXPECT_EQ(built->Problems()[1], "region 'a' (Component) built nothing");
    EXPECT_TRUE(built->Problems()[2].starts_with("region 'b' places 'nope', which did not build: "));
    EXPECT_EQ(built->Problems()[4], "region 'c' sets 'colour', which ViewHeader does not declare");
    EXPECT_EQ(built->Problems()[5], "region 'd' says scroll, but a Code region's content sizes itself and the frame "
                                    "cannot make it \u2014 the mount has to");
}

TEST(PatternFrame, WorkbenchFoldsByBreakpoint) {
    auto frame = Frame("canvas-workbench");
    // One reference is kept through the whole test, so the later checks also show that a
    // breakpoint changes the existing elements and does not build new ones.
    const auto& regions = frame->Regions();
    frame->ApplyBreakpoint("phone");
    EXPECT_EQ(frame->Folded(), (std::vector<std::string>{"nav", "aside"}));
    EXPECT_TRUE(regions.at("header")->IsVisible());
    // The header's span shrinks with the columns that are left: 1 at phone, 2 at tablet. The
    // surface keeps its column index.
    EXPECT_EQ(regions.at("header")->GridColumnSpan(), 1);
    EXPECT_EQ(regions.at("surface")->GridColumn(), 1);
    EXPECT_EQ(Tracks(frame->Root()->Columns()), "*");

    // Going straight from phone to tablet brings nav back, so the fold is worked out from the
    // pattern each time and not added to the previous one.
    frame->ApplyBreakpoint("tablet");
    EXPECT_EQ(frame->Folded(), (std::vector<std::string>{"aside"}));
    EXPECT_EQ(regions.at("header")->GridColumnSpan(), 2);
    EXPECT_TRUE(regions.at("nav")->IsVisible());

    // A breakpoint the pattern does not list is no error: nothing is folded and the full set of
    // columns returns.
    frame->ApplyBreakpoint("unlisted");
    EXPECT_TRUE(frame->Folded().empty());
    EXPECT_EQ(Tracks(frame->Root()->Columns()), "auto * 294");
    // Just the first 24 characters are compared, which ends the expected text inside the word
    // "missing". An empty name throws, unlike an unlisted one.
    EXPECT_EQ(Message([&] { frame->ApplyBreakpoint(""); }).substr(0, 24), "The breakpoint is missin");
}

TEST(PatternFrame, FormAtTabletSpansTheKeptColumns) {
    auto frame = Frame("entity-main-form");
    frame->ApplyBreakpoint("tablet");
    // The tablet columns of this pattern are "338 338 *", so a region that runs the full width has
    // to span 3.
    EXPECT_EQ(frame->Regions().at("body")->GridColumnSpan(), 3);
    EXPECT_EQ(frame->Regions().at("header")->GridColumnSpan(), 3);
    EXPECT_EQ(frame->Regions().at("footer")->GridColumnSpan(), 3);
    EXPECT_NE(std::dynamic_pointer_cast<ScrollView>(frame->Regions().at("body")), nullptr);
}

TEST(PatternFrame, UnwrittenBladeCollapsesAndFoldsInsideTheSplit) {
    auto frame = Frame("entity-main-view");
    // The splitter covers both neighbours, hence the span of 2. A frame gives out one split, so
    // asking again returns null.
    auto split = frame->Split("list", "blade");
    ASSERT_NE(split, nullptr);
    EXPECT_EQ(split->GridColumnSpan(), 2);
    EXPECT_EQ(frame->Split("list", "blade"), nullptr); // one split only
    frame->CollapseUnfilled();
    // The blade has had no input written, so its column goes to width 0 and the region is hidden.
    // The track itself stays, which keeps the column indexes of the other regions valid.
    EXPECT_EQ(Tracks(frame->Root()->Columns()), "* 0");
    EXPECT_FALSE(frame->Regions().at("blade")->IsVisible());

    auto written = Frame("entity-main-view");
    auto blade = written->ComponentAt("blade");
    std::string error;
    // The input has to be written before CollapseUnfilled runs, since that call decides by what
    // has been filled so far. Here the blade therefore keeps its 340 pixels.
    blade->TrySetInputFromText("meta", "Invoice 7", error);
    auto writtenSplit = written->Split("list", "blade");
    written->CollapseUnfilled();
    EXPECT_TRUE(written->Regions().at("blade")->IsVisible());
    EXPECT_EQ(Tracks(written->Root()->Columns()), "* 340");
    written->ApplyBreakpoint("phone");
    EXPECT_EQ(written->Folded(), (std::vector<std::string>{"blade"}));
    EXPECT_FALSE(written->Regions().at("blade")->IsVisible());
    // Folding the blade leaves one column, so the splitter shrinks with it instead of reaching
    // past the grid.
    EXPECT_EQ(writtenSplit->GridColumnSpan(), 1);
    EXPECT_EQ(Frame("entity-main-view")->Split("header", "foot"), nullptr); // not side by side
}

TEST(PatternFrame, RulesShiftTheRowsBelow) {
    auto frame = Frame("entity-main-view");
    auto first = frame->RuleBelow("header");
    auto second = frame->RuleBelow("filter");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Each rule takes a new row one pixel high under its region. The rows "74 52 * 34" become "74
    // 1 52 1 * 34", so the second rule lands in row 3 and the foot moves from row 3 to row 5.
    EXPECT_EQ(Tracks(frame->Root()->Rows()), "74 1 52 1 * 34");
    EXPECT_EQ(second->GridRow(), 3);
    EXPECT_EQ(first->GridColumnSpan(), 2);
    EXPECT_EQ(frame->Regions().at("foot")->GridRow(), 5);
    // An unknown region name gives null and no exception.
    EXPECT_EQ(frame->RuleBelow("nope"), nullptr);
}

TEST(PatternFrame, BreakpointsByWidth) {
    EXPECT_EQ(PatternFrameV2::BreakpointFor(1100), "desktop");
    // The limits belong to the wider breakpoint, so 1100 is desktop and 700 is tablet. The
    // fractional widths show that the value is not rounded first: 1099.5 would otherwise reach
    // 1100.
    EXPECT_EQ(PatternFrameV2::BreakpointFor(1099.5f), "tablet");
    EXPECT_EQ(PatternFrameV2::BreakpointFor(700), "tablet");
    EXPECT_EQ(PatternFrameV2::BreakpointFor(699.9f), "phone");
}

} // namespace
} // namespace Vantrel::Markup

namespace Vantrel::Markup {
namespace {

// Below a scrolled component's content the region shows the content's background, in the theme the
// content follows now rather than the one the frame was built under.
TEST(PatternFrame, AScrolledBladeShowsItsContentsBackgroundInTheCurrentTheme) {
    auto frame = Frame("entity-main-view");
    // The cast doubles as a check that the blade region is wrapped in a scroll view, while
    // ComponentAt returns the component inside it.
    auto blade = std::dynamic_pointer_cast<ScrollView>(frame->Regions().at("blade"));
    ASSERT_NE(blade, nullptr);
    auto pane = frame->ComponentAt("blade");
    ASSERT_NE(pane, nullptr);
    const auto dark = ThemeData::Dark();
    EXPECT_EQ(blade->ResolveBackground(dark->Colors), dark->Colors.Surface);
    // The pane's window turns light.
    auto scene = std::make_shared<UiScene>();
    // The theme is set on the scene before the frame's root joins it, and one render into an
    // offscreen raster surface runs the scene without a window.
    scene->SetTheme(ThemeData::Light());
    scene->SetRoot(frame->Root());
    auto surface = Gfx::Surface::MakeRaster(340, 400);
    scene->Render(surface->GetCanvas(), 0);
    // The pane is then placed and laid out directly, at the 340 by 400 size of the surface, before
    // the blade is asked for its background again.
    pane->Place(Gfx::Rect::FromXYWH(0, 0, 340, 400));
    pane->Layout();
    const auto light = ThemeData::Light();
    EXPECT_EQ(blade->ResolveBackground(light->Colors), light->Colors.Surface);
}

} // namespace
} // namespace Vantrel::Markup
