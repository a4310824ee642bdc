#pragma once

// The dialog that records a payment against an invoice: how much arrived (the outstanding amount to
// start with) and the day it arrived (today to start with). Record sends them; a refusal, the form's
// own or the install's, opens the error bar where the accountant acted and leaves the dialog open with
// what was typed; a stored payment closes it and raises Recorded. Where a payment does more than record
// itself (on a draft it posts the invoice first), the dialog asks before it sends anything, naming the
// amount; declined, nothing is sent and the dialog stays open.

#include "Accounting/Presentation/ApplicationNames.h"
#include "Toolkit/Controls/Dialog.h"
#include "Toolkit/Core/FrameDispatcher.h"
#include "Toolkit/Core/IDialogContent.h"
#include "Toolkit/Core/Panel.h"

#include "vt/culture.h"
#include "vt/date_only.h"
#include "vt/decimal.h"
#include "vt/event.h"
#include "vt/task.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Vantrel {
class DatePicker;
class InfoBar;
class TextBlock;
class TextBox;
} // namespace Vantrel

namespace Vantrel::Accounting::Presentation {

class PaymentDialog final : public Dialog {
public:
    // The amount and the day, with the error bar under them.
    class Body final : public Panel, public IDialogContent {
    public:
        Body(const InvoiceSummary& invoice, vt::DateOnly today, const vt::CultureInfo& culture);
        const std::shared_ptr<TextBox>& Amount() const { return m_amount; }
        const std::shared_ptr<DatePicker>& ReceivedOn() const { return m_date; }
        const std::shared_ptr<InfoBar>& Error() const { return m_error; }
        float PreferredHeight() const override;
        ChildLayoutStyle ChildLayout() const override { return ChildLayoutStyle::Free; }
        void Layout() override;

    private:
        std::shared_ptr<TextBlock> m_amountLabel;
        std::shared_ptr<TextBox> m_amount;
        std::shared_ptr<TextBlock> m_dateLabel;
        std::shared_ptr<DatePicker> m_date;
        std::shared_ptr<InfoBar> m_error;
    };

    // Sends the payment; answers the refusal, none once it is stored.
    using Submit = std::function<vt::Task<std::optional<std::string>>(vt::Decimal, vt::DateOnly)>;
    using Track = std::function<void(vt::Task<>)>;
    // Asked with the amount and the day once both read, before anything is sent; true to go on.
    using Ask = std::function<vt::Task<bool>(vt::Decimal, vt::DateOnly)>;

    PaymentDialog(const InvoiceSummary& invoice, vt::DateOnly today, Submit submit, Track track,
                  const vt::CultureInfo& culture = vt::CultureInfo::CurrentCulture(), Ask ask = nullptr);

    // The question for a payment on a draft, which posts the draft to the book: its title names the
    // invoice and the amount, its message says the draft is posted.
    static std::string DraftQuestion(const InvoiceSummary& invoice, const vt::Decimal& amount);
    static std::string DraftExplanation(const InvoiceSummary& invoice, const vt::Decimal& amount);
    static constexpr const char* DraftConfirm = "Post and record";

    vt::Event<> Recorded;
    const std::shared_ptr<Body>& Fields() const { return m_body; }
    void SetFrame(std::shared_ptr<FrameDispatcher> value) { m_dispatcher = std::move(value); }
    // Reads the amount and the day, and sends them when both read.
    vt::Task<> SubmitAsync();

private:
    void Refuse(const std::string& sentence);

    std::shared_ptr<Body> m_body;
    Submit m_submit;
    Track m_track;
    const vt::CultureInfo& m_culture;
    Ask m_ask;
    std::shared_ptr<FrameDispatcher> m_dispatcher;
    bool m_sending = false;
};

} // namespace Vantrel::Accounting::Presentation
