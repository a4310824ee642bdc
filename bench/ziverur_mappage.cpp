// The ziverur map row as a dispatcher uses it, against the install program on loopback with its demo
// data (three port metros' geometry, the demo company's ports, terminals, cities, zones and service
// area), every reference layer switched on, the zone cells and the pins, at 1600 × 960 and 1x:
//
// - the first paint: from the page's creation until the first frame that draws every layer's answer for
//   the view the page frames itself on (and, with the aerial basemap on, every tile the install
//   draws), with frames drawn as the window host draws them (when the scene asks, at most 60 a second,
//   each advancing the scene by the real time since the last, and no request performed on the frame
//   thread);
// - the 60-mile preview of a radius rule around each of the demo's anchors, from the control change to
//   the frame that shows the install's answer;
// - the mouse wheel's real step, a quarter of a zoom level about the map's centre, one frame a step,
//   and a slow pan, over the loaded map (the frame figures);
// - a zone editor's click on a postal-code cell to the frame that draws the cell in its new colour;
// - a blade's mini map, from its build to the frame that draws its counties and roads.

#include "TestSupport/InstallSession.h"
#include "BenchFolder.h"
#include "FrameTimes.h"
#include "SceneFrames.h"

#include "Install/AerialTiles.h"
#include "Application/Screens/CachedTileSource.h"
#include "Application/Screens/TileCacheRelay.h"
#include "Ziverur/Application/CityQueriesRelayClient.h"
#include "Ziverur/Application/MapQueriesRelayClient.h"
#include "Ziverur/Application/PlaceCommandsRelayClient.h"
#include "Ziverur/Application/PlaceQueriesRelayClient.h"
#include "Ziverur/Application/ServiceAreaCitiesRelayClient.h"
#include "Ziverur/Application/ServiceAreaCommandsRelayClient.h"
#include "Ziverur/Application/ServiceAreaQueriesRelayClient.h"
#include "Ziverur/Application/ServiceAreaRules.h"
#include "Ziverur/Application/ZoneCommandsRelayClient.h"
#include "Ziverur/Application/ZoneQueriesRelayClient.h"
#include "Ziverur/Presentation/BladeMiniMaps.h"
#include "Ziverur/Presentation/MapContract.h"
#include "Ziverur/Presentation/MapPage.h"
#include "Ziverur/Presentation/PageHelpers.h"
#include "Ziverur/Presentation/ServiceAreaPage.h"
#include "Ziverur/Presentation/ServiceAreaPanel.h"
#include "Ziverur/Presentation/ZoneEditorPage.h"

#include "Toolkit/Controls/ComboBox.h"
#include "Toolkit/Core/FrameDispatcher.h"
#include "Toolkit/Core/Panel.h"
#include "Toolkit/Core/TextBlock.h"
#include "Toolkit/Core/UiScene.h"
#include "Toolkit/Geography/ITileSource.h"
#include "Toolkit/Maps/MapView.h"

#include "Gfx/Surface.h"

#include "Markup/ControlRegistry.h"
#include "vt/http_engine.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using namespace Vantrel;
using namespace Vantrel::Ziverur::Presentation;
using namespace Vantrel::Ziverur::Application;
using Clock = std::chrono::steady_clock;

constexpr float Width = 1600;
constexpr float Height = 960;
// Past this a page that has not settled is reported as a failure rather than timed.
constexpr auto GiveUp = std::chrono::seconds(20);

// The install program on a data folder of its own, removed once the program has stopped.
struct Install {
    bench::BenchFolder folder{"mappage"};
    vt::testing::install::InstallProcess process{folder.path};
    std::string token = vt::testing::install::SignIn(process).Access;
};

Install& Shared() {
    static Install install;
    return install;
}

const Markup::CarriedContracts& Contracts() {
    static const auto contracts =
        ZiverurContracts::Over(Vantrel::Markup::ControlRegistry::Create(), std::string(ZIVERUR_CARRIED_DIR));
    return *contracts;
}

const ParsedMapContract& Contract() {
    static const auto contract = MapContract::Checked(Contracts());
    return contract;
}

// The ports the map row reads, over a relay of their own (a new HTTP client: no connection is reused
// from an earlier page).
struct Ports {
    std::shared_ptr<Vantrel::Application::Relay::RelayClient> Relay =
        vt::testing::install::Relay(Shared().process, Shared().token);
    std::shared_ptr<MapQueriesRelayClient> Map = std::make_shared<MapQueriesRelayClient>(Relay);
};

