#pragma once

// The install's one set of sending settings, and its answer to a save.

#include "Communications/Application/Channels/Channel.h"
#include "Communications/Application/Messages/Message.h"

namespace Vantrel::Communications::Application::Messages {

// Made without arguments it holds the defaults, with the attempts and the retry wait of
// SendPolicy::Default(), so the two always agree.
struct CommunicationsSettings {
    int32_t MaxAttempts = SendPolicy::Default().MaxAttempts;
    vt::TimeSpan RetryAfter = SendPolicy::Default().RetryAfter;
    int32_t RatePerMinute = 120;
    bool Deduplicate = true;
    bool SignWithDkim = true;
    bool Sandbox = false;
    bool DailyDigest = false;
    bool HardFailOnFirstBounce = false;
    std::optional<QuietHours> Quiet;
};
VT_RECORD(CommunicationsSettings, "Vantrel.Communications.Application.Messages.CommunicationsSettings",
          (MaxAttempts, RetryAfter, RatePerMinute, Deduplicate, SignWithDkim, Sandbox, DailyDigest,
           HardFailOnFirstBounce, Quiet),
          ())

struct SettingsSaveResult {
    bool Saved = false;
    // The refused fields, in the install's order.
    vt::ReadOnlyList<Channels::FieldError> Errors;
    // The settings as the install now holds them.
    std::optional<CommunicationsSettings> Settings;
};
VT_RECORD(SettingsSaveResult, "Vantrel.Communications.Application.Messages.SettingsSaveResult",
          (Saved, Errors, Settings), ())

} // namespace Vantrel::Communications::Application::Messages
