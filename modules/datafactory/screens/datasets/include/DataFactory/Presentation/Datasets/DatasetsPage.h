#pragma once

// The "Datasets" destination: the install's catalogue with a freshness filter and a search, and a
// blade with the selected dataset's facts, its users and any schema drift. Datasets are registered by
// the install's agents, so nothing here creates, changes or deletes one.

#include "DataFactory/Application/DatasetService.h"
#include "Markup/Entity/ServiceGridPage.h"

#include "vt/event.h"
#include "vt/task.h"

#include <memory>
#include <optional>
#include <string>

namespace Vantrel::DataFactory::Presentation::Datasets {

using Application::DatasetSummary;

class DatasetsPage final : public Markup::ServiceGridPage<Application::DatasetService, DatasetSummary> {
public:
    DatasetsPage(std::shared_ptr<Application::DatasetService> service,
                 std::shared_ptr<Markup::ControlRegistry> controls,
                 std::shared_ptr<FrameDispatcher> dispatcher = nullptr);

    vt::Event<> FilterChanged;
    vt::Event<> LinkSourceRequested;
    vt::Event<std::string> OpenSchemaRequested;

    // 0 all, 1 fresh, 2 stale.
    int32_t CurrentFilter() const;
    vt::Task<> RefreshAsync(vt::CancellationToken cancellation = {});

    // "999", "1.5k", "1000k", "2.3M".
    static std::string Compact(int64_t rows);
    // "1 dataset", "1,204 datasets".
    static std::string Plural(int64_t count);

private:
    void ShowNothingSelected() override;
    vt::Task<> ShowDetailAsync(DatasetSummary dataset, vt::CancellationToken cancellation) override;
    void ShowBlade(const DatasetSummary* summary, const std::optional<Application::DatasetDetail>& detail,
                   const vt::ReadOnlyList<std::string>& usedIn);

    bool m_catalogueHasAny = false;
};

} // namespace Vantrel::DataFactory::Presentation::Datasets
