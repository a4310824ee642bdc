/*
 * Ties an editor element to its host: RequestClose calls the close callback if there is one, and
 * Save raises Saved before Closed.
 */
#include "Accounting/Presentation/PartyEditor.h"

namespace Vantrel::Accounting::Presentation {

PartyEditor::PartyEditor(std::function<void()> close, Load load, std::shared_ptr<UiElement> element)
    : m_close(std::move(close)), m_load(std::move(load)), m_element(std::move(element)) {}

void PartyEditor::RequestClose() const {
    if (m_close) m_close();
}

void PartyEditor::Save(const std::string& id) {
    Saved.Raise(id);
    Closed.Raise();
}

} // namespace Vantrel::Accounting::Presentation
