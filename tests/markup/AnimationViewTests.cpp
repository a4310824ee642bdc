/*
 * Drives an animation view and checks playhead, load state, errors and pixels. Most tests feed it
 * a parsed document or a file path, step it with Update, which takes elapsed seconds rather than
 * an absolute time, then place and draw it on a raster surface. A source is read in the
 * background: one Update starts the read and a later one takes the result, so file tests must
 * settle the view before looking at its document. Other tests host the view in a scene or a form,
 * where rendering and layout drive it instead.
 */
#include "Markup/AnimationView.h"

#include "Toolkit/Core/FrameDispatcher.h"
#include "Gfx/Canvas.h"
#include "Gfx/Image.h"
#include "Gfx/Surface.h"
#include "Toolkit/Controls/Image.h"
#include "Toolkit/Core/Label.h"
#include "Markup/Form.h"
#include "Markup/FormLoader.h"
#include "Toolkit/Controls/RegularPolygon.h"
#include "Toolkit/Core/Theme.h"
#include "Toolkit/Core/UiScene.h"
#include "vt/io.h"

#include "TempDirectory.h"
#include "TestSupport/GoldenImage.h"
#include "TestSupport/TestControls.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace Vantrel::Markup {
namespace {

constexpr Gfx::Color Background(0xFF1E1F22u);
// The same value as the #FFE0303A fill in the documents, so a pixel under an opaque, unfaded layer
// can be compared for exact equality.
constexpr Gfx::Color Red(0xFFE0303Au);

// An empty object is a usable document: the tests below rely on "{}" giving a run of 2 seconds,
// and on a document without sizes giving a canvas of 400 × 300.
std::shared_ptr<const AnimationDocument> Parse(const std::string& text) {
    return std::make_shared<const AnimationDocument>(AnimationJson::Deserialize(text));
}

// Updates the view until its read off the frame thread has been taken.
void Settle(AnimationView& view) {
    // This first step is what starts the read. It is zero seconds long, as are those in the loop,
    // so the playhead is still where it was when the wait ends.
    view.Update(0);
    // The wait is bounded, so a read that never finishes fails the test instead of hanging the
    // run. A steady clock keeps the limit unaffected by changes to the system time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (view.IsLoading() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        view.Update(0);
    }
    // A failed ASSERT returns from this helper only and the calling test carries on, so callers
    // assert on the document again before they dereference it.
    ASSERT_FALSE(view.IsLoading());
}

// Places the view over the whole surface before drawing, since the fit depends on its bounds. The
// surface is cleared to an opaque colour first, so a pixel the view did not touch equals
// Background exactly.
std::unique_ptr<Gfx::Surface> Draw(AnimationView& view, int width, int height) {
    auto surface = Gfx::Surface::MakeRaster(width, height);
    view.Place({0, 0, static_cast<float>(width), static_cast<float>(height)});
    surface->GetCanvas().Clear(Background);
    view.Draw(surface->GetCanvas());
    return surface;
}

// The test framework builds a new fixture for each test, so files written by one test are not
// found in the folder of another.
class AnimationFiles : public ::testing::Test {
protected:
    // Creates the parent folders, so a name such as "forms/dot.animation.json" works directly.
    // Writing a name again replaces the text under the same path, which is how the reload tests
    // change a file behind the view's back.
    std::string Write(const std::string& name, const std::string& text) {
        const auto path = (m_temp / name).string();
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        vt::File::WriteAllText(path, text);
        return path;
    }
    std::string Folder() const { return m_temp.Path().string(); }

    vt::testing::TempDirectory m_temp;
};

