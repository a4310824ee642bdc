#pragma once

// A schedule names an agent, a prompt and a cadence on which runs of that agent start. Schedules are
// kept by the chat store and synchronised like its other records, though never deleted.

#include "Chat/Data/ChatMessage.h"

#include "vt/date_only.h"
#include "vt/datetime.h"
#include "vt/enum.h"
#include "vt/record.h"

#include <optional>
#include <string>

// The day of the week is System.DayOfWeek: printed by its name, stored as its number (Sunday 0).
namespace vt {
VT_ENUM(DayOfWeek, "System.DayOfWeek", (Sunday, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday))
} // namespace vt

namespace Vantrel::Chat::Storage {

struct ChatScheduleData {
    std::string Id;
    std::string AgentId;
    std::string Prompt;
    Vantrel::Chat::ScheduleCadence Cadence = Vantrel::Chat::ScheduleCadence::Interval;
    vt::DateTime CreatedUtc;
    vt::DateTime UpdatedUtc;
    std::string Name;
    std::optional<std::string> ProjectId;
    std::optional<std::string> RunnerId;
    // The period of the Interval cadence.
    int32_t IntervalMinutes = 60;
    // The day of the Weekly cadence (JSON: Sunday 0 to Saturday 6).
    vt::DayOfWeek DayOfWeek = vt::DayOfWeek::Monday;
    // The time of the Daily and Weekly cadences.
    vt::TimeOnly TimeOfDay = vt::TimeOnly(2, 0);
    Vantrel::Chat::ChatInteractionMode Mode = Vantrel::Chat::ChatInteractionMode::Plan;
    bool Enabled = true;
};
VT_RECORD(ChatScheduleData, "Vantrel.Chat.Storage.ChatScheduleData",
          (Id, AgentId, Prompt, Cadence, CreatedUtc, UpdatedUtc, Name, ProjectId, RunnerId, IntervalMinutes,
           DayOfWeek, TimeOfDay, Mode, Enabled),
          ())

} // namespace Vantrel::Chat::Storage
