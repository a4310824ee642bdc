// Through the install program: the lane editor offers the install's zones, so a lane is given one to end
// at and keeps it. Each test ends with the store's check (TestSupport/InstallSession.h).

#include "TempDirectory.h"
#include "TestSupport/InstallSession.h"

#include "Ziverur/Application/LaneCommandsRelayClient.h"
#include "Ziverur/Application/LaneQueriesRelayClient.h"
#include "Ziverur/Application/ZiverurRelayJson.h"
#include "Ziverur/Application/ZoneQueriesRelayClient.h"
#include "Ziverur/Presentation/LaneEditorPage.h"
#include "Ziverur/Presentation/PageHelpers.h"

#include "TestSupport/TestControls.h"
#include "Toolkit/Controls/ComboBox.h"
#include "Toolkit/Controls/LookupBox.h"
#include "Toolkit/Controls/TextBox.h"

#include "vt/environment.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace Vantrel::Ziverur::Application;
using namespace vt::testing::install;

class ZoneLanes : public ::testing::Test {
protected:
    vt::testing::TempDirectory temp;
    std::filesystem::path Data() const { return temp.Path() / "install"; }
};

TEST_F(ZoneLanes, TheLaneEditorOffersTheInstallsZonesAndALaneKeepsTheOnePicked) {
    using Vantrel::Ziverur::Presentation::LaneEditorPage;
    InstallProcess install(Data());
    auto relay = Relay(install, SignIn(install).Access);
    auto lanes = std::make_shared<LaneQueriesRelayClient>(relay);
    auto contracts = Vantrel::Ziverur::Presentation::ZiverurContracts::Over(Vantrel::Testing::TestControls(),
                                                                           vt::Environment::BaseDirectory());
    const auto open = [&](std::optional<Lane> lane) {
        auto page = LaneEditorPage::Create(lanes, std::move(lane), std::make_shared<LaneCommandsRelayClient>(relay),
                                           *contracts, 0, std::make_shared<ZoneQueriesRelayClient>(relay));
        page->LoadAsync().GetResult();
        return page;
    };
    const auto stored = [&](const std::string& code) -> std::optional<Lane> {
        for (const auto& row : lanes->ListAsync({}).GetResult())
            if (row.Lane.Code == code) return row.Lane;
        return std::nullopt;
    };
    const auto destinations = [](LaneEditorPage& page) {
        std::vector<std::string> ids;
        for (const auto& row : page.Form()->Field<Vantrel::LookupBox>("destRef")->Rows())
            ids.push_back(row.Field("_id").value_or(""));
        std::ranges::sort(ids);
        return ids;
    };
    const std::vector<std::string> zones{"zone-fallback", "zone-ie", "zone-la", "zone-oc"};

    // The demo's zone lane opens on its zone, among every zone of the install, and may be saved.
    const auto oc = stored("LGB-OC");
    ASSERT_TRUE(oc);
    auto page = open(oc);
    EXPECT_EQ(page->Refusal(), std::nullopt);
    EXPECT_EQ(destinations(*page), zones);
    EXPECT_EQ(page->Form()->Field<Vantrel::LookupBox>("destRef")->SelectedId(), std::optional<std::string>("zone-oc"));
    page->Form()->SetValue("destRef", std::string("zone-ie"));
    page->SaveAsync().GetResult();
    EXPECT_EQ(page->Refusal().value_or(""), "");
    EXPECT_EQ(stored("LGB-OC")->DestinationRef, "zone-ie");

    // A new lane is given a zone to end at and keeps it.
    auto fresh = open(std::nullopt);
    fresh->Form()->Field<Vantrel::TextBox>("id")->SetText("LGB-LA2");
    fresh->Form()->Field<Vantrel::TextBox>("name")->SetText("Long Beach to the LA basin");
    fresh->Form()->SetValue("originTerminalId", oc->OriginTerminalId);
    auto kind = fresh->Form()->Field<Vantrel::ComboBox>("destKind");
    const auto& kinds = kind->Items();
    kind->SetSelectedIndex(static_cast<int32_t>(std::ranges::find(kinds, "Zone") - kinds.begin()));
    EXPECT_EQ(destinations(*fresh), zones);
    EXPECT_EQ(fresh->Refusal().value_or(""), "");
    fresh->Form()->SetValue("destRef", std::string("zone-la"));
    fresh->SaveAsync().GetResult();
    EXPECT_EQ(fresh->Refusal().value_or(""), "");
    const auto made = stored("LGB-LA2");
    ASSERT_TRUE(made);
    EXPECT_EQ(made->DestinationKind, LaneDestinationKind::Zone);
    EXPECT_EQ(made->DestinationRef, "zone-la");
    EXPECT_EQ(made->ServiceType(), "SD");
}

} // namespace