// A square that slides right, a parent without an element that turns its child, and a layer that fades.
constexpr const char* Scene = R"({"duration": 2, "width": 200, "height": 100, "layers": [
  {"name": "slide", "element": {"type": "Rectangle", "properties": {"bounds": "0,0,40,40", "fill": "#FFE0303A"}},
   "tracks": [{"channel": "x", "keys": [{"time": 0, "value": 10, "easing": "linear"}, {"time": 2, "value": 150}]},
              {"channel": "y", "keys": [{"time": 0, "value": 50}]},
              {"channel": "rotation", "keys": [{"time": 0, "value": 0, "easing": "linear"}, {"time": 2, "value": 90}]}]},
  {"name": "arm", "tracks": [{"channel": "x", "keys": [{"time": 0, "value": 100}]},
                             {"channel": "y", "keys": [{"time": 0, "value": 20}]},
                             {"channel": "rotation", "keys": [{"time": 0, "value": 0, "easing": "linear"},
                                                              {"time": 2, "value": 180}]}],
   "layers": [{"element": {"type": "Rectangle", "properties": {"bounds": "20,-5,60,5", "fill": "#FF3080E0"}}}]},
  {"name": "fade", "element": {"type": "RegularPolygon",
     "properties": {"bounds": "0,0,30,30", "sides": 3, "fill": "#FF40C040", "strokeWidth": 0}},
   "tracks": [{"channel": "x", "keys": [{"time": 0, "value": 160}]},
              {"channel": "opacity", "keys": [{"time": 0, "value": 1, "easing": "linear"}, {"time": 2, "value": 0.2}]},
              {"channel": "prop:Sides", "keys": [{"time": 0, "value": 3, "easing": "linear"}, {"time": 2, "value": 8}]},
              {"channel": "height", "keys": [{"time": 0, "value": 30, "easing": "linear"}, {"time": 2, "value": 60}]}]}]})";

// Each entry holds the step since the frame before it, not its time: 0, then 0.8, then 0.7 more
// gives 1.5 s. Reordering the entries would change the frames. At 0.8 s of 2 the sliding square is
// 40% along, at x = 10 + 140 × 0.4 = 66, turned by 36 degrees.
TEST(AnimationView, GoldenFramesOfAnAnimation) {
    AnimationView view;
    view.SetRegistry(Vantrel::Testing::TestControls().get());
    view.SetDocument(Parse(Scene));
    const struct {
        float seconds;
        const char* golden;
    } frames[] = {
        {0, "markup/animation-0s"}, {0.8f, "markup/animation-0.8s"}, {0.7f, "markup/animation-1.5s"}};
    for (const auto& frame : frames) {
        view.Update(frame.seconds);
        auto surface = Draw(view, 200, 100);
        EXPECT_TRUE(Gfx::Testing::MatchesGolden(*surface, frame.golden)) << frame.golden;
    }
    // The "prop:" channel wrote rounded values into the element each frame.
    const auto& polygon = dynamic_cast<RegularPolygon&>(*view.Layers()[2].Element);
    // This reads what the last frame left behind, at 1.5 s of 2. The index 2 is the "fade" layer,
    // because top-level layers keep the order of the document.
    EXPECT_EQ(polygon.Sides(), 7) << "3 + 5 × 0.75 = 6.75";
}

// Covers three ways to have nothing to play: no source at all, a source whose file is missing, and
// a document whose canvas has no width. The first two are compared with different golden pictures.
TEST(AnimationView, Placeholders) {
    AnimationView empty;
    empty.SetRegistry(Vantrel::Testing::TestControls().get());
    empty.Update(0);
    EXPECT_FALSE(empty.IsLoading());
    // The surface is a temporary that lives until the end of the full expression, long enough for
    // the comparison to read it.
    EXPECT_TRUE(Gfx::Testing::MatchesGolden(*Draw(empty, 200, 80), "markup/animation-none"));

    AnimationView missing;

    missing.SetRegistry(Vantrel::Testing::TestControls().get());
    missing.SetSource("missing.animation.json");
    Settle(missing);
    EXPECT_EQ(missing.Document(), nullptr);
    EXPECT_EQ(missing.LoadError(), std::nullopt) << "a missing file is no document, not an error";
    EXPECT_TRUE(Gfx::Testing::MatchesGolden(*Draw(missing, 300, 80), "markup/animation-missing"));

    // A document with no canvas area draws the placeholder too.
    AnimationView flat;
    flat.SetRegistry(Vantrel::Testing::TestControls().get());
    flat.SetDocument(Parse(R"({"width": 0})"));
    // The surface dies at the end of this statement, while the snapshot stays alive for the pixel
    // count below.
    const auto image = Draw(flat, 300, 80)->Snapshot();
    int stroked = 0;
    // Walks the top row, leaving out 20 pixels at each end, which gives 260 samples. A missing
    // frame would count 0 and a solid one 260, so a dashed line must fall between the two limits.
    for (int x = 20; x < 280; ++x)
        stroked += image->PixelAt(x, 0) != Background ? 1 : 0;
    EXPECT_GT(stroked, 100) << "the dashed frame";
    EXPECT_LT(stroked, 260) << "with gaps";
}

