/*
 * Holds the current toast as a weak reference behind a mutex, so it doesn't keep the toast alive
 * and readers get null once it has gone.
 */
#include "Toolkit/Core/SceneServices.h"

#include "Toolkit/Core/UiElement.h"

namespace Vantrel {

std::shared_ptr<UiElement> SceneServices::CurrentToast() const {
    std::scoped_lock lock(m_toastGate);
    return m_toast.lock();
}

std::shared_ptr<UiElement> SceneServices::ExchangeToast(std::shared_ptr<UiElement> toast) {
    std::scoped_lock lock(m_toastGate);
    auto previous = m_toast.lock();
    m_toast = toast;
    return previous;
}

void SceneServices::ReleaseToast(const std::weak_ptr<UiElement>& toast) {
    std::scoped_lock lock(m_toastGate);
    // If another live toast has taken the place meanwhile, its reference stays.
    if (m_toast.expired() || m_toast.lock() == toast.lock()) m_toast.reset();
}

} // namespace Vantrel
