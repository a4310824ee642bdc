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
    frame.Frame()->ApplyBreakpoint("phone");
    EXPECT_EQ(frame.Frame()->Folded(), (std::vector<std::string>{"search", "categories"}));
    EXPECT_THROW(frame.ShowCategory(nullptr), vt::ArgumentNullException);
    EXPECT_THROW(SettingsFrame::Build(nullptr, Vantrel::Testing::TestControls().get()),
                 vt::ArgumentNullException);
}

} // namespace
} // namespace Vantrel::Markup