TEST_F(AnimationFiles, ReadsOffTheFrameThreadAndNotAgainUntilTheSourceChanges) {
    const auto path = Write("wave.animation.json", R"({"duration": 3})");
    AnimationView view;
    view.SetRegistry(Vantrel::Testing::TestControls().get());
    view.SetSource(path);
    EXPECT_EQ(view.Document(), nullptr);
    // The half second passes while there is no document, and it is not owed to the playhead later:
    // the time is still 0 once the read has been taken.
    view.Update(0.5f);
    // Must be checked before the next Update, since that one may already take the result.
    EXPECT_TRUE(view.IsLoading()) << "the read runs on the pool";
    Settle(view);
    ASSERT_NE(view.Document(), nullptr);
    EXPECT_EQ(view.Document()->Duration, 3);
    EXPECT_EQ(view.Time(), 0);
    EXPECT_TRUE(view.IsPlaying());

    Write("wave.animation.json", R"({"duration": 4})");
    // The file now says 4 seconds, but the source path is unchanged, so this step starts no read.
    // Only Reload makes the view look at the same path again.
    view.Update(0);
    EXPECT_FALSE(view.IsLoading());
    EXPECT_EQ(view.Document()->Duration, 3) << "not read again until asked";
    view.Reload();
    Settle(view);
    EXPECT_EQ(view.Document()->Duration, 4);

    // A file holding the JSON value null does exist and does parse, so unlike a missing file it
    // leaves an error. With no document the view is not playing either.
    const auto nullDocument = Write("null.animation.json", "null");
    view.SetSource(nullDocument);
    Settle(view);
    EXPECT_EQ(view.Document(), nullptr);
    EXPECT_EQ(view.LoadError(), "The document is not an animation.");
    EXPECT_FALSE(view.IsPlaying());
    Write("null.animation.json", "{}");
    view.Update(0);
    EXPECT_FALSE(view.IsLoading()) << "a failed load is not retried";
    EXPECT_EQ(view.Document(), nullptr);

    // A read under way when the source changes is not taken, even when the new source is empty.
    view.SetSource(path);
    // Starts the read that the next line abandons. Without this step there would be no result
    // under way to reject.
    view.Update(0);
    view.SetSource("");
    // Gives the abandoned read time to finish, so that the next Update meets a result it has to
    // turn down. Without the pause the test could pass merely because nothing had arrived yet.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    view.Update(0);
    EXPECT_EQ(view.Document(), nullptr);
    EXPECT_FALSE(view.IsLoading());

    // A layer element that cannot be built leaves the view without a document.
    view.SetSource(Write("bad.animation.json", R"({"layers": [{"element": {"type": "Nope"}}]})"));
    Settle(view);
    EXPECT_EQ(view.Document(), nullptr);
    ASSERT_TRUE(view.LoadError());
    // Only the start of the message is fixed here; the rest may vary. The ASSERT above keeps the
    // test from dereferencing an empty error.
    EXPECT_TRUE(view.LoadError()->starts_with("Control type 'Nope' is not registered."));

    // A document bigger than a form may be is not read.
    view.SetSource(
        Write("big.animation.json", "{\"pad\":\"" + std::string(AnimationJson::MaxBytes, ' ') + "\"}"));
    Settle(view);
    EXPECT_EQ(view.Document(), nullptr);
    ASSERT_TRUE(view.LoadError());
}

