// Building a page frame from the entity-main-view pattern: reading the embedded pattern, inflating its
// header and blade components, feeding their inputs and laying the frame out once.

#include "Gfx/Surface.h"
#include "Markup/PatternFrameV2.h"

#include <benchmark/benchmark.h>

namespace {

using namespace Vantrel;

class ListHost final : public Markup::IHostValues {
public:
    Markup::HostValue Resolve(std::string_view token) const override {
        if (token == "{view.title}") return std::string("Invoices");
        if (token == "{view.counts}") return std::string("1,204 invoices");
        if (token == "{entity.commands.header}")
            return std::vector<Markup::HostCommand>{{"export", "Export", "Upload", true},
                                                    {"remind", "Send reminders", "Mail", true}};
        return std::monostate{};
    }
};

void BM_EntityMainViewFrame(benchmark::State& state) {
    ListHost host;
    const auto controls = Markup::ControlRegistry::Create(); // the registry is built once per run
    for (auto _ : state) {
        const auto pattern = Markup::PatternLibrary::LoadPattern("entity-main-view");
        auto frame = Markup::PatternFrameV2::Build(&pattern, controls.get(), &host);
        frame->RuleBelow("header");
        frame->Split("list", "blade");
        frame->CollapseUnfilled();
        frame->ApplyBreakpoint(Markup::PatternFrameV2::BreakpointFor(1280));
        frame->Root()->SetBounds(Gfx::Rect::FromXYWH(0, 0, 1280, 820));
        frame->Root()->Layout();
        benchmark::DoNotOptimize(frame);
    }
}
BENCHMARK(BM_EntityMainViewFrame)->Unit(benchmark::kMillisecond);

} // namespace
