#pragma once

// One open organisation or contact editor as another module sees it: the element to show, how to ask
// it to go back, the load it starts once shown (none when it was filled before it was handed over),
// and the saved party's id followed by its close.

#include "Toolkit/Core/UiElement.h"

#include "vt/cancellation.h"
#include "vt/event.h"
#include "vt/task.h"

#include <functional>
#include <memory>
#include <string>

namespace Vantrel::Accounting::Presentation {

class PartyEditor final {
public:
    using Load = std::function<vt::Task<>(vt::CancellationToken)>;

    PartyEditor(std::function<void()> close, Load load, std::shared_ptr<UiElement> element);

    vt::Event<std::string> Saved;
    vt::Event<> Closed;
    vt::Event<vt::Task<>> Working;

    const std::shared_ptr<UiElement>& Element() const { return m_element; }
    const Load& LoadOperation() const { return m_load; }
    void RequestClose() const;
    // Raises Saved with the id, then Closed.
    void Save(const std::string& id);

private:
    std::function<void()> m_close;
    Load m_load;
    std::shared_ptr<UiElement> m_element;
};

} // namespace Vantrel::Accounting::Presentation