// Setting an asset folder confines both the document and the files its layers name. The test first
// shows that a picture inside the folder loads, then tries three ways out of it, then a document
// that itself lies outside, and last a view with no asset folder, which may read the same outside
// file.
TEST_F(AnimationFiles, AFormsAnimationReadsOnlyInsideTheFormsFolder) {
    const auto forms = (m_temp / "forms").string();
    std::filesystem::create_directories(forms);
    std::filesystem::create_directories(m_temp / "forms" / "art");
    // A 4 × 4 red picture beside the form, and the same one outside it.
    const auto pixels = std::vector<uint8_t>(4 * 4 * 4, 0);
    auto red = std::vector<uint8_t>(pixels);
    // Each pixel is four bytes. Setting bytes 2 and 3 gives opaque red, as the check against
    // 0xFFFF0000 confirms, and the other two channels stay at zero.
    for (size_t i = 0; i < red.size(); i += 4) {
        red[i + 2] = 0xFF;
        red[i + 3] = 0xFF;
    }
    // The last argument is the length of a row in bytes: 4 pixels × 4 bytes = 16.
    const auto png = Gfx::Image::FromPixels(4, 4, red, 16)->EncodePng();
    for (const auto* name : {"forms/art/dot.png", "secret.png"}) {
        std::ofstream out(m_temp / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    }
    // A link inside the folder that leads back to its parent. The path "escape/secret.png" has no
    // ".." in it and looks as if it were inside, so comparing path text alone would let it
    // through; links have to be resolved first.
    std::filesystem::create_directory_symlink(m_temp.Path(), m_temp / "forms" / "escape");

    const std::string inside = R"({"width": 40, "height": 40, "layers": [
        {"element": {"type": "Image", "properties": {"source": "art/dot.png", "bounds": "0,0,40,40",
                                                     "stretch": "Fill"}}}]})";
    AnimationView view;
    view.SetRegistry(Vantrel::Testing::TestControls().get());
    view.SetAssetFolder(forms);
    view.SetSource(Write("forms/dot.animation.json", inside));
    Settle(view);
    ASSERT_NE(view.Document(), nullptr) << view.LoadError().value_or("");
    const auto& image = dynamic_cast<Vantrel::Image&>(*view.Layers()[0].Element);
    // The element ends up with the full resolved path instead of the relative text of the
    // document. The expected value is resolved too, because the temporary folder may itself be
    // reached through a link.
    EXPECT_EQ(image.Source(),
              std::filesystem::weakly_canonical(m_temp / "forms" / "art" / "dot.png").string());
    // Nothing has been drawn yet at this point, so the bitmap cannot come from a lazy load on
    // first paint.
    ASSERT_NE(image.Bitmap(), nullptr) << "pictures are decoded with the document";
    EXPECT_EQ(Draw(view, 40, 40)->Snapshot()->PixelAt(20, 20), Gfx::Color(0xFFFF0000u));

    // A step up to the parent, a link that leaves the folder, and an absolute path. The error
    // quotes the source as the document wrote it, not the place it resolves to.
    const struct {
        const char* source;
        const char* refused;
    } outside[] = {{"../secret.png", "'../secret.png'"},
                   {"escape/secret.png", "'escape/secret.png'"},
                   {"/etc/passwd", "'/etc/passwd'"}};
    for (const auto& o : outside) {
        const std::string text =
            std::string(R"({"layers": [{"element": {"type": "Image", "properties": {"source": ")") +
            o.source + R"("}}}]})";
        view.SetSource(Write("forms/leak.animation.json", text));
        // All three passes write to one path, so from the second pass on setting the source
        // changes nothing and only this call causes the new text to be read.
        view.Reload();
        Settle(view);
        EXPECT_EQ(view.Document(), nullptr) << o.source;
        EXPECT_EQ(view.LoadError(),
                  std::string(o.refused) +
                      " is outside the forms folder. A document may only reference files beside it.");
    }

    // The document itself must lie inside the folder too.
    view.SetSource(Write("elsewhere.animation.json", "{}"));
    Settle(view);
    EXPECT_EQ(view.Document(), nullptr);
    ASSERT_TRUE(view.LoadError());

    // The program's own animations are not confined.
    AnimationView own;
    own.SetRegistry(Vantrel::Testing::TestControls().get());
    // The same file and text that were refused above. The one difference is that this view was
    // given no asset folder.
    own.SetSource(Write("elsewhere.animation.json", "{}"));
    Settle(own);
    EXPECT_NE(own.Document(), nullptr);
}

