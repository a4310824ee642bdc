/*
 * Lets the accounting party editors be used where Ziverur's IPartyEditor is expected. Both factory
 * methods await an editor from the accounting side and wrap it in a Handle, which shares ownership
 * of it and passes on the editor's own element and events.
 */
#include "Desktop/AccountingPartyEditorsAdapter.h"

#include "vt/exception.h"

namespace Vantrel::Desktop {

AccountingPartyEditorsAdapter::Handle::Handle(std::shared_ptr<Accounting::Presentation::PartyEditor> editor)
    : m_editor(std::move(editor)) {
    vt::ArgumentException::ThrowIfNull(m_editor, "editor");
}

std::shared_ptr<UiElement> AccountingPartyEditorsAdapter::Handle::Element() const {
    return m_editor->Element();
}

vt::Event<std::string>& AccountingPartyEditorsAdapter::Handle::Saved() {
    return m_editor->Saved;
}

vt::Event<>& AccountingPartyEditorsAdapter::Handle::Closed() {
    return m_editor->Closed;
}

vt::Event<vt::Task<>>& AccountingPartyEditorsAdapter::Handle::Working() {
    return m_editor->Working;
}

void AccountingPartyEditorsAdapter::Handle::StartLoading() {
    // An editor without a load operation raises nothing. The task is not awaited here but handed
    // to Working's subscribers, so they must be attached before this call. The token is a fresh
    // one, so callers get no way to cancel through it.
    if (const auto& load = m_editor->LoadOperation()) m_editor->Working.Raise(load(vt::CancellationToken()));
}

AccountingPartyEditorsAdapter::AccountingPartyEditorsAdapter(
    std::shared_ptr<Accounting::Presentation::AccountingPartyEditors> editors)
    : m_editors(std::move(editors)) {
    vt::ArgumentException::ThrowIfNull(m_editors, "editors");
}

vt::Task<std::shared_ptr<Ziverur::Presentation::IPartyEditor>>
AccountingPartyEditorsAdapter::OrganizationAsync(std::optional<std::string> id, vt::CancellationToken token) {
    auto editor = co_await m_editors->OrganizationAsync(std::move(id), std::move(token));
    // Handle's constructor rejects a null editor, and that error reaches the caller through the
    // task.
    co_return std::make_shared<Handle>(std::move(editor));
}

vt::Task<std::shared_ptr<Ziverur::Presentation::IPartyEditor>>
AccountingPartyEditorsAdapter::ContactAsync(std::optional<std::string> id, vt::CancellationToken token) {
    auto editor = co_await m_editors->ContactAsync(std::move(id), std::move(token));
    co_return std::make_shared<Handle>(std::move(editor));
}

} // namespace Vantrel::Desktop
