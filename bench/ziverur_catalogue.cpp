// The catalogue dialogs against the local install program over HTTP, its reference catalogues at full
// size (about 100,000 UN/LOCODE places and the census places): a search typed into the place dialog
// until its grid of 50 rows is painted (the install's search and count, the reply, the rebind, one
// frame), and a city search until its grid is painted, the service area read once for the dialog.

#include "Install/TokenKeys.h"
#include "InstallProcess.h"
#include "Application/Relay/HttpRelayTransport.h"
#include "Application/Relay/RelayClient.h"
#include "Ziverur/Application/PlaceCommandsRelayClient.h"
#include "Ziverur/Application/PlaceQueriesRelayClient.h"
#include "Ziverur/Application/ServiceAreaCitiesRelayClient.h"
#include "Ziverur/Application/ServiceAreaCommandsRelayClient.h"
#include "Ziverur/Application/ServiceAreaQueriesRelayClient.h"
#include "Ziverur/Presentation/CityCatalogueDialog.h"
#include "Ziverur/Presentation/PlaceCatalogueDialog.h"

#include "Gfx/Surface.h"
#include "Toolkit/Core/Panel.h"
#include "Toolkit/Core/UiScene.h"

#include "vt/http_client.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <unistd.h>
#include <vector>

namespace {

using namespace Vantrel::Ziverur::Application;
using namespace Vantrel::Ziverur::Presentation;
namespace Relay = Vantrel::Application::Relay;

struct LocalInstall {
    std::filesystem::path folder = [] {
        auto path = std::filesystem::temp_directory_path() /
                    ("carrowen-bench-catalogue-dialogs-" + std::to_string(::getpid()));
        std::filesystem::remove_all(path);
        return path;
    }();
    vt::testing::InstallProcess install{CARROWEN_INSTALL_PROGRAM, folder};
    ~LocalInstall() {
        install.Stop();
        std::filesystem::remove_all(folder);
    }

    std::shared_ptr<Relay::RelayClient> Client() const {
        auto http = std::make_shared<vt::http::HttpClient>();
        http->SetBaseAddress(vt::Uri(install.Base() + "data/"));
        // As the install signs its first account in: a token without its roles is refused every call.
        const auto token = Vantrel::Install::TokenKeys(folder).Sign(
            R"({"aud":"api://carrowen-local","exp":9999999999,"oid":"local-user-1",)"
            R"("preferred_username":"dispatch@harbourline.example","roles":["User","Admin"]})");
        http->DefaultRequestHeaders().Add("Authorization", "Bearer " + token);
        return std::make_shared<Relay::RelayClient>(
            std::make_shared<Relay::HttpRelayTransport>(http, "relay/"), "dev");
    }
};

// The dialog shown over an empty page in a 1280 x 820 scene, as the module shows it.
struct Shown {
    std::shared_ptr<Vantrel::UiScene> scene = std::make_shared<Vantrel::UiScene>();
    std::unique_ptr<Vantrel::Gfx::Surface> surface = Vantrel::Gfx::Surface::MakeRaster(1280, 820, 1);
    explicit Shown(const std::shared_ptr<Vantrel::UiElement>& dialog) {
        auto root = std::make_shared<Vantrel::Panel>();
        root->SetBounds(Vantrel::Gfx::Rect::FromXYWH(0, 0, 1280, 820));
        scene->SetRoot(root);
        scene->ShowDialog(dialog);
        Paint();
    }
    void Paint() { scene->Render(surface->GetCanvas(), 1.0f / 60); }
};

void Report(benchmark::State& state, std::vector<double>& ms, size_t rows) {
    std::sort(ms.begin(), ms.end());
    if (ms.empty()) return;
    state.counters["p50_ms"] = ms[ms.size() / 2];
    state.counters["p95_ms"] = ms[std::min(ms.size() - 1, ms.size() * 95 / 100)];
    state.counters["rows"] = static_cast<double>(rows);
}

// Each search typed in turn until the dialog's grid is painted, timed; then the times and the grid's rows.
template <class Dialog>
void SearchesToPaintedGrid(benchmark::State& state, Dialog& dialog, Shown& shown,
                           const std::array<const char*, 4>& searches) {
    std::vector<double> ms;
    size_t i = 0;
    for (auto _ : state) {
        const auto started = std::chrono::steady_clock::now();
        dialog.SearchAsync(searches[i++ % searches.size()]).GetResult();
        // A search the install refused or did not answer shows its sentence in place of the counts:
        // not the figure.
        if (const auto& notice = dialog.Notice()) {
            state.SkipWithError(("the search was not answered: " + *notice).c_str());
            return;
        }
        shown.Paint();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count());
    }
    Report(state, ms, dialog.Body()->Grid()->Items().size());
}

void BM_PlaceCatalogueSearchToPaintedGrid(benchmark::State& state) {
    // A call the install refuses fails this benchmark alone, and its install ends with it.
    try {
        LocalInstall local;
        auto client = local.Client();
        auto dialog = PlaceCatalogueDialog::Create(std::make_shared<PlaceQueriesRelayClient>(client),
                                                   std::make_shared<PlaceCommandsRelayClient>(client));
        Shown shown(dialog);
        dialog->LoadAsync().GetResult();
        if (dialog->Total() < 50000) {
            state.SkipWithError("the install holds no full UN/LOCODE catalogue");
            return;
        }
        state.counters["catalogue"] = static_cast<double>(dialog->Total());
        SearchesToPaintedGrid(state, *dialog, shown, {"san", "sa", "port", "ber"});
    } catch (const std::exception& failure) {
        state.SkipWithError(failure.what());
    }
}
BENCHMARK(BM_PlaceCatalogueSearchToPaintedGrid)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

void BM_CityCatalogueSearchToPaintedGrid(benchmark::State& state) {
    // A call the install refuses fails this benchmark alone, and its install ends with it.
    try {
        LocalInstall local;
        auto client = local.Client();
        auto dialog =
            std::make_shared<CityCatalogueDialog>(std::make_shared<ServiceAreaQueriesRelayClient>(client),
                                                  std::make_shared<ServiceAreaCommandsRelayClient>(client),
                                                  std::make_shared<ServiceAreaCitiesRelayClient>(client));
        Shown shown(dialog);
        SearchesToPaintedGrid(state, *dialog, shown, {"spring", "san", "port", "lake"});
    } catch (const std::exception& failure) {
        state.SkipWithError(failure.what());
    }
}
BENCHMARK(BM_CityCatalogueSearchToPaintedGrid)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

} // namespace
