// The inspector and the small grids at 1280 × 820 (1x): the property grid building its rows for a data
// grid (every member of the data grid and its base types, about 60) and drawing them, and a key/value
// grid of 200 editable pairs drawing frame after frame.

#include "SceneFrames.h"

#include "Catalogue/Generated/CatalogueTypes.h"
#include "Catalogue/Generated/ToolkitControlTable.h"
#include "Toolkit/Core/InspectableTypes.h"
#include "Toolkit/Core/Panel.h"
#include "Toolkit/Core/StackPanel.h"
#include "Toolkit/Core/UiScene.h"
#include "Toolkit/Views/DataGrid.h"
#include "Toolkit/Views/KeyValueGrid.h"
#include "Toolkit/Views/PropertyGrid.h"

#include "Gfx/Surface.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

using namespace Vantrel;

namespace {

constexpr float Width = 1280;
constexpr float Height = 820;

// Scene and target are kept together so one value can be handed to the frame helpers. The surface
// is a unique_ptr, so a Screen can be moved but not copied.
struct Screen {
    std::shared_ptr<UiScene> Scene;
    std::unique_ptr<Gfx::Surface> Surface;
};

// The root panel covers the whole 1280 × 820 window while the view gets its own bounds, which may
// be smaller. Those bounds have to be set before the view is moved into the root's children, as
// the pointer is empty afterwards.
Screen MakeScreen(std::shared_ptr<UiElement> view, Gfx::Rect bounds) {
    Screen screen{std::make_shared<UiScene>(), Gfx::Surface::MakeRaster(int(Width), int(Height), 1)};
    auto root = std::make_shared<Panel>();
    root->SetBounds(Gfx::Rect::FromXYWH(0, 0, Width, Height));
    view->SetBounds(bounds);
    root->Children().Add(std::move(view));
    screen.Scene->SetRoot(root);
    return screen;
}

// The object must hold a shared_ptr<UiElement>, the form InspectedGrid wraps. An element of
// another class gives null, and the row accessors dereference the result at once, so they fit data
// grids only.
std::shared_ptr<DataGrid> AsGrid(const vt::Object& target) {
    return std::dynamic_pointer_cast<DataGrid>(target.As<std::shared_ptr<UiElement>>());
}

// Get is pasted after the arrow, so it can be a chain such as EmptyMessage().value_or(""). Set is
// either a GRID_SETTER lambda or nullptr for a row without a setter.
#define GRID_ROW(Name, Type, Get, Set)                                                                       \
    InspectableProperty(                                                                                     \
        &GridType, #Name, &Generated::Types::Type, std::nullopt,                                             \
        [](const vt::Object& t) -> vt::Object { return AsGrid(t)->Get; }, Set)
// Cpp is the type the value is read as, so it has to match the descriptor in the same row: int32_t
// goes with V_int, float with V_float.
#define GRID_SETTER(Setter, Cpp)                                                                             \
    [](const vt::Object& t, const vt::Object& v) { AsGrid(t)->Setter(v.As<Cpp>()); }

// The data grid's own members, for as long as the catalogue does not list them yet.
constinit const TypeDescriptor GridType{
    "DataGrid", "Vantrel.DataGrid", &Generated::Types::Panel, TypeKind::Element, nullptr,
    false,      &typeid(DataGrid)};
// Registration takes the addresses of these elements, so the array needs static storage. The
// optional strings fall back to "" because a getter has to return a value.
const InspectableProperty GridRows[] = {
    GRID_ROW(RowHeight, V_float, RowHeight(), GRID_SETTER(SetRowHeight, float)),
    GRID_ROW(HeaderHeight, V_float, HeaderHeight(), GRID_SETTER(SetHeaderHeight, float)),
    GRID_ROW(FontSize, V_float, FontSize(), GRID_SETTER(SetFontSize, float)),
    GRID_ROW(Overscan, V_int, Overscan(), GRID_SETTER(SetOverscan, int32_t)),
    GRID_ROW(ScrollSpeed, V_float, ScrollSpeed(), GRID_SETTER(SetScrollSpeed, float)),
    GRID_ROW(CanFilter, V_bool, CanFilter(), GRID_SETTER(SetCanFilter, bool)),
    GRID_ROW(ShowColumnChooser, V_bool, ShowColumnChooser(), GRID_SETTER(SetShowColumnChooser, bool)),
    GRID_ROW(CanTick, V_bool, CanTick(), GRID_SETTER(SetCanTick, bool)),
    GRID_ROW(EmptyMessage, V_string, EmptyMessage().value_or(""), nullptr),
    GRID_ROW(FilteredEmptyMessage, V_string, FilteredEmptyMessage().value_or(""), nullptr),
    GRID_ROW(SortColumnId, V_string, SortColumnId().value_or(""), nullptr),
    GRID_ROW(TickedCount, V_int, TickedCount(), nullptr),
};

vt::Object InspectedGrid() {
    Generated::ToolkitControlTable::InstallInspectables();
    // The catalogue is installed first, so the local rows are added only if it has no entry for
    // DataGrid.
    if (!InspectableTypes::TypeOf(typeid(DataGrid))) {
        // A static initialiser runs once per process, so the rows are not added twice although two
        // benchmarks call this function.
        static const bool added = [] {
            std::vector<const InspectableProperty*> rows;
            for (const auto& row : GridRows)
                rows.push_back(&row);
            static const TypeHandle types[] = {&GridType};
            InspectableTypes::Add(rows, {}, {}, types);
            return true;
        }();
        (void)added;
    }
    // The cast to UiElement matters: AsGrid asks for exactly that pointer type, not for
    // shared_ptr<DataGrid>.
    return vt::Object(std::static_pointer_cast<UiElement>(std::make_shared<DataGrid>()));
}

int32_t RowCount(const PropertyGrid& grid) {
    int32_t rows = 0;
    // A failed cast adds 0 and a match adds 1, so children of other types in the stack are not
    // counted.
    for (const auto& child : grid.RowsStack()->Children())
        rows += dynamic_cast<const PropertyGrid::PropertyRow*>(child.get()) != nullptr;
    return rows;
}

void BM_PropertyGridBuild(benchmark::State& state) {
    const auto target = InspectedGrid();
    auto grid = std::make_shared<PropertyGrid>();
    // The first callback clears the selection and the second selects the target, so each build
    // starts from an empty grid instead of one already showing the same object.
    bench::MeasurePreparedFrames(
        state, [&] { grid->SetSelectedObject(vt::Object()); }, [&] { grid->SetSelectedObject(target); });
    state.counters["rows"] = RowCount(*grid);
}
BENCHMARK(BM_PropertyGridBuild)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_PropertyGridFrame1x(benchmark::State& state) {
    auto grid = std::make_shared<PropertyGrid>();
    grid->SetSelectedObject(InspectedGrid());
    auto screen = MakeScreen(grid, Gfx::Rect::FromXYWH(0, 0, 420, Height));
    // One frame is drawn ahead of the measurement to keep first-time work out of the figures.
    bench::RenderFrame(*screen.Scene, *screen.Surface, 1);
    bench::MeasureSceneFrames(state, *screen.Scene, *screen.Surface, 1);
    state.counters["rows"] = RowCount(*grid);
}
BENCHMARK(BM_PropertyGridFrame1x)->Unit(benchmark::kMillisecond)->MinTime(2);

// Arguments: the height the grid is given (the rows that can be seen: 820 px shows 27 of the 200) and
// whether it is read-only.
void BM_KeyValueGridFrame1x(benchmark::State& state) {
    auto grid = std::make_shared<KeyValueGrid>();
    KeyValueGrid::RowList rows;
    for (int i = 0; i < 200; ++i) {
        auto row = std::make_shared<KeyValueGrid::Row>();
        row->KeyText = "setting." + std::to_string(i);
        row->ValueText = "value " + std::to_string(i * 37);
        // Every tenth row has a hint, 20 of the 200: rows 0, 10 and so on up to 190.
        if (i % 10 == 0) row->HintText = "seconds";
        rows.push_back(std::move(row));
    }
    grid->SetIsReadOnly(state.range(1) != 0);
    grid->SetRows(std::move(rows));
    // The height comes from the first argument; the surface stays 820 high, so a 240 grid leaves
    // the rest to the bare root panel.
    auto screen = MakeScreen(grid, Gfx::Rect::FromXYWH(0, 0, 640, static_cast<float>(state.range(0))));
    bench::RenderFrame(*screen.Scene, *screen.Surface, 1);
    bench::MeasureSceneFrames(state, *screen.Scene, *screen.Surface, 1);
}
// The first two runs differ only in height and the first and third only in the read-only flag, so
// each effect can be compared separately.
BENCHMARK(BM_KeyValueGridFrame1x)
    ->Args({820, 0})
    ->Args({240, 0})
    ->Args({820, 1})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2);

} // namespace
