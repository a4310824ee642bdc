#include "Accounting/Presentation/ListHeader.h"

#include "vt/exception.h"

#include <algorithm>

namespace Vantrel::Accounting::Presentation {

void ListHeader::Draw(const std::shared_ptr<Markup::MainViewFrame>& frame,
                      const std::shared_ptr<const Markup::MainViewContract>& contract,
                      const std::vector<std::string>& kept) {
    vt::ArgumentException::ThrowIfNull(frame, "frame");
    vt::ArgumentException::ThrowIfNull(contract, "contract");
    frame->ShowHeader(contract->Plural, "");
    frame->ShowSubhead(contract->Subhead);
    std::vector<Markup::MainViewHeaderAction> actions;
    for (const auto& action : contract->HeaderActions)
        if (action.Variant == "Primary" || std::find(kept.begin(), kept.end(), action.Label) != kept.end())
            actions.push_back(action);
    frame->ShowHeaderActions(actions, contract->CanCreate && !contract->ReadOnly, contract->NewLabel);
}

void ListHeader::Draw(const std::shared_ptr<Markup::MainViewFrame>& frame, const std::string& title,
                      const std::optional<std::string>& subhead, const std::string& label,
                      const std::string& glyph) {
    vt::ArgumentException::ThrowIfNull(frame, "frame");
    frame->ShowHeader(title, "");
    frame->ShowSubhead(subhead);
    if (label.empty()) {
        frame->ShowHeaderActions({}, false, std::nullopt);
        return;
    }
    frame->ShowHeaderActions({Markup::MainViewHeaderAction{label, glyph, "Primary"}}, true, label);
}

} // namespace Vantrel::Accounting::Presentation