// Frames as the window host draws them: one when the scene asked for it (at once or by a deadline) or
// work came back to the frame thread, no closer than a sixtieth of a second apart, advancing the scene
// by the real time since the last frame (by at most one interval when it was not asked for); in
// between, a short sleep.
class Host {
public:
    static constexpr double Interval = 1.0 / 60.0;

    Host(std::shared_ptr<UiScene> scene, std::shared_ptr<FrameDispatcher> frame, float width = Width,
         float height = Height)
        : m_scene(std::move(scene)), m_frame(std::move(frame)),
          m_surface(Gfx::Surface::MakeRaster(static_cast<int>(width), static_cast<int>(height), 1)),
          m_last(Clock::now() - Seconds(Interval)) {
        m_scene->SetDispatcher(m_frame);
        // As on the window host's frame thread: no request is performed here while the caller waits.
        vt::http::SetPerformsRequestsOnThisThread(false);
    }
    ~Host() { vt::http::SetPerformsRequestsOnThisThread(true); }
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // One turn of the loop: draws a frame when one is wanted and allowed, else sleeps a little.
    // Whether it drew.
    bool Turn() {
        const auto now = Clock::now();
        const bool pending = m_frame->PendingCount() > 0;
        if (pending && !m_sawWork) m_sawWork = now;
        const bool due = m_due && now >= *m_due;
        if (!(m_wanted || pending || due) || now < m_last + Seconds(Interval)) {
            std::this_thread::sleep_for(std::chrono::microseconds(50));
            return false;
        }
        double dt = std::chrono::duration<double>(now - m_last).count();
        if (!due) dt = std::min(dt, Interval);
        m_last = now;
        m_wanted = false;
        auto& canvas = m_surface->GetCanvas();
        const int saved = canvas.Save();
        m_scene->Render(canvas, static_cast<float>(dt));
        canvas.RestoreToCount(saved);
        benchmark::DoNotOptimize(m_surface->Pixels().data());
        const auto request = m_scene->TakeFrameRequest();
        m_due = request ? std::optional<Clock::time_point>(now + Seconds(*request)) : std::nullopt;
        ++m_frames;
        return true;
    }

    // Turns until done() holds after a drawn frame, calling each() before every turn; false when it
    // gave up.
    bool RunUntil(const std::function<bool()>& done, const std::function<void()>& each = {}) {
        const auto start = Clock::now();
        while (Clock::now() - start < GiveUp) {
            if (each) each();
            if (Turn() && done()) return true;
        }
        return false;
    }

    // Nothing waits for the frame thread and the scene asks for no frame soon: what is on screen stays.
    bool Idle() const {
        return m_frame->PendingCount() == 0 && !m_wanted &&
               (!m_due || *m_due - Clock::now() > std::chrono::milliseconds(250));
    }

    void Want() { m_wanted = true; }
    // When work posted back to the frame thread was first seen waiting since the last call, if it was.
    std::optional<Clock::time_point> TakeSawWork() { return std::exchange(m_sawWork, std::nullopt); }
    // The frames drawn in one second in which nothing is done to the scene.
    int IdleFramesPerSecond() {
        const int before = m_frames;
        const auto start = Clock::now();
        while (Clock::now() - start < std::chrono::seconds(1))
            Turn();
        return m_frames - before;
    }
    int Frames() const { return m_frames; }
    UiScene& Scene() { return *m_scene; }
    Gfx::Surface& Surface() { return *m_surface; }

private:
    static Clock::duration Seconds(double s) {
        return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(s));
    }

    std::shared_ptr<UiScene> m_scene;
    std::shared_ptr<FrameDispatcher> m_frame;
    std::unique_ptr<Gfx::Surface> m_surface;
    Clock::time_point m_last;
    std::optional<Clock::time_point> m_due;
    bool m_wanted = true;
    int m_frames = 0;
    std::optional<Clock::time_point> m_sawWork;
};

std::shared_ptr<Panel> Root(const std::shared_ptr<UiElement>& element, float width, float height) {
    auto root = std::make_shared<Panel>();
    const auto bounds = Gfx::Rect::FromXYWH(0, 0, width, height);
    root->SetBounds(bounds);
    element->SetBounds(bounds);
    root->Children().Add(element);
    return root;
}

