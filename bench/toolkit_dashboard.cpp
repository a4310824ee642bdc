// A terminal operations dashboard as a desktop window shows it at 1280 × 820: a tool bar across the
// top, and below it a tab control whose first tab holds four chart tiles — two grouped bar charts
// over twelve categories (three and two series) and two trend tiles with a sparkline of 48 samples.
// The whole tree is redrawn by the scene (update, layout, draw) every frame, at 1x and 2x density,
// directly and in bands on several threads;
// the charts' entrance animations have finished before anything is measured.
//
// Set DASHBOARD_BENCH_PNG to a file path to keep the last 1x frame there as a PNG.

#include "SceneFrames.h"

#include "Toolkit/Controls/Button.h"
#include "Toolkit/Controls/Card.h"
#include "Toolkit/Controls/Charts/BarChart.h"
#include "Toolkit/Controls/Charts/ChartSeries.h"
#include "Toolkit/Controls/Charts/Sparkline.h"
#include "Toolkit/Controls/TabControl.h"
#include "Toolkit/Controls/ToolBar.h"
#include "Toolkit/Core/Grid.h"
#include "Toolkit/Core/StackPanel.h"
#include "Toolkit/Core/TextBlock.h"
#include "Toolkit/Core/Theme.h"
#include "Toolkit/Core/UiScene.h"

#include "Gfx/Surface.h"

#include <benchmark/benchmark.h>

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using namespace Vantrel;

