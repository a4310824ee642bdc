#pragma once

// The form on which a charge code is created or edited, over "charge-codes.form.json": its code, name
// and family, the income and expense accounts it posts to, and a Retired box. An existing code keeps
// its code whatever the box shows; retiring is a separate call after a stored save, and a retired
// code cannot be brought back here.

#include "Accounting/Application/IChargeCodeCommands.h"
#include "Accounting/Application/IChargeCodeQueries.h"
#include "Accounting/Application/Ledger/Ledger.h"
#include "Accounting/Application/Pricing/Pricing.h"
#include "Accounting/Presentation/ApplicationNames.h"
#include "Markup/CarriedContracts.h"
#include "Markup/Entity/RecordEditorPage.h"

#include "vt/cancellation.h"
#include "vt/collections.h"
#include "vt/task.h"

#include <memory>
#include <optional>
#include <string>

namespace Vantrel {
class CheckBox;
class LookupBox;
class TextBlock;
} // namespace Vantrel

namespace Vantrel::Accounting::Presentation {

class ChargeCodeEditorPage final : public Markup::RecordEditorPage {
public:
    static constexpr const char* FormFile = "charge-codes.form.json";
    static constexpr const char* ViewFile = "charge-codes.view.json";

    // A missing query port fails with ArgumentNullException ("service"), a missing command port with
    // one naming "commands"; no code is a new code.
    static std::shared_ptr<ChargeCodeEditorPage> Create(std::shared_ptr<IChargeCodeQueries> service,
                                                        std::shared_ptr<IChargeCodeCommands> commands,
                                                        std::optional<ChargeCode> code,
                                                        const Markup::CarriedContracts& contracts);
    ChargeCodeEditorPage(std::shared_ptr<IChargeCodeQueries> service,
                         std::shared_ptr<IChargeCodeCommands> commands, std::optional<ChargeCode> code,
                         const Markup::CarriedContracts& contracts);

    vt::Task<> LoadAsync(vt::CancellationToken token = {});
    vt::Task<> SaveAsync(vt::CancellationToken token = {}) override;

    void Fill(const std::optional<ChargeCode>& code);
    ChargeCode Read() const;
    static void SetRows(LookupBox& lookup, const vt::ReadOnlyList<Account>& accounts);

    // The read-only family text; a form without it is an InvalidOperationException.
    std::shared_ptr<TextBlock> Family() const;
    std::shared_ptr<LookupBox> IncomeAccount() const;
    std::shared_ptr<LookupBox> ExpenseAccount() const;
    std::shared_ptr<CheckBox> Retired() const;
    const std::optional<ChargeCode>& Code() const { return m_code; }

protected:
    void Wired() override;

private:
    // The reads and fills of LoadAsync, which says a failure of theirs in the footer with Save shut.
    vt::Task<> LoadRecordAsync(vt::CancellationToken token);
    std::shared_ptr<IChargeCodeQueries> m_service;
    std::shared_ptr<IChargeCodeCommands> m_commands;
    std::optional<ChargeCode> m_code;
};

} // namespace Vantrel::Accounting::Presentation
