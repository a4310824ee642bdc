#pragma once

// The "Triggers" destination: the grid of every trigger and a blade that says when the selected one
// fires, what it starts and what it watches. It reads through the trigger service and raises events
// for everything that changes the install; the module's controller answers them.

#include "DataFactory/Application/TriggerService.h"
#include "Markup/Entity/ServiceGridPage.h"

#include "vt/event.h"
#include "vt/task.h"

#include <memory>
#include <optional>
#include <string>

namespace Vantrel::DataFactory::Presentation::Triggers {

using Application::TriggerSummary;

class TriggersPage final : public Markup::ServiceGridPage<Application::TriggerService, TriggerSummary> {
public:
    TriggersPage(std::shared_ptr<Application::TriggerService> service,
                 std::shared_ptr<Markup::ControlRegistry> controls,
                 std::shared_ptr<FrameDispatcher> dispatcher = nullptr);

    // None asks for a new trigger.
    vt::Event<std::optional<TriggerSummary>> EditRequested;
    vt::Event<TriggerSummary> ToggleRequested;
    vt::Event<TriggerSummary> DeleteRequested;

    vt::Task<> RefreshAsync(vt::CancellationToken cancellation = {});

    // "Schedule", "Change feed", ...; an unknown kind reads "Manual".
    static std::string KindLabel(Application::TriggerKind kind);
    // The pipelines it starts joined with ", ", or "nothing".
    static std::string StartsText(const vt::ReadOnlyList<std::string>& pipelines);
    // "Watermark" for the window and event kinds, "Last fire" for the rest.
    static std::string WatermarkLabel(Application::TriggerKind kind);
    // "1 trigger", "1,204 triggers".
    static std::string CountText(int64_t count);

private:
    void ShowNothingSelected() override;
    vt::Task<> ShowDetailAsync(TriggerSummary trigger, vt::CancellationToken cancellation) override;
    void ShowBlade(const TriggerSummary* trigger, const std::optional<Application::TriggerDetail>& detail,
                   const std::optional<std::string>& watches);
    void OnAction(const std::string& name);
};

} // namespace Vantrel::DataFactory::Presentation::Triggers
