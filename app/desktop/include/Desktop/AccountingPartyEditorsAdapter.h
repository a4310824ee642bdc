#pragma once

// The ziverur module's party editors when accounting is composed beside it: each organisation or
// contact it opens is accounting's own editor, presented through the ziverur handle.

#include "Accounting/Presentation/AccountingPartyEditors.h"
#include "Ziverur/Presentation/PartiesBinding.h"

#include <memory>
#include <optional>
#include <string>

namespace Vantrel::Desktop {

class AccountingPartyEditorsAdapter final : public Ziverur::Presentation::IPartyEditors {
public:
    // One open accounting editor as the ziverur party editor host sees it.
    class Handle final : public Ziverur::Presentation::IPartyEditor {
    public:
        explicit Handle(std::shared_ptr<Accounting::Presentation::PartyEditor> editor);
        std::shared_ptr<UiElement> Element() const override;
        vt::Event<std::string>& Saved() override;
        vt::Event<>& Closed() override;
        vt::Event<vt::Task<>>& Working() override;
        void StartLoading() override;
        const std::shared_ptr<Accounting::Presentation::PartyEditor>& Editor() const { return m_editor; }

    private:
        std::shared_ptr<Accounting::Presentation::PartyEditor> m_editor;
    };

    // None fails with ArgumentNullException ("editors").
    explicit AccountingPartyEditorsAdapter(
        std::shared_ptr<Accounting::Presentation::AccountingPartyEditors> editors);

    vt::Task<std::shared_ptr<Ziverur::Presentation::IPartyEditor>>
    OrganizationAsync(std::optional<std::string> id, vt::CancellationToken token = {}) override;
    vt::Task<std::shared_ptr<Ziverur::Presentation::IPartyEditor>>
    ContactAsync(std::optional<std::string> id, vt::CancellationToken token = {}) override;

private:
    std::shared_ptr<Accounting::Presentation::AccountingPartyEditors> m_editors;
};

} // namespace Vantrel::Desktop
