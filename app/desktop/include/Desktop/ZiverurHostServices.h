#pragma once

// Lends the modules the host's chrome: toasts for their notices and message boxes for their
// confirmations. Attached once, to the host shell's footer and the scene, when the app is composed.

#include "Accounting/Application/Hosting/Hosting.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace Vantrel {
class UiElement;
class UiScene;
} // namespace Vantrel

namespace Vantrel::Desktop {

class ZiverurHostServices final : public Accounting::Application::Hosting::IAccountingHostServices {
public:
    static constexpr std::string_view FullName = "Vantrel.Ziverur.ZiverurHostServices";

    // Null status or scene: ArgumentNullException. A second attach: InvalidOperationException. mounted
    // answers what the window shows of the modules when a module tells something (its shell); none, or
    // one that answers null, leaves notices without an owner.
    void Attach(std::shared_ptr<UiElement> status, std::shared_ptr<UiScene> scene,
                std::function<std::shared_ptr<const UiElement>()> mounted = {});

    // A module's notice: remembers the message; when attached, shows it as a 4-second toast whose
    // severity follows kind (1 success, 2 warning, 3 error, anything else info), owned by the module
    // shown, so that it goes when the user leaves that module.
    void Notify(std::string message, int32_t kind) override;
    // The host's own notice (the sign-in, the theme): the same toast, owned by no module.
    void NotifyHost(std::string message, int32_t kind);
    // Not attached: false at once. Otherwise a message box with the confirm caption and "Cancel":
    // true only for the confirm button; a dismissal or the token's cancellation gives false.
    vt::Task<bool> ConfirmAsync(std::string title, std::string message, std::string confirmCaption,
                                vt::CancellationToken cancellation = {}) override;

    std::optional<std::string> LastNotice() const;

private:
    mutable std::mutex m_mutex;
    std::shared_ptr<UiElement> m_status;
    std::weak_ptr<UiScene> m_scene;
    std::function<std::shared_ptr<const UiElement>()> m_mounted;
    bool m_attached = false;
    std::optional<std::string> m_lastNotice;
};

} // namespace Vantrel::Desktop
