#pragma once

// Asks before "Publish all" publishes every unpublished pipeline at once, naming how many.

#include "Toolkit/Controls/Dialog.h"

#include "vt/event.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Vantrel::DataFactory::Presentation::Pipelines {

class PublishAllDialog final : public Dialog {
public:
    explicit PublishAllDialog(int32_t unpublished);

    // "Publish" was pressed; the dialog has closed.
    vt::Event<> Confirmed;

    // "Publish 3 unpublished pipelines? Each runs its new flow from its next trigger on." and the like.
    static std::string Question(int32_t unpublished);

private:
    std::vector<vt::Subscription> m_subscriptions;
};

} // namespace Vantrel::DataFactory::Presentation::Pipelines
