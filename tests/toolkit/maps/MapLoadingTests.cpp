#include "MapTestSupport.h"

#include "Toolkit/Core/UiScene.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace Vantrel;
using namespace Vantrel::Maps;
using namespace Vantrel::Maps::Testing;

namespace {

constexpr GeoPoint Here{26.15, -80.45};
constexpr float Step = 1.0f / 60;

struct LoadingFixture : MapFixture {
    std::shared_ptr<SlowSource> Source = std::make_shared<SlowSource>();
    std::shared_ptr<PolygonLayer> Layer = std::make_shared<PolygonLayer>("zones", Source);
    std::vector<std::string> Loaded;
    std::vector<std::string> Failed;
    LoadingFixture() {
        View->SetZoom(12);
        View->Layers.push_back(Layer);
        View->LayerLoaded.Add([this](const MapLayer& l) { Loaded.push_back(l.Id()); });
        View->LayerFailed.Add([this](const MapLayer&, const std::exception_ptr& e) {
            try {
                std::rethrow_exception(e);
            } catch (const std::exception& x) {
                Failed.push_back(x.what());
            }
        });
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i)
            Frame(Step);
    }
};

TEST(MapLoadingTest, FirstFrameAsksAtOnceAndAnswerShowsNextFrame) {
    LoadingFixture map;
    map.Frame();
    ASSERT_EQ(1u, map.Source->Requests.size());
    EXPECT_TRUE(map.View->IsLoadingFeatures());
    EXPECT_EQ(12, map.Source->Requests[0].Zoom);
    map.Source->Answer(0, {Square("z", Here, 0.01)});
    map.Frame();
    EXPECT_FALSE(map.View->IsLoadingFeatures());
    EXPECT_EQ(std::vector<std::string>{"zones"}, map.Loaded);
    EXPECT_EQ(1u, map.View->FeaturesOf(*map.Layer).size());
    map.Frames(30);
    EXPECT_EQ(1u, map.Source->Requests.size());
}

TEST(MapLoadingTest, PanningWaitsForTheViewToSettleThenAsksOnce) {
    LoadingFixture map;
    map.Frame();
    map.Source->Answer(0, {Square("z", Here, 0.01)});
    map.Frame();
    for (int i = 0; i < 60; ++i) {
        map.View->PanBy(2, 0);
        map.Frame();
    }
    EXPECT_EQ(1u, map.Source->Requests.size());
    EXPECT_EQ(1u, map.View->FeaturesOf(*map.Layer).size());
    map.Frames(8);
    EXPECT_EQ(1u, map.Source->Requests.size());
    map.Frames(2);
    EXPECT_EQ(2u, map.Source->Requests.size());
}

TEST(MapLoadingTest, SupersededRequestIsCancelledOnlyWhenTheNextIsMadeAndItsAnswerDropped) {
    LoadingFixture map;
    map.Frame();
    map.View->PanBy(50, 0);
    map.Frames(3);
    EXPECT_FALSE(map.Source->Requests[0].Token.IsCancellationRequested());
    map.Frames(10);
    ASSERT_EQ(2u, map.Source->Requests.size());
    EXPECT_TRUE(map.Source->Requests[0].Token.IsCancellationRequested());
    map.Source->Answer(0, {Square("late", Here, 0.01)});
    map.Frame();
    EXPECT_TRUE(map.View->FeaturesOf(*map.Layer).empty());
    EXPECT_TRUE(map.Loaded.empty());
    // Back to the view of the request in flight: no new request.
    map.View->PanBy(-50, 0);
    map.View->PanBy(50, 0);
    map.Frames(20);
    EXPECT_EQ(2u, map.Source->Requests.size());
}

TEST(MapLoadingTest, FailingSourceBacksOffAndReportsAnUnchangedErrorOnce) {
    LoadingFixture map;
    map.Frame();
    map.Source->Fail(0, "Database is down.");
    map.Frame();
    EXPECT_EQ(std::vector<std::string>{"Database is down."}, map.Failed);
    EXPECT_TRUE(map.Loaded.empty());
    // Not asked again on the next frames: the first wait is one second.
    map.Frames(50);
    EXPECT_EQ(1u, map.Source->Requests.size());
    map.Frames(20);
    ASSERT_EQ(2u, map.Source->Requests.size());
    map.Source->Fail(1, "Database is down.");
    map.Frame();
    EXPECT_EQ(1u, map.Failed.size());
    // The second wait is two seconds.
    map.Frames(100);
    EXPECT_EQ(2u, map.Source->Requests.size());
    map.Frames(30);
    ASSERT_EQ(3u, map.Source->Requests.size());
    map.Source->Fail(2, "Another error.");
    map.Frame();
    EXPECT_EQ(2u, map.Failed.size());
    // A success resets the back-off and the remembered error.
    map.Frames(300);
    ASSERT_EQ(4u, map.Source->Requests.size());
    map.Source->Answer(3, {});
    map.Frame();
    EXPECT_EQ(1u, map.Loaded.size());
}

