#include "Accounting/Presentation/BladeEmpty.h"

#include "Toolkit/Core/TextBlock.h"

#include "vt/exception.h"

namespace Vantrel::Accounting::Presentation {

namespace {

void Clear(Markup::MainViewFrame& frame) {
    frame.ShowSections(std::vector<Markup::BladeSection>{});
    frame.ShowActions(std::vector<Markup::BladeAction>{}, std::nullopt);
    frame.ShowNotice(std::nullopt, std::nullopt, std::nullopt);
}

} // namespace

void BladeEmpty::Show(const std::shared_ptr<Markup::MainViewFrame>& frame,
                      const std::shared_ptr<const Markup::MainViewContract>& contract,
                      const std::string& subtitle) {
    vt::ArgumentException::ThrowIfNull(frame, "frame");
    vt::ArgumentException::ThrowIfNull(contract, "contract");
    frame->ShowEmpty(contract->EmptyTitle(), subtitle, contract->EmptyBody());
}

void BladeEmpty::Show(const std::shared_ptr<Markup::MainViewFrame>& frame, const std::string& title,
                      const std::string& singular, const std::string& subtitle) {
    vt::ArgumentException::ThrowIfNull(frame, "frame");
    frame->ShowEmpty(title, subtitle, Markup::MainViewContract::DefaultEmptyBody(singular));
}

void BladeEmpty::ShowCleared(const std::shared_ptr<Markup::MainViewFrame>& frame, const std::string& title,
                             const std::string& singular, const std::string& subtitle) {
    Show(frame, title, singular, subtitle);
    Clear(*frame);
}

void BladeEmpty::ShowCleared(const std::shared_ptr<Markup::MainViewFrame>& frame,
                             const std::shared_ptr<const Markup::MainViewContract>& contract,
                             const std::string& subtitle) {
    Show(frame, contract, subtitle);
    Clear(*frame);
}

void BladeEmpty::Recount(const std::shared_ptr<Markup::MainViewFrame>& frame,
                         const std::optional<std::string>& text) {
    vt::ArgumentException::ThrowIfNull(frame, "frame");
    const auto& empty = frame->EmptyState();
    if (!empty || !empty->IsVisible()) return;
    empty->Count()->SetText(text.value_or(std::string()));
}

} // namespace Vantrel::Accounting::Presentation
