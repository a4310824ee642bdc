#pragma once

// Saves schedules from the schedule editor and retries a skipped window. Nothing in this build fires a
// schedule: a retry asks the run launcher, which refuses when no runner is configured. Schedules are
// stored only on this machine.

#include "Chat/Data/Application/IZozirSync.h"
#include "Chat/Runtime/Application/RunSeams.h"
#include "Chat/Runtime/Application/ServiceBasics.h"
#include "Chat/Data/Storage/IChatStore.h"

#include "vt/record.h"

#include <memory>
#include <optional>
#include <string>

namespace Vantrel::Chat::Application {

struct ScheduleDraft {
    // Absent for a new schedule.
    std::optional<std::string> Id;
    std::string AgentId;
    std::string Name;
    std::string Prompt;
    Vantrel::Chat::ScheduleCadence Cadence = Vantrel::Chat::ScheduleCadence::Interval;
    Vantrel::Chat::ChatInteractionMode Mode = Vantrel::Chat::ChatInteractionMode::Plan;
    std::optional<std::string> ProjectId;
    std::optional<std::string> RunnerId;
    vt::TimeOnly TimeOfDay = vt::TimeOnly(2, 0);
    int32_t IntervalMinutes = 60;
    vt::DayOfWeek DayOfWeek = vt::DayOfWeek::Monday;
};
VT_RECORD(ScheduleDraft, "Vantrel.Chat.Application.ScheduleDraft",
          (Id, AgentId, Name, Prompt, Cadence, Mode, ProjectId, RunnerId, TimeOfDay, IntervalMinutes,
           DayOfWeek),
          ())

struct ScheduleSaveResult {
    std::optional<Vantrel::Chat::Storage::ChatScheduleData> Saved;
    std::optional<std::string> Refusal;
    bool Ok() const { return !Refusal.has_value(); }
};
VT_RECORD(ScheduleSaveResult, "Vantrel.Chat.Application.ScheduleSaveResult", (Saved, Refusal), (Ok))

struct RetryResult {
    bool Started = false;
    std::optional<std::string> Refusal;
};
VT_RECORD(RetryResult, "Vantrel.Chat.Application.RetryResult", (Started, Refusal), ())

class ScheduleService {
public:
    static constexpr std::string_view FullName = "Vantrel.Chat.Application.ScheduleService";
    static constexpr std::string_view SkipPrefix = "skipped \u00B7 ";
    static constexpr std::string_view RetriedSuffix = " \u00B7 retried by hand";

    ScheduleService(std::shared_ptr<Vantrel::Chat::Storage::IChatStore> store,
                    std::shared_ptr<IZozirSync> sync, std::shared_ptr<IRunLauncher> launcher, Clock clock);

    vt::Task<ScheduleSaveResult> SaveAsync(ScheduleDraft draft, vt::CancellationToken cancellation = {});
    vt::Task<RetryResult> RetryAsync(std::string runId, vt::CancellationToken cancellation = {});
    // A failed run the runner wrote for a missed window, not yet retried.
    static bool IsSkip(const Vantrel::Chat::Storage::AgentRunData& run);

private:
    MirroredStore m_parts;
    std::shared_ptr<IRunLauncher> m_launcher;
};

} // namespace Vantrel::Chat::Application