TEST(MapLoadingTest, SourceThatThrowsFailsOnlyItsLayer) {
    LoadingFixture map;
    map.Source->ThrowAtOnce = true;
    auto pins = std::make_shared<PointLayer>("pins", ListOf({Pin("p", Here)}));
    map.View->Layers.push_back(pins);
    EXPECT_NO_THROW(map.Frame());
    map.Frame();
    EXPECT_EQ(std::vector<std::string>{"The source is broken."}, map.Failed);
    EXPECT_EQ(1u, map.View->FeaturesOf(*pins).size());
    map.Frames(30);
    EXPECT_EQ(1u, map.Failed.size());
}

TEST(MapLoadingTest, InvalidateAsksAgainAndReplacedSourceStartsEmpty) {
    LoadingFixture map;
    map.Frame();
    map.Source->Answer(0, {Square("z", Here, 0.01)});
    map.Frame();
    map.View->InvalidateFeatures();
    map.Frame();
    EXPECT_EQ(2u, map.Source->Requests.size());
    EXPECT_TRUE(map.View->IsLoadingFeatures());
    EXPECT_EQ(1u, map.View->FeaturesOf(*map.Layer).size());

    auto other = std::make_shared<SlowSource>();
    map.Layer->SetSource(other);
    map.Frame();
    EXPECT_TRUE(map.Source->Requests[1].Token.IsCancellationRequested());
    EXPECT_TRUE(map.View->FeaturesOf(*map.Layer).empty());
    EXPECT_EQ(1u, other->Requests.size());
}

TEST(MapLoadingTest, InMemoryListsFollowEveryViewChange) {
    MapFixture map;
    map.View->SetZoom(12);
    auto near = Pin("near", Here);
    auto list = ListOf({near});
    auto layer = std::make_shared<PointLayer>("pins", list);
    map.View->Layers.push_back(layer);
    map.Frame();
    EXPECT_EQ(1u, map.View->FeaturesOf(*layer).size());
    map.View->PanBy(1000, 0);
    EXPECT_TRUE(map.View->FeaturesOf(*layer).empty());
    EXPECT_FALSE(map.View->IsLoadingFeatures());
}

TEST(MapLoadingTest, AbandonedRequestsAreCappedAndCounted) {
    LoadingFixture map;
    map.Frame();
    for (int i = 0; i < 20; ++i) {
        map.View->PanBy(40, 0);
        map.Frames(10);
    }
    EXPECT_EQ(int32_t(MapView::MaxAbandonedRequests), map.View->AbandonedRequestCount());
    const auto asked = map.Source->Requests.size();
    EXPECT_EQ(MapView::MaxAbandonedRequests + 1, asked);
    // Once the abandoned ones end, the layer asks for the current view again.
    for (size_t i = 0; i + 1 < asked; ++i)
        map.Source->Answer(i, {});
    map.Frames(12);
    EXPECT_LE(map.View->AbandonedRequestCount(), 1);
    EXPECT_GT(map.Source->Requests.size(), asked);
}

// A host draws only the frames a scene asks for: the map must ask for each frame that takes a load
// further, or a view stays on the last answer until the pointer moves.
TEST(MapLoadingTest, AHostThatDrawsOnlyAskedFramesStillReachesEveryViewsAnswer) {
    LoadingFixture map;
    auto scene = std::make_shared<UiScene>();
    scene->SetRoot(map.View);
    // Draws the frames the scene asks for and no others, with the time they asked to wait.
    const auto drawAsked = [&](int most) {
        for (int drawn = 0; drawn < most; ++drawn) {
            const auto wait = scene->TakeFrameRequest();
            if (!wait) return drawn;
            scene->Render(map.Surface->GetCanvas(), std::max(*wait, Step));
        }
        return most;
    };
    scene->Render(map.Surface->GetCanvas(), Step);
    ASSERT_EQ(1u, map.Source->Requests.size());
    // The first request is made while drawing; the frame after it must come to take the answer.
    ASSERT_TRUE(scene->TakeFrameRequest().has_value());
    map.Source->Answer(0, {Square("z", Here, 0.01)});
    scene->Render(map.Surface->GetCanvas(), Step);
    EXPECT_EQ(std::vector<std::string>{"zones"}, map.Loaded);
    drawAsked(10);
    EXPECT_EQ(std::nullopt, scene->TakeFrameRequest());

    // A pan waits for the view to settle; the frame that ends the wait is asked for too.
    map.View->PanBy(80, 0);
    scene->Render(map.Surface->GetCanvas(), Step);
    drawAsked(30);
    ASSERT_EQ(2u, map.Source->Requests.size());
    map.Source->Answer(1, {Square("moved", Here, 0.01)});
    EXPECT_GT(drawAsked(30), 0);
    EXPECT_EQ(2u, map.Loaded.size());
    // What the answer set going may still ask for a frame from another thread: at rest, once the frames
    // asked for are drawn, none is asked for again.
    for (int quiet = 0, tries = 0; quiet < 3 && tries < 200; ++tries) {
        quiet = drawAsked(30) == 0 ? quiet + 1 : 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(std::nullopt, scene->TakeFrameRequest());
}

} // namespace
