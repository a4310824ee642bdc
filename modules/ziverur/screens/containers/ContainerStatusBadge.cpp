/*
 * Shows a container's status on the form's badge, with a tone chosen by label and the moves a
 * person may make from there.
 */
#include "Ziverur/Presentation/ContainerStatusBadge.h"

#include "Ziverur/Application/Lifecycle.h"
#include "Ziverur/Application/Order.h"

#include "Toolkit/Controls/StatusBadge.h"

#include <memory>

namespace Vantrel::Ziverur::Presentation {

using Application::ContainerStatus;
using Application::Order;

// Labels are compared exactly and the rest fall to Warn, so a reworded label changes its tone
// without any error.
StatusTone ContainerStatusBadge::ToneOf(const std::string& label) {
    if (label == "Held" || label == "Past return-by") return StatusTone::Fail;
    if (label == "Returned") return StatusTone::Pass;
    if (label == "On vessel") return StatusTone::New;
    return StatusTone::Warn;
}

void ContainerStatusBadge::Show(Markup::RecordForm& form, const std::string& label,
                                const std::optional<ContainerStatus>& movesFrom,
                                const std::optional<ContainerStatus>& prior) {
    auto badge = form.Badge();
    if (!badge) return;
    badge->SetCurrent(std::make_shared<StatusOption>(label, label, ToneOf(label)));
    // Show runs again after each move; without clearing, the moves of the former status would stay
    // on offer.
    badge->Transitions().clear();
    // Without a status to move from, the list stays empty.
    if (movesFrom)
        for (auto status : Application::Lifecycle::PersonMoves(*movesFrom, prior)) {
            const std::string move = Order::Label(status);
            badge->Transitions().push_back(std::make_shared<StatusOption>(move, move, ToneOf(move)));
        }
    badge->SetIsVisible(true);
}

} // namespace Vantrel::Ziverur::Presentation
