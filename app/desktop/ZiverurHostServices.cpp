/*
 * Lets modules show notices and ask for confirmation through the host window without holding its
 * scene. Attach supplies the scene once; before that, or after the scene has gone, notices are
 * only remembered and confirmations answer false. The mutex guards the shared fields and is
 * released before any call into the toolkit.
 */
#include "Desktop/ZiverurHostServices.h"

#include "Toolkit/Controls/MessageBox.h"
#include "Toolkit/Controls/Toast.h"
#include "Toolkit/Core/UiScene.h"

#include "vt/exception.h"

namespace Vantrel::Desktop {

namespace {

// Kinds 1 to 3 have their own severity; any other number, such as 0 or 7, counts as information.
InfoBarSeverity SeverityOf(int32_t kind) {
    switch (kind) {
    case 1:
        return InfoBarSeverity::Success;
    case 2:
        return InfoBarSeverity::Warning;
    case 3:
        return InfoBarSeverity::Error;
    default:
        return InfoBarSeverity::Info;
    }
}

} // namespace

void ZiverurHostServices::Attach(std::shared_ptr<UiElement> status, std::shared_ptr<UiScene> scene,
                                 std::function<std::shared_ptr<const UiElement>()> mounted) {
    vt::ArgumentException::ThrowIfNull(status, "status");
    vt::ArgumentException::ThrowIfNull(scene, "scene");
    std::lock_guard lock(m_mutex);
    // The flag is tested, not the scene, so a second call throws even when the first scene no
    // longer exists.
    if (m_attached) {
        throw vt::InvalidOperationException("the host chrome is already attached; a second host would "
                                            "silently take over every module's notices.");
    }
    m_status = std::move(status);
    m_scene = scene;
    m_mounted = std::move(mounted);
    m_attached = true;
}

void ZiverurHostServices::Notify(std::string message, int32_t kind) {
    std::shared_ptr<UiScene> scene;
    std::function<std::shared_ptr<const UiElement>()> mounted;
    {
        std::lock_guard lock(m_mutex);
        // Copied before the attachment is checked, so LastNotice also reports a notice that had no
        // window to appear in.
        m_lastNotice = message;
        if (m_attached) scene = m_scene.lock();
        mounted = m_mounted;
    }
    if (!scene) return;
    // Called outside the lock, so a callback that comes back into this class does not block on the
    // mutex. The element it returns becomes the toast's owner.
    std::shared_ptr<const UiElement> owner = mounted ? mounted() : nullptr;
    Toast::Show(scene, std::move(message), std::nullopt, {}, 4, SeverityOf(kind), owner);
}

// Same path as Notify but without an owner: the notice belongs to the host, not to the mounted
// module.
void ZiverurHostServices::NotifyHost(std::string message, int32_t kind) {
    std::shared_ptr<UiScene> scene;
    {
        std::lock_guard lock(m_mutex);
        m_lastNotice = message;
        if (m_attached) scene = m_scene.lock();
    }
    if (scene) Toast::Show(scene, std::move(message), std::nullopt, {}, 4, SeverityOf(kind));
}

vt::Task<bool> ZiverurHostServices::ConfirmAsync(std::string title, std::string message,
                                                 std::string confirmCaption,
                                                 vt::CancellationToken cancellation) {
    std::shared_ptr<UiScene> scene;
    {
        std::lock_guard lock(m_mutex);
        if (m_attached) scene = m_scene.lock();
    }
    if (!scene) return vt::Task<bool>::FromResult(false);

    // Continuations run elsewhere, so that no caller resumes inside the dialog's callback.
    auto completion = std::make_shared<vt::TaskCompletionSource<bool>>(
        vt::TaskCreationOptions::RunContinuationsAsynchronously);
    // The registration lives until the answer is known; the dialog's callback lets go of it.
    auto registration = std::make_shared<std::optional<vt::CancellationTokenRegistration>>();
    MessageBox::Show(scene, std::move(title), std::move(message),
                     [completion, registration](int32_t index) {
                         // Index 0 is the confirm caption, the first in the button list below; any
                         // other index means no. TrySetResult lets the first answer stand when
                         // cancellation and a click both arrive.
                         completion->TrySetResult(index == 0);
                         registration->reset();
                     },
                     {std::move(confirmCaption), "Cancel"});
    if (cancellation.CanBeCanceled() && !completion->Task().IsCompleted())
        registration->emplace(cancellation.Register([completion] { completion->TrySetResult(false); }));
    return completion->Task();
}

// Empty until the first notice. Returns a copy, so the caller holds nothing the mutex guards.
std::optional<std::string> ZiverurHostServices::LastNotice() const {
    std::lock_guard lock(m_mutex);
    return m_lastNotice;
}

} // namespace Vantrel::Desktop