// Follows one view through a scene: the first render starts the read, the finished read is posted
// to the dispatcher, and the next render takes it. A frame request of 0 means a frame is wanted at
// once, and nullopt means none is wanted. Taking a request also clears it, so leftovers are taken
// before each check that depends on what happens next.
TEST_F(AnimationFiles, APostedReadWakesTheSceneAndPlayingAsksForFrames) {
    auto scene = std::make_shared<UiScene>();
    auto dispatcher = std::make_shared<FrameDispatcher>();
    scene->SetDispatcher(dispatcher);
    auto view = std::make_shared<AnimationView>();
    view->SetRegistry(Vantrel::Testing::TestControls().get());
    scene->SetRoot(view);
    auto surface = Gfx::Surface::MakeRaster(100, 100);
    view->SetSource(Write("a.animation.json", R"({"duration": 1})"));
    scene->Render(surface->GetCanvas(), 0);
    (void)scene->TakeFrameRequest();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Waits without rendering, so the posted work stays in the queue and the request checked below
    // comes from the post alone.
    while (dispatcher->PendingCount() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(scene->TakeFrameRequest(), 0.0f) << "the finished read is posted, which asks for a frame";
    scene->Render(surface->GetCanvas(), 0);
    ASSERT_NE(view->Document(), nullptr);
    EXPECT_EQ(scene->TakeFrameRequest(), 0.0f) << "a playing view asks for the next frame";
    view->SetLoop(false);
    // A step of 2 seconds on a run of 1, with looping off, carries the playhead past the end and
    // stops the view.
    scene->Render(surface->GetCanvas(), 2);
    EXPECT_FALSE(view->IsPlaying());
    (void)scene->TakeFrameRequest();
    // One more frame after the stop. The request left by the stopping frame was taken first, so a
    // request seen now could only come from a view that still wants frames.
    scene->Render(surface->GetCanvas(), 0.1f);
    EXPECT_EQ(scene->TakeFrameRequest(), std::nullopt) << "a stopped view lets the loop sleep";
}

TEST(AnimationView, PlayheadLoopsStopsAndRunsBackwards) {
    AnimationView view;
    view.SetRegistry(Vantrel::Testing::TestControls().get());
    int completed = 0;
    view.Completed.Add([&] { ++completed; });
    view.SetLoop(false);
    view.SetDocument(Parse("{}"));
    // The default run is 2 seconds. 1.5 is inside it; the next step of 1 would reach 2.5 and is
    // held at 2, which ends playback. The further step after that must not raise Completed a
    // second time.
    view.Update(1.5f);
    EXPECT_FLOAT_EQ(view.Time(), 1.5f);
    view.Update(1);
    EXPECT_EQ(view.Time(), 2);
    EXPECT_FALSE(view.IsPlaying());
    view.Update(1);
    EXPECT_EQ(completed, 1);

    view.SetLoop(true);
    view.SetDocument(Parse("{}"));
    // With looping on, 2.25 is one run of 2 plus 0.25. Setting the document again is what got the
    // stopped view playing.
    view.Update(2.25f);
    EXPECT_FLOAT_EQ(view.Time(), 0.25f);
    view.SetSpeed(-1);
    // 0.25 − 0.75 = −0.5, which wraps to 1.5 from the end of the run.
    view.Update(0.75f);
    EXPECT_FLOAT_EQ(view.Time(), 1.5f);
    view.SetSpeed(-4);
    // 1.5 − 4 × 1.25 = −3.5. Adding a single run would leave −1.5, still outside, so the wrap must
    // cope with several runs at once: −3.5 + 4 = 0.5.
    view.Update(1.25f);
    EXPECT_FLOAT_EQ(view.Time(), 0.5f) << "a step back past a whole run (to -3.5) still lands inside it";
    view.SetLoop(false);
    view.Update(1);
    EXPECT_EQ(view.Time(), 0);
    EXPECT_TRUE(view.IsPlaying()) << "without looping, running backwards stops at 0 and plays on";

    // With autoplay off a new document is loaded but stays still, so a full second moves nothing.
    view.SetAutoPlay(false);
    view.SetDocument(Parse("{}"));
    view.Update(1);
    EXPECT_EQ(view.Time(), 0);
    EXPECT_FALSE(view.IsPlaying());
    view.SetDocument(nullptr);
    EXPECT_TRUE(view.Layers().empty());
}

TEST(AnimationView, FitsTheCanvasAndSkipsTransparentLayers) {
    AnimationView view;
    view.SetRegistry(Vantrel::Testing::TestControls().get());
    // The first layer paints the whole canvas red. The two after it would cover it in blue, but
    // one has an opacity below zero, which must count as fully transparent and take its child with
    // it, and the other is hidden along with its child.
    view.SetDocument(Parse(R"({"layers": [
        {"element": {"type": "Rectangle", "properties": {"bounds": "0,0,400,300", "strokeWidth": 0, "fill": "#FFE0303A"}}},
        {"tracks": [{"channel": "opacity", "keys": [{"value": -0.5}]}],
         "element": {"type": "Rectangle", "properties": {"bounds": "0,0,400,300", "strokeWidth": 0, "fill": "#FF3080E0"}},
         "layers": [{"element": {"type": "Rectangle", "properties": {"bounds": "0,0,400,300", "strokeWidth": 0, "fill": "#FF3080E0"}}}]},
        {"hidden": true, "layers": [{"element": {"type": "Rectangle", "properties": {"bounds": "0,0,400,300", "strokeWidth": 0, "fill": "#FF3080E0"}}}]}]})"));
    const auto image = Draw(view, 200, 300)->Snapshot();
    // The 400 × 300 canvas fits a 200 × 300 view at a scale of 0.5, giving 200 × 150 centred from
    // row 75 to row 225. The samples sit on either side of both edges.
    EXPECT_EQ(image->PixelAt(100, 74), Background);
    EXPECT_EQ(image->PixelAt(100, 76), Red);
    EXPECT_EQ(image->PixelAt(199, 150), Red);
    EXPECT_EQ(image->PixelAt(100, 224), Red);
    EXPECT_EQ(image->PixelAt(100, 226), Background);
}

