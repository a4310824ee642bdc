/*
 * Builds a one-line status text from the pipelines and the linked services. TextAsync does the
 * reading, one call after another, and hands plain counts and the service list to Text, which does
 * the wording without any port.
 */
#include "DataFactory/Application/Shell/StatusStrip.h"

#include "vt/exception.h"

#include <vector>

namespace Vantrel::DataFactory::Application::Shell {

vt::Task<std::string> StatusStrip::TextAsync(std::shared_ptr<IPipelineStoreReads> pipelines,
                                             std::shared_ptr<ILinkedServiceStoreReads> services,
                                             vt::CancellationToken cancellation) {
    vt::ArgumentException::ThrowIfNull(pipelines, "pipelines");
    vt::ArgumentException::ThrowIfNull(services, "services");
    const auto list = co_await pipelines->ListAsync(cancellation);
    int unpublished = 0;
    // With no pipelines Text leaves out the publishing part, so the second read would be wasted.
    if (!list.empty()) unpublished = static_cast<int>((co_await pipelines->DirtyAsync(cancellation)).size());
    const auto linked = co_await services->ListAsync(cancellation);
    co_return Text(static_cast<int>(list.size()), unpublished, linked);
}

// For 12 pipelines, 3 of them unpublished, and 4 services, 3 reachable and 1 untested, the parts
// are "3 unpublished" and "3 of 4 services reachable, 1 untested".
std::string StatusStrip::Text(int pipelineCount, int unpublished,
                              const vt::ReadOnlyList<LinkedServiceSummary>& services) {
    std::vector<std::string> parts;
    if (pipelineCount > 0)
        parts.push_back(unpublished < 1 ? std::string("all published")
                                        : std::to_string(unpublished) + " unpublished");
    if (!services.empty()) {
        int reachable = 0;
        int untested = 0;
        for (const auto& service : services) {
            if (service.Health == ServiceHealth::Reachable) ++reachable;
            // A service in any other state adds to the total alone, so the two counts need not add
            // up to it.
            if (service.Health == ServiceHealth::Untested) ++untested;
        }
        const auto total = static_cast<int>(services.size());
        auto part = std::to_string(reachable) + " of " + std::to_string(total) + " " +
                    (total == 1 ? "service" : "services") + " reachable";
        if (untested >= 1) part += ", " + std::to_string(untested) + " untested";
        parts.push_back(std::move(part));
    }
    std::string text;
    for (const auto& part : parts)
        text += (text.empty() ? "" : "  \u00b7  ") + part;
    return text;
}

} // namespace Vantrel::DataFactory::Application::Shell
