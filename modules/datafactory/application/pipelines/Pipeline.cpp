#include "DataFactory/Application/Pipeline.h"

#include <algorithm>
#include <vector>

namespace Vantrel::DataFactory::Application {

std::optional<vt::TimeSpan> PipelineSummary::Median() const {
    std::vector<int64_t> ticks;
    for (const auto& duration : LastTenDurations)
        ticks.push_back(duration.Ticks());
    if (ticks.empty()) return std::nullopt;
    std::sort(ticks.begin(), ticks.end());
    size_t middle = ticks.size() / 2;
    if (ticks.size() % 2 == 1) return vt::TimeSpan(ticks[middle]);
    // The sum of the middle two halved toward zero, in a width that cannot overflow.
    __int128 sum = static_cast<__int128>(ticks[middle - 1]) + ticks[middle];
    return vt::TimeSpan(static_cast<int64_t>(sum / 2));
}

} // namespace Vantrel::DataFactory::Application