// A form has an animation view of its own, the island, apart from those placed in its content. It
// lies between the content and the reveal element, takes up no room until it has a document, then
// covers the whole form without catching clicks. The named view in the grid shows that properties
// from the form's text arrive unchanged.
TEST(AnimationView, TheFormCarriesItsIsland) {
    auto instance = FormLoader(Vantrel::Testing::TestControls().get())
                        .Load(FormJson::Deserialize(R"({"root":{"type":"Form","children":[
        {"type":"Grid","children":[{"type":"AnimationView","name":"wave","properties":{
            "source":"wave.animation.json","autoPlay":false,"loop":false,"speed":2}}]}]}})"));
    auto& form = *instance.FormElement;
    ASSERT_EQ(form.Children().size(), 3u);
    EXPECT_EQ(form.Children()[0], form.Content());
    EXPECT_EQ(form.Children()[1], std::static_pointer_cast<UiElement>(form.Island()));
    EXPECT_EQ(form.Children()[2], std::static_pointer_cast<UiElement>(form.RevealElement()));
    EXPECT_FALSE(form.HasAnimation());
    form.SetBounds({0, 0, 300, 200});
    form.Layout();
    EXPECT_EQ(form.Island()->Bounds(), Gfx::Rect{});
    form.Island()->SetDocument(Parse("{}"));
    EXPECT_TRUE(form.HasAnimation());
    // Giving the island a document does not in itself place it in this test; the form is laid out
    // again before the new bounds are read.
    form.Layout();
    EXPECT_EQ(form.Island()->Bounds(), (Gfx::Rect{0, 0, 300, 200}));
    EXPECT_TRUE(form.Island()->IsArranged());
    EXPECT_NE(form.FindElementAt({150, 100}), std::static_pointer_cast<UiElement>(form.Island()))
        << "clicks go through the island to the form";

    const auto wave = instance.Find<AnimationView>("wave");
    EXPECT_EQ(wave->Source(), "wave.animation.json");
    EXPECT_FALSE(wave->AutoPlay());
    EXPECT_FALSE(wave->Loop());
    EXPECT_EQ(wave->Speed(), 2);
    EXPECT_EQ(wave->Registry(), Vantrel::Testing::TestControls().get())
        << "layers are built with the form's own registry";
}