namespace {

constexpr float Width = 1280;
constexpr float Height = 820;

const char* const Months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const Terminals[] = {"ECT Delta", "RWG",       "APMT MV2", "Euromax", "CTA",      "Burchardkai",
                                 "Eurogate",  "Tollerort", "PSA Antw", "MPET",    "DP World", "Zeebrugge"};

// Smooth, repeatable figures with a seasonal swing, so the axes land on ordinary round numbers.
double Figure(double base, double swing, int index, double phase) {
    return std::round(base + swing * std::sin(0.52 * index + phase) + 0.07 * base * std::cos(1.9 * index));
}

std::shared_ptr<Charts::ChartSeries> MakeSeries(std::string name, const char* const* labels, double base,
                                                double swing, double phase) {
    auto series = std::make_shared<Charts::ChartSeries>(std::move(name));
    for (int i = 0; i < 12; ++i)
        series->Points().push_back({double(i), Figure(base, swing, i, phase), std::string(labels[i])});
    return series;
}

std::shared_ptr<TextBlock> Caption(std::string text, float size, bool muted) {
    auto block = std::make_shared<TextBlock>(std::move(text));
    block->SetFontSize(size);
    if (muted) block->SetColor(ThemeData::Default()->Colors.TextMuted);
    return block;
}

// A card with a title row above the chart that fills the rest.
std::shared_ptr<Card> ChartTile(const std::string& title, std::shared_ptr<UiElement> chart) {
    auto body = std::make_shared<Grid>();
    body->SetRows({GridLength::Pixel(24), GridLength::Star()});
    body->SetColumns({GridLength::Star()});
    body->SetRowSpacing(6);
    body->SetColumnSpacing(0);
    body->SetPadding(0);
    body->Add(Caption(title, 14, false), 0, 0);
    body->Add(std::move(chart), 1, 0);
    auto card = std::make_shared<Card>();
    card->Children().Add(body);
    return card;
}

// A trend tile: the title, the latest figure large with its change, and the sparkline under them.
std::shared_ptr<Card> TrendTile(const std::string& title, const std::string& unit, double base, double swing,
                                double phase, std::optional<Gfx::Color> color,
                                std::vector<std::shared_ptr<Charts::Sparkline>>& sparklines) {
    std::vector<double> samples;
    for (int i = 0; i < 48; ++i)
        samples.push_back(base + swing * std::sin(0.27 * i + phase) + 0.2 * swing * std::sin(1.7 * i) +
                          0.01 * base * i);
    auto line = std::make_shared<Charts::Sparkline>();
    line->SetValues(samples);
    line->SetColor(color);
    line->SetStrokeWidth(2);
    sparklines.push_back(line);

    const double last = samples.back();
    const double change = (last - samples[samples.size() - 25]) / samples[samples.size() - 25] * 100;
    auto body = std::make_shared<Grid>();
    body->SetRows({GridLength::Pixel(24), GridLength::Pixel(40), GridLength::Pixel(20), GridLength::Star()});
    body->SetColumns({GridLength::Star()});
    body->SetRowSpacing(4);
    body->SetColumnSpacing(0);
    body->SetPadding(0);
    body->Add(Caption(title, 14, false), 0, 0);
    auto figure = Caption(fmt::format("{:.0f} {}", last, unit), 28, false);
    figure->SetBold(true);
    body->Add(figure, 1, 0);
    body->Add(Caption(fmt::format("{:+.1f}% against 24 hours ago", change), 12, true), 2, 0);
    body->Add(line, 3, 0);
    auto card = std::make_shared<Card>();
    card->Children().Add(body);
    return card;
}

struct Dashboard {
    std::shared_ptr<UiScene> Scene;
    std::vector<std::shared_ptr<Charts::BarChart>> BarCharts;
    std::vector<std::shared_ptr<Charts::Sparkline>> Sparklines;
};

Dashboard BuildScreen() {
    Dashboard dashboard;
    const auto colors = ThemeData::Default()->Colors;

    auto root = std::make_shared<Grid>();
    root->SetRows({GridLength::Pixel(52), GridLength::Star()});
    root->SetColumns({GridLength::Star()});
    root->SetRowSpacing(4);
    root->SetColumnSpacing(0);
    root->SetPadding(8);
    root->SetBackground(colors.AppBackground);

    auto tools = std::make_shared<ToolBar>();
    const std::pair<const char*, IconGlyph> commands[] = {{"Refresh", IconGlyph::Replay},
                                                          {"Export", IconGlyph::Save},
                                                          {"Period", IconGlyph::Calendar},
                                                          {"Filter", IconGlyph::Filter},
                                                          {"New booking", IconGlyph::Plus}};
    for (const auto& [text, glyph] : commands) {
        auto button = std::make_shared<Button>(text);
        button->SetGlyph(glyph);
        button->SetVariant(glyph == IconGlyph::Plus ? ButtonVariant::Primary : ButtonVariant::Subtle);
        // The tool bar keeps its children's widths, so each button is sized before it is added.
        button->SetBounds(Gfx::Rect::FromXYWH(0, 0, button->MeasuredWidth(), Button::AutoHeight));
        tools->Children().Add(button);
    }
    root->Add(tools, 0, 0);

    auto tiles = std::make_shared<Grid>();
    tiles->SetRows({GridLength::Star(3), GridLength::Star(2)});
    tiles->SetColumns({GridLength::Star(), GridLength::Star()});
    tiles->SetRowSpacing(12);
    tiles->SetColumnSpacing(12);
    tiles->SetPadding(4);

    auto moves = std::make_shared<Charts::BarChart>();
    moves->Series().push_back(MakeSeries("Import", Months, 4200, 900, 0.0));
    moves->Series().push_back(MakeSeries("Export", Months, 3600, 700, 1.1));
    moves->Series().push_back(MakeSeries("Empty repositioning", Months, 1300, 400, 2.3));
    dashboard.BarCharts.push_back(moves);
    tiles->Add(ChartTile("Container moves per month", moves), 0, 0);

    auto gates = std::make_shared<Charts::BarChart>();
    gates->Series().push_back(MakeSeries("Gate-in", Terminals, 310, 120, 0.4));
    gates->Series().push_back(MakeSeries("Gate-out", Terminals, 290, 110, 1.6));
    dashboard.BarCharts.push_back(gates);
    tiles->Add(ChartTile("Gate transactions by terminal, this week", gates), 0, 1);

    tiles->Add(TrendTile("Average turnaround", "min", 74, 12, 0.3, std::nullopt, dashboard.Sparklines), 1, 0);
    tiles->Add(TrendTile("Trucks on the road", "trucks", 212, 40, 2.0, Charts::ChartPalette::Color(1),
                         dashboard.Sparklines),
               1, 1);

    auto tabs = std::make_shared<TabControl>();
    tabs->Tabs().push_back(std::make_shared<TabItem>("Overview", tiles));
    for (const char* header : {"Fleet", "Terminals", "Billing", "Exceptions"})
        tabs->Tabs().push_back(std::make_shared<TabItem>(header, Caption(header, 14, true)));
    tabs->Tabs().back()->Badge = "7";
    root->Add(tabs, 1, 0);

    dashboard.Scene = std::make_shared<UiScene>();
    dashboard.Scene->SetRoot(root);
    return dashboard;
}

bool EntrancesDone(const Dashboard& dashboard) {
    return std::all_of(dashboard.BarCharts.begin(), dashboard.BarCharts.end(),
                       [](const auto& chart) { return chart->EntranceProgress() >= 1; });
}

void SavePng(Gfx::Surface& surface) {
    const char* path = std::getenv("DASHBOARD_BENCH_PNG");
    if (!path || !*path) return;
    const auto png = surface.EncodePng();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
}

// bands = 1 draws directly on the calling thread; 0 in as many bands as the surface picks.
void FrameTimes(benchmark::State& state, float density, int bands) {
    auto surface = Gfx::Surface::MakeRaster(int(Width * density), int(Height * density), density);
    state.counters["bands"] = surface->DrawInBands(bands);
    auto dashboard = BuildScreen();
    auto& scene = *dashboard.Scene;
    scene.Root()->SetBounds(Gfx::Rect::FromXYWH(0, 0, Width, Height));
    // Ten simulated seconds is far beyond any entrance; stop as soon as the bars stand still.
    for (int i = 0; i < 600 && !EntrancesDone(dashboard); ++i)
        bench::RenderFrame(scene, *surface, density);
    if (!EntrancesDone(dashboard)) {
        state.SkipWithError("the charts' entrance never finished");
        return;
    }
    bench::RenderFrame(scene, *surface, density);
    bench::MeasureSceneFrames(state, scene, *surface, density);
    if (density == 1) SavePng(*surface);
}

void BM_ToolkitDashboard1x(benchmark::State& state) {
    FrameTimes(state, 1, 1);
}
void BM_ToolkitDashboard2x(benchmark::State& state) {
    FrameTimes(state, 2, 1);
}
void BM_ToolkitDashboard1xBands(benchmark::State& state) {
    FrameTimes(state, 1, 0);
}
void BM_ToolkitDashboard2xBands(benchmark::State& state) {
    FrameTimes(state, 2, 0);
}
BENCHMARK(BM_ToolkitDashboard1x)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_ToolkitDashboard2x)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_ToolkitDashboard1xBands)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_ToolkitDashboard2xBands)->Unit(benchmark::kMillisecond)->MinTime(2);

} // namespace
