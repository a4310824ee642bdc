/*
 * Checks how the workbench and settings frames hand out their tracks and how the category list
 * reports a choice. Build takes the main content and refuses null, and ApplyBreakpoint then
 * switches regions by name. The category list is driven through Show, Mark and its inner controls,
 * with the Chosen and Searched callbacks recording what reaches the page.
 */
#include "Markup/SettingsFrame.h"

#include "Toolkit/Controls/Button.h"
#include "Toolkit/Core/Label.h"

#include "MarkupTestText.h"
#include "TestSupport/TestControls.h"

#include <gtest/gtest.h>

namespace Vantrel::Markup {
namespace {

using Testing::Message;
using Testing::Tracks;

TEST(WorkbenchFrame, OptionalRegionsGiveUpTheirTracks) {
    auto surface = std::make_shared<Label>();
    auto bare = WorkbenchFrame::Build(surface, Vantrel::Testing::TestControls().get());
    // A region that was not given still has its track, at width or height 0, so the star track in
    // the middle takes the room. Below, a frame with an aside gets 294 in the last column.
    EXPECT_EQ(Tracks(bare->Frame()->Root()->Columns()), "0 * 0");
    EXPECT_EQ(Tracks(bare->Frame()->Root()->Rows()), "74 * 0");
    EXPECT_TRUE(bare->Frame()->UnfedInputs().empty());
    bare->ShowHeader("Canvas", "");
    auto header = bare->Frame()->ComponentAt("header");
    EXPECT_EQ(header->Component().Find<Label>("titleLabel")->Text(), "Canvas");
    EXPECT_EQ(header->Component().Find<Label>("countsLabel")->Text(), "");
    EXPECT_FALSE(header->Component().Find<Button>("primaryButton")->IsVisible());

    auto withAside = WorkbenchFrame::Build(surface, Vantrel::Testing::TestControls().get(), nullptr,
                                           std::make_shared<Label>());
    // The aside goes at tablet width and must come back at desktop width, so the breakpoint hides
    // the region and does not remove it.
    withAside->Frame()->ApplyBreakpoint("tablet");
    EXPECT_FALSE(withAside->Frame()->Regions().at("aside")->IsVisible());
    withAside->Frame()->ApplyBreakpoint("desktop");
    EXPECT_TRUE(withAside->Frame()->Regions().at("aside")->IsVisible());
    EXPECT_EQ(Tracks(withAside->Frame()->Root()->Columns()), "0 * 294");
    EXPECT_THROW(WorkbenchFrame::Build(nullptr, Vantrel::Testing::TestControls().get()),
                 vt::ArgumentNullException);
}

TEST(SettingsFrame, CategoriesTakeTheWidthOnAPhone) {
    auto frame = SettingsFrame::Build(std::make_shared<Label>(), Vantrel::Testing::TestControls().get());
    EXPECT_EQ(Tracks(frame.Frame()->Root()->Rows()), "36 *");
    EXPECT_EQ(frame.Frame()->Slot("search")->Content(), nullptr);
    frame.ShowCategory(std::make_shared<Label>());
    // Folding happens once a category is shown and the phone breakpoint applies: search and
    // categories give way to the category's content.
    frame.Frame()->ApplyBreakpoint("phone");
    EXPECT_EQ(frame.Frame()->Folded(), (std::vector<std::string>{"search", "categories"}));
    EXPECT_THROW(frame.ShowCategory(nullptr), vt::ArgumentNullException);
    EXPECT_THROW(SettingsFrame::Build(nullptr, Vantrel::Testing::TestControls().get()),
                 vt::ArgumentNullException);
}

TEST(SettingsCategoryList, KeepsTheChosenCategoryOrHandsThePageTheFirstListed) {
    SettingsCategoryList list("Search");
    std::vector<std::optional<std::string>> chosen;
    std::vector<std::string> searched;
    list.Chosen = [&](const std::optional<std::string>& name) { chosen.push_back(name); };
    list.Searched = [&](const std::string& query) { searched.push_back(query); };

    list.Show({"Alpha", "Beta"}, "Beta"); // still listed: marked, nothing raised
    EXPECT_EQ(list.List()->SelectedIndex(), 1);
    EXPECT_TRUE(chosen.empty());
    list.Show({"Alpha"}, "Beta"); // gone: the first listed is handed over
    EXPECT_EQ(chosen, (std::vector<std::optional<std::string>>{"Alpha"}));
    list.Show({}, "Alpha"); // nothing listed: none, and no mark
    EXPECT_EQ(chosen.back(), std::nullopt);
    EXPECT_EQ(list.List()->SelectedIndex(), -1);

    // Alpha is still listed, so this call raises nothing and the count below stays at three:
    // Alpha, none, then Beta from the click.
    list.Show({"Alpha", "Beta"}, "Alpha");
    list.List()->ItemInvoked.Raise(1); // a click chooses; out of range is ignored
    list.List()->ItemInvoked.Raise(7);
    EXPECT_EQ(chosen.back(), "Beta");
    EXPECT_EQ(chosen.size(), 3u);
    // A name that is not listed clears the mark instead of leaving the old one on Beta.
    list.Mark("Gamma");
    EXPECT_EQ(list.List()->SelectedIndex(), -1);

    // The query reaches the page without its outer spaces, and one change of text raises one
    // search.
    list.Search()->SetText("  be ");
    EXPECT_EQ(searched, std::vector<std::string>{"be"});
}

} // namespace
} // namespace Vantrel::Markup