// Forty layers over a 512-row view drawn in eight bands of 64 rows: shapes that straddle the band
// edges, turned, grown and faded, a parent that turns and fades a child, all at a fitted scale, come out
// as when each layer is drawn directly in turn.
TEST(AnimationView, AFrameDrawnInBandsIsTheFrameDrawnLayerByLayer) {
    std::string layers;
    for (int i = 0; i < 40; ++i) {
        const auto n = std::to_string(i);
        // Tops a few rows above each multiple of 64, so every shape crosses a band edge.
        const auto y = std::to_string((i % 8) * 64 - 10 + i % 5);
        // Shapes with the same i % 8 lie in one row and shift by 16: for i = 0, 8, 16, 24 and 32
        // the lefts are 0, 16, 32, 48 and 64. That is less than a shape's width, so the order of
        // painting matters within a band too.
        const auto x = std::to_string((i * 47) % 360);
        const std::string element =
            i % 3 == 0
                ? R"({"type":"RegularPolygon","properties":{"bounds":"0,0,30,30","sides":5,"fill":"#FF40C040","strokeWidth":0}})"
                : R"({"type":"Rectangle","properties":{"bounds":"0,0,26,22","cornerRadius":4,"fill":"#FF3080E0","stroke":"#FFE0303A"}})";
        if (!layers.empty()) layers += ",";
        // Every track has a single key, so values hold for the whole run and no Update is needed
        // before drawing. The different remainders mix the cases: each enlarged shape (i % 4 == 0)
        // is also faded, while other faded shapes keep their size.
        layers += R"({"name":"s)" + n + R"(","element":)" + element + R"(,"tracks":[)" +
                  R"({"channel":"x","keys":[{"value":)" + x + "}]}," + R"({"channel":"y","keys":[{"value":)" +
                  y + "}]}," + R"({"channel":"rotation","keys":[{"value":)" + std::to_string(i * 17 % 90) +
                  "}]}," + R"({"channel":"scale","keys":[{"value":)" + (i % 4 == 0 ? "1.6" : "1") + "}]}," +
                  R"({"channel":"opacity","keys":[{"value":)" + (i % 2 == 0 ? "0.45" : "1") + "}]}]}";
    }
    // The child is 280 tall against bands of 64 rows, so it crosses several of them, and its turn
    // and fade come from a parent that draws nothing itself.
    layers +=
        R"(,{"name":"arm","tracks":[{"channel":"x","keys":[{"value":200}]},{"channel":"y","keys":[{"value":250}]},
        {"channel":"rotation","keys":[{"value":33}]},{"channel":"opacity","keys":[{"value":0.6}]}],
        "layers":[{"element":{"type":"Rectangle","properties":{"bounds":"-10,-140,10,140","fill":"#FFE0C030"}}}]})";
    AnimationView view;
    view.SetRegistry(Vantrel::Testing::TestControls().get());
    view.SetDocument(Parse(R"({"duration":1,"width":400,"height":512,"layers":[)" + layers + "]}"));
    const Gfx::Rect bounds{0, 0, 380, 512};
    view.Place(bounds);

    // The bands are asked for by number, so the frame is banded on a machine of any size.
    const char* before = std::getenv("CARROWEN_BANDS");
    // Copied because setenv may invalidate the pointer getenv returned. Afterwards that pointer
    // serves only to tell a variable that was unset from one that was empty, so the right state is
    // put back for later tests in this process.
    const std::string kept = before ? before : "";
    ::setenv("CARROWEN_BANDS", "8", 1);
    auto banded = Gfx::Surface::MakeRaster(380, 512);
    banded->GetCanvas().Clear(Background);
    view.Draw(banded->GetCanvas());
    if (before)
        ::setenv("CARROWEN_BANDS", kept.c_str(), 1);
    else
        ::unsetenv("CARROWEN_BANDS");

    auto direct = Gfx::Surface::MakeRaster(380, 512);
    auto& canvas = direct->GetCanvas();
    canvas.Clear(Background);
    // min(380 / 400, 512 / 512) = 0.95, so the width decides. The picture is 486.4 rows high and
    // starts 12.8 rows down, which puts shape edges at fractions of a pixel as well.
    const float s = std::min(bounds.Width() / 400, bounds.Height() / 512);
    canvas.Save();
    canvas.ClipRect(bounds, false);
    // Repeats the view's own fit by hand, as layers are drawn in canvas units. The move comes
    // before the scale so that the offset counts in surface pixels and is not itself scaled.
    canvas.Translate(bounds.Left + bounds.Width() * 0.5f - 400 * s * 0.5f,
                     bounds.Top + bounds.Height() * 0.5f - 512 * s * 0.5f);
    canvas.Scale(s, s);
    // Walks the top-level layers only; DrawLayer is relied on to draw the children, such as the
    // one under "arm".
    for (const auto& layer : view.Layers())
        view.DrawLayer(canvas, layer);
    canvas.Restore();

    EXPECT_TRUE(Gfx::Testing::MatchesSurface(*banded, *direct, {8, 0}));
    // The frame is not empty: the faded, turned shapes are there.
    EXPECT_NE(direct->PixelAt(210, 250), Background);
}

} // namespace
} // namespace Vantrel::Markup