// The background work a page hands to its owner, kept so that a fault is reported, not lost.
struct Work {
    std::vector<vt::Task<>> Tasks;
    void Add(const vt::Task<>& task) { Tasks.push_back(task); }
    bool Done() const {
        return std::all_of(Tasks.begin(), Tasks.end(), [](const vt::Task<>& t) { return t.IsCompleted(); });
    }
    // Waits for every task and rethrows the first fault.
    void Finish() {
        auto tasks = std::move(Tasks);
        Tasks.clear();
        for (auto& task : tasks)
            task.GetResult();
    }
};

// The aerial imagery as the desktop reads it from an install: through the install's tile store, which
// draws each tile from its geometry; the imagery service behind it is never reached here (it has no
// tiles), so nothing leaves the machine.
class NoImagery final : public Maps::ITileSource {
public:
    std::string Id() const override { return std::string(Vantrel::Install::AerialTiles::SourceId); }
    std::optional<std::string> Attribution() const override { return std::nullopt; }
    int32_t MinZoom() const override { return 0; }
    int32_t MaxZoom() const override { return 19; }
    int32_t MaxConcurrentFetches() const override { return 6; }
    vt::Task<Maps::TileBytes> FetchAsync(Maps::TileCoord, vt::CancellationToken) override {
        return vt::Task<Maps::TileBytes>::FromResult(std::nullopt);
    }
};

std::shared_ptr<Maps::ITileSource> InstallAerials(const Ports& ports) {
    return std::make_shared<Vantrel::Application::CachedTileSource>(
        std::make_shared<NoImagery>(),
        std::make_shared<Vantrel::Application::TileCacheRelay::RelayTileStore>(ports.Relay));
}

// The rail's map row as the module composes it: the service area's rules beside the map page, every
// layer of the map switched on.
struct MapRow {
    Ports ports;
    std::shared_ptr<FrameDispatcher> Frame = std::make_shared<FrameDispatcher>();
    std::shared_ptr<MapPage> Map;
    std::shared_ptr<ServiceAreaPage> Page;
    Work work;
    Host host{std::make_shared<UiScene>(), Frame};

    // With aerials, the basemap is switched on to the install's aerial tiles.
    explicit MapRow(bool aerials = false) {
        Map = std::make_shared<MapPage>(ports.Map, Contract());
        if (aerials) Map->Map()->SetTileSource(InstallAerials(ports));
        Page = std::make_shared<ServiceAreaPage>(Map, std::make_shared<ServiceAreaQueriesRelayClient>(ports.Relay),
                                                 std::make_shared<PlaceQueriesRelayClient>(ports.Relay),
                                                 std::make_shared<ServiceAreaCommandsRelayClient>(ports.Relay),
                                                 std::make_shared<ServiceAreaCitiesRelayClient>(ports.Relay),
                                                 std::make_shared<PlaceCommandsRelayClient>(ports.Relay));
        Page->SetUi(Frame);
        Page->Working.Add([this](const vt::Task<>& task) { work.Add(task); });
        for (const auto& layer : Map->Map()->Layers)
            layer->Visible = true;
        host.Scene().SetRoot(Root(Page, Width, Height));
    }

    // The page shown, as the rail shows it: its reload, and frames until every layer's answer for the
    // framed view is drawn. Throws when it does not settle.
    void Load() {
        auto load = Page->RequeryAsync();
        const bool settled = host.RunUntil([&] {
            return load.IsCompleted() && work.Done() && !Map->Map()->IsLoadingFeatures() &&
                   Map->Map()->Tiles().InFlightCount() == 0 && host.Idle();
        });
        if (!settled) throw std::runtime_error("the map row did not settle");
        load.GetResult();
        work.Finish();
    }

    // The features of every shown layer, which must be those of the view on screen.
    size_t CheckedFeatures() {
        auto& view = *Map->Map();
        size_t count = 0;
        for (const auto& layer : view.Layers) {
            if (!layer->Visible || view.Zoom() < layer->MinZoom) continue;
            const auto drawn = view.FeaturesOf(*layer).size();
            const auto asked =
                layer->Source()->FeaturesInAsync(view.ViewportBounds(), view.Zoom()).GetResult().size();
            if (drawn != asked)
                throw std::runtime_error("the layer " + layer->Id() + " draws " + std::to_string(drawn) +
                                         " features where its view holds " + std::to_string(asked));
            count += drawn;
        }
        return count;
    }
};

