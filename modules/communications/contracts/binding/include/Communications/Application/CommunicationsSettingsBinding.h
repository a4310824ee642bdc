#pragma once

// Keeps three of the install's sending settings (the attempts, the minutes between attempts and the
// sandbox switch) in step with the host's settings store: a load writes the install's values into the
// store, and an edit on the store is sent to the install with the install's other settings as they
// stand. The install may refuse an edit field by field: its field errors are raised for the module to
// show, and the store is filled again with what the install holds.

#include "Communications/Application/ISettingsCommands.h"
#include "Communications/Application/ISettingsStore.h"
#include "Communications/Application/Messages/CommunicationsSettings.h"
#include "Application/PendingWork.h"
#include "Settings/SettingsStore.h"

#include "vt/event.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace Vantrel::Communications::Application {

class CommunicationsSettingsBinding final
    : public std::enable_shared_from_this<CommunicationsSettingsBinding> {
public:
    static constexpr std::string_view MaxAttempts = "communications.maxAttempts";
    static constexpr std::string_view RetryAfterMinutes = "communications.retryAfterMinutes";
    static constexpr std::string_view Sandbox = "communications.sandbox";

    // Returns to the frame thread before the store is written.
    using ToFrame = std::function<vt::Task<>()>;

    CommunicationsSettingsBinding(std::shared_ptr<Settings::SettingsStore> host,
                                  std::shared_ptr<ISettingsStore> module,
                                  std::shared_ptr<ISettingsCommands> save,
                                  std::shared_ptr<Vantrel::Application::PendingWork> pending,
                                  ToFrame toFrame);

    vt::Task<> LoadAsync(vt::CancellationToken cancellation = {});
    // The settings the store's values describe over `current`, or none for an edit that is not saved.
    std::optional<Messages::CommunicationsSettings>
    Edited(const Messages::CommunicationsSettings& current) const;
    vt::Task<> SaveAsync(Messages::CommunicationsSettings edited);

    // The install refused a save; the errors in its order. Raised on the frame thread, after the store
    // holds the install's values again.
    vt::Event<const std::vector<Channels::FieldError>&> Refused;

    // The whole minutes of an interval, truncated toward zero and capped at the 32-bit range.
    static int32_t Minutes(vt::TimeSpan interval);

private:
    void OnChanged();
    vt::Task<> FillAsync(Messages::CommunicationsSettings settings);

    std::shared_ptr<Settings::SettingsStore> m_host;
    std::shared_ptr<ISettingsStore> m_module;
    std::shared_ptr<ISettingsCommands> m_save;
    std::shared_ptr<Vantrel::Application::PendingWork> m_pending;
    ToFrame m_toFrame;
    std::optional<Messages::CommunicationsSettings> m_last;
    vt::Subscription m_changed;
};

} // namespace Vantrel::Communications::Application