// A map row shown and settled, or null when it failed (the benchmark is then skipped with the error).
std::unique_ptr<MapRow> LoadedRow(benchmark::State& state) {
    std::unique_ptr<MapRow> row;
    try {
        row = std::make_unique<MapRow>();
        row->Load();
    } catch (const std::exception& failure) {
        state.SkipWithError(failure.what());
        return nullptr;
    }
    return row;
}

double Milliseconds(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// Argument 1: with the aerial basemap on, its tiles drawn by the install, until they have faded in too.
// stuck: pages whose map went still with a layer still drawing its answer for another view (the view
// before the page framed itself), left out of the times: such a page waits for the next input.
void BM_MapRowFirstPaint(benchmark::State& state) {
    // An install that does not start fails this benchmark, rather than ending the run with its folder
    // left behind.
    try {
        (void)Shared();
    } catch (const std::exception& failure) {
        state.SkipWithError(failure.what());
        return;
    }
    std::vector<double> ms;
    size_t features = 0;
    double zoom = 0;
    int frames = 0;
    int stuck = 0;
    std::string stale;
    for (auto _ : state) {
        const auto start = Clock::now();
        std::optional<MapRow> row;
        try {
            row.emplace(state.range(0) != 0);
            row->Load();
        } catch (const std::exception& failure) {
            state.SkipWithError(failure.what());
            return;
        }
        const double took = Milliseconds(Clock::now() - start);
        state.SetIterationTime(took / 1000);
        try {
            features = row->CheckedFeatures();
        } catch (const std::exception& failure) {
            ++stuck;
            stale = failure.what();
            continue;
        }
        ms.push_back(took);
        zoom = row->Map->Map()->Zoom();
        frames = row->host.Frames();
        if (ms.size() == 1) state.counters["idle_fps"] = row->host.IdleFramesPerSecond();
    }
    if (!stale.empty()) state.SetLabel("last stuck: " + stale);
    bench::ReportFrameTimes(state, ms);
    state.counters["features"] = static_cast<double>(features);
    state.counters["zoom"] = zoom;
    state.counters["frames"] = frames;
    state.counters["stuck"] = stuck;
}
BENCHMARK(BM_MapRowFirstPaint)->Arg(0)->Arg(1)->UseManualTime()->Iterations(40)->Unit(benchmark::kMillisecond);

// A radius rule of 60 miles (the panel's default) around each of the demo's anchors in turn, from the
// anchor's choice to the frame that shows the install's preview (the input's own frame comes first, so
// the answer waits at least for the next allowed frame); answer_*: until the answer is back at the
// frame thread.
void BM_ServiceAreaPreview60Miles(benchmark::State& state) {
    const auto loaded = LoadedRow(state);
    if (!loaded) return;
    auto& row = *loaded;
    auto& panel = *row.Page->Panel();
    panel.KindBox()->SetSelectedIndex(2);
    (void)row.host.RunUntil([&] { return row.work.Done() && row.host.Idle(); });
    const auto anchors = static_cast<int32_t>(panel.AnchorBox()->Items().size());
    if (anchors < 2) {
        state.SkipWithError("the demo has fewer than two anchors");
        return;
    }
    int32_t anchor = 0;
    std::vector<double> ms, answered;
    for (auto _ : state) {
        row.work.Finish();
        panel.PreviewText()->SetText("");
        const auto start = Clock::now();
        panel.AnchorBox()->SetSelectedIndex(anchor++ % anchors);
        row.host.Want();
        (void)row.host.TakeSawWork();
        if (!row.host.RunUntil([&] { return row.work.Done(); })) {
            state.SkipWithError("no preview");
            return;
        }
        const auto end = Clock::now();
        ms.push_back(Milliseconds(end - start));
        // Work drained in the frame in which it arrived was not seen waiting: back by that frame.
        answered.push_back(Milliseconds(row.host.TakeSawWork().value_or(end) - start));
        state.SetIterationTime(ms.back() / 1000);
        if (panel.PreviewText()->Text().empty()) {
            state.SkipWithError("no preview text");
            return;
        }
    }
    row.work.Finish();
    bench::ReportFrameTimes(state, answered);
    state.counters["answer_mean_ms"] = state.counters["mean_ms"];
    state.counters["answer_p95_ms"] = state.counters["p95_ms"];
    bench::ReportFrameTimes(state, ms);
    state.counters["anchors"] = anchors;
}
BENCHMARK(BM_ServiceAreaPreview60Miles)->UseManualTime()->Iterations(60)->Unit(benchmark::kMillisecond);

// The same previews as bare relay calls, without the page: the install's and the wire's share.
void BM_ServiceAreaPreview60MilesCall(benchmark::State& state) {
    Ports ports;
    ServiceAreaQueriesRelayClient queries(ports.Relay);
    const auto anchors = queries.AnchorsAsync().GetResult();
    std::vector<ServiceAreaRule> rules;
    for (const auto& anchor : anchors)
        rules.push_back(ServiceAreaRules::RadiusRule(anchor, 60));
    if (rules.empty()) {
        state.SkipWithError("the demo has no anchors");
        return;
    }
    size_t n = 0;
    int32_t adds = 0;
    bench::MeasureFrames(state, [&] { adds = queries.PreviewAsync(rules[n++ % rules.size()]).GetResult().Adds; });
    state.counters["adds"] = adds;
}
BENCHMARK(BM_ServiceAreaPreview60MilesCall)->Unit(benchmark::kMillisecond)->Iterations(60);

// The frame figures over the loaded map: each iteration is one input step and the frame after it; the
// layers' new answers arrive when they arrive, as on screen.
template <class Step> void LoadedMapFrames(benchmark::State& state, Step step) {
    const auto loaded = LoadedRow(state);
    if (!loaded) return;
    auto& row = *loaded;
    int n = 0;
    bench::MeasureFrames(state, [&] {
        step(row, n++);
        bench::RenderFrame(row.host.Scene(), row.host.Surface(), 1);
    });
    row.work.Finish();
}

// One wheel notch of a quarter level about the map's centre, eight in and eight out.
void BM_MapRowWheelZoomFrame(benchmark::State& state) {
    LoadedMapFrames(state, [](MapRow& row, int n) {
        const auto& b = row.Map->Map()->Bounds();
        row.host.Scene().PointerScroll({b.CenterX(), b.CenterY()}, (n / 8) % 2 ? -0.25f : 0.25f, 0,
                                       KeyModifiers::None);
    });
}
BENCHMARK(BM_MapRowWheelZoomFrame)->Unit(benchmark::kMillisecond)->Iterations(320);

void BM_MapRowPanFrame(benchmark::State& state) {
    LoadedMapFrames(state, [](MapRow& row, int n) {
        row.Map->Map()->PanBy((n / 40) % 2 ? -6.0f : 6.0f, 2);
    });
}
BENCHMARK(BM_MapRowPanFrame)->Unit(benchmark::kMillisecond)->Iterations(320);

// The zone editor of the demo's LA basin zone with its map of every postal-code cell in view.
struct ZoneEditor {
    Ports ports;
    std::shared_ptr<FrameDispatcher> Frame = std::make_shared<FrameDispatcher>();
    std::shared_ptr<ZoneEditorPage> Page;
    Work work;
    Host host{std::make_shared<UiScene>(), Frame};

    ZoneEditor() {
        auto zones = std::make_shared<ZoneQueriesRelayClient>(ports.Relay);
        Page = ZoneEditorPage::Create(zones, Zone{.Id = "zone-la", .Name = "LA basin"},
                                      std::make_shared<CityQueriesRelayClient>(ports.Relay), ports.Map,
                                      std::make_shared<ZoneCommandsRelayClient>(ports.Relay), Contracts());
        Page->SetFrame(Frame);
        Page->Working.Add([this](const vt::Task<>& task) { work.Add(task); });
        host.Scene().SetRoot(Root(Page, Width, Height));
    }

    // The editor asks for a frame every frame while nothing moves (the idle_fps counter), so
    // settled here means no work and no feature load under way.
    bool Settled() { return work.Done() && !Page->Map()->IsLoadingFeatures(); }

    // The cell with the id drawn on the map, or null.
    std::shared_ptr<const Maps::PolygonFeature> Cell(const std::string& id) {
        auto& view = *Page->Map();
        for (const auto& layer : view.Layers)
            for (const auto& feature : view.FeaturesOf(*layer))
                if (feature->Id() == id && feature->Kind() == "zcta")
                    return std::dynamic_pointer_cast<const Maps::PolygonFeature>(feature);
        return nullptr;
    }

    static bool Mine(const Maps::PolygonFeature& cell) {
        return std::find(cell.HeldBy.begin(), cell.HeldBy.end(), "(this zone)") != cell.HeldBy.end();
    }
};

void BM_ZoneCellClickToRecolour(benchmark::State& state) {
    ZoneEditor editor;
    auto load = editor.Page->LoadAsync();
    if (!editor.host.RunUntil([&] { return load.IsCompleted() && editor.Settled(); })) {
        state.SkipWithError("the zone editor did not settle");
        return;
    }
    load.GetResult();
    state.counters["idle_fps"] = editor.host.IdleFramesPerSecond();
    // A cell of the zone that the map draws.
    std::string code;
    auto& view = *editor.Page->Map();
    for (const auto& layer : view.Layers)
        for (const auto& feature : view.FeaturesOf(*layer))
            if (auto cell = std::dynamic_pointer_cast<const Maps::PolygonFeature>(feature);
                cell && code.empty() && ZoneEditor::Mine(*cell) && cell->Id().find('#') == std::string::npos &&
                view.ViewportBounds().Intersects(cell->Bounds()))
                code = cell->Id();
    if (code.empty()) {
        state.SkipWithError("the zone editor's map draws no cell of the zone");
        return;
    }
    std::vector<double> ms;
    bool mine = true;
    for (auto _ : state) {
        const auto start = Clock::now();
        editor.Page->ToggleCode(code);
        mine = !mine;
        editor.host.Want();
        if (!editor.host.RunUntil([&] {
                auto cell = editor.Cell(code);
                return cell && ZoneEditor::Mine(*cell) == mine && editor.Settled();
            })) {
            state.SkipWithError("the cell was not drawn in its new colour");
            return;
        }
        ms.push_back(Milliseconds(Clock::now() - start));
        state.SetIterationTime(ms.back() / 1000);
    }
    try {
        editor.work.Finish();
    } catch (const std::exception& failure) {
        state.SkipWithError(failure.what());
        return;
    }
    bench::ReportFrameTimes(state, ms);
}
BENCHMARK(BM_ZoneCellClickToRecolour)->UseManualTime()->Iterations(40)->Unit(benchmark::kMillisecond);

// A port's blade: its mini map built over the loaded pins, to the frame that draws its counties and
// major roads from the install.
void BM_BladeMiniMapBuild(benchmark::State& state) {
    Ports ports;
    auto maps = std::make_shared<BladeMiniMaps>(ports.Map);
    maps->LoadAsync().GetResult();
    const auto neighbours = maps->Neighbours();
    if (neighbours.empty()) {
        state.SkipWithError("the demo has no pins");
        return;
    }
    const auto at = Maps::MapView::CentreOf(*neighbours.front());
    std::vector<double> ms;
    for (auto _ : state) {
        auto frame = std::make_shared<FrameDispatcher>();
        Host host(std::make_shared<UiScene>(), frame, BladeMiniMaps::Width, BladeMiniMaps::Height);
        const auto start = Clock::now();
        auto map = maps->Build(at, BladeMiniMaps::PortZoom);
        host.Scene().SetRoot(Root(map, BladeMiniMaps::Width, BladeMiniMaps::Height));
        // The map asks for no frame after the one that sent its first requests, so the answers would
        // wait for the next input; here a frame is wanted at every turn while they are on the way, as
        // a pointer moving over the blade would bring them.
        if (!host.RunUntil([&] { return !map->IsLoadingFeatures() && host.Idle(); }, [&] {
                if (map->IsLoadingFeatures()) host.Want();
            })) {
            state.SkipWithError("the mini map did not settle");
            return;
        }
        ms.push_back(Milliseconds(Clock::now() - start));
        state.SetIterationTime(ms.back() / 1000);
    }
    bench::ReportFrameTimes(state, ms);
}
BENCHMARK(BM_BladeMiniMapBuild)->UseManualTime()->Iterations(40)->Unit(benchmark::kMillisecond);

} // namespace
