/*
 * Asks for the amount and day of a payment received on an invoice and hands them to the caller's
 * submit function. The body stacks the two fields above an error bar, and its height grows while
 * that bar is open. Confirming starts a coroutine that reads the fields, puts an optional question
 * to the user, then submits. A refusal at either the reading or the submitting step appears in the
 * error bar and leaves the dialog open; success closes it and raises Recorded.
 */
#include "Accounting/Presentation/PaymentDialog.h"

#include "Accounting/Presentation/AccountingText.h"
#include "Accounting/Presentation/InvoiceLineRows.h"
#include "Toolkit/Controls/Button.h"
#include "Toolkit/Controls/DatePicker.h"
#include "Toolkit/Controls/InfoBar.h"
#include "Toolkit/Controls/TextBox.h"
#include "Toolkit/Core/FrameSwitchAwaitable.h"
#include "Toolkit/Core/TextOf.h"

#include "vt/format.h"

namespace Vantrel::Accounting::Presentation {

namespace {

// One row is the control's top (22), its height (30) and a gap of 14, which makes 66.
constexpr float RowStep = 66;
constexpr float LabelHeight = 16;
constexpr float ControlTop = 22;
constexpr float ControlHeight = 30;
// Stands in for the width while the body has no bounds yet, so an open error can still be
// measured.
constexpr float UnlaidWidth = 408;

} // namespace

PaymentDialog::Body::Body(const InvoiceSummary& invoice, vt::DateOnly today, const vt::CultureInfo& culture)
    : m_amountLabel(TextOf(TextRole::Lead, "Amount received")), m_amount(std::make_shared<TextBox>()),
      m_dateLabel(TextOf(TextRole::Lead, "Received on")), m_date(std::make_shared<DatePicker>()),
      m_error(std::make_shared<InfoBar>()) {
    // Starts at the full outstanding amount, written in the culture SubmitAsync reads it back
    // with: 1234.5 under a German culture shows as "1.234,50".
    m_amount->SetText(vt::ToString(invoice.Outstanding, "N2", culture));
    m_date->SetFormat(DatePicker::LongForm);
    m_date->SetSelectedDate(today);
    m_error->SetSeverity(InfoBarSeverity::Error);
    m_error->SetTitle("Not recorded");
    m_error->SetWrapMessage(true);
    m_error->SetIsOpen(false);
    for (const auto& child : std::initializer_list<std::shared_ptr<UiElement>>{m_amountLabel, m_amount, m_dateLabel,
                                                                                m_date, m_error})
        Children().Add(child);
}

// Must agree with Layout: two rows give 132, and an open error of height 40 makes it 132 + 40 + 14
// = 186.
float PaymentDialog::Body::PreferredHeight() const {
    float height = RowStep * 2;
    if (m_error->IsOpen()) {
        const float width = Bounds().Width() > 0 ? Bounds().Width() : UnlaidWidth;
        height += m_error->MeasuredHeight(width) + 14;
    }
    return height;
}

void PaymentDialog::Body::Layout() {
    const auto bounds = Bounds();
    const float left = bounds.Left;
    const float width = bounds.Width();
    float y = bounds.Top;
    for (const auto& [label, control] : {std::pair<UiElement*, UiElement*>{m_amountLabel.get(), m_amount.get()},
                                         std::pair<UiElement*, UiElement*>{m_dateLabel.get(), m_date.get()}}) {
        label->Place(Gfx::Rect::FromXYWH(left, y, width, LabelHeight));
        control->Place(Gfx::Rect::FromXYWH(left, y + ControlTop, width, ControlHeight));
        y += RowStep;
    }
    // After both rows y stands 132 below the top, where the error goes; a closed one gets an empty
    // rectangle and takes no room.
    m_error->Place(m_error->IsOpen() ? Gfx::Rect::FromXYWH(left, y, width, m_error->MeasuredHeight(width))
                                     : Gfx::Rect());
    for (const auto& child : Children().Items())
        child->Layout();
}

std::string PaymentDialog::DraftQuestion(const InvoiceSummary& invoice, const vt::Decimal& amount) {
    return "Post " + invoice.Number + " and record " + AccountingText::Money(amount) + "?";
}

std::string PaymentDialog::DraftExplanation(const InvoiceSummary& invoice, const vt::Decimal& amount) {
    return invoice.Number + " is a draft and has not been sent. Recording the payment posts the draft to the "
                            "book as it is stored, then records " +
           AccountingText::Money(amount) + " received against it. Neither can be taken back here.";
}

PaymentDialog::PaymentDialog(const InvoiceSummary& invoice, vt::DateOnly today, Submit submit, Track track,
                             const vt::CultureInfo& culture, Ask ask)
    : m_body(std::make_shared<Body>(invoice, today, culture)), m_submit(std::move(submit)),
      m_track(std::move(track)), m_culture(culture), m_ask(std::move(ask)) {
    SetTitle("Record payment \u00b7 " + invoice.Number);
    SetWidth(440);
    Dialog::SetContent(m_body);
    auto cancel = std::make_shared<Button>("Cancel");
    cancel->SetVariant(ButtonVariant::Secondary);
    // The handlers hold a plain this, since a shared pointer kept by a button the dialog owns
    // would form a cycle.
    cancel->Clicked.Add([this] { Close(); });
    auto confirm = std::make_shared<Button>("Record payment");
    confirm->SetVariant(ButtonVariant::Primary);
    confirm->Clicked.Add([this] {
        // A click while a submission is under way is dropped, so one payment is not sent twice.
        if (m_track && !m_sending) m_track(SubmitAsync());
    });
    Buttons().push_back(std::move(cancel));
    Buttons().push_back(std::move(confirm));
    SyncChildren();
}

void PaymentDialog::Refuse(const std::string& sentence) {
    m_body->Error()->SetMessage(sentence);
    m_body->Error()->SetIsOpen(true);
    // Opening the bar changes the body's height, so the layout has to run again.
    Layout();
}

vt::Task<> PaymentDialog::SubmitAsync() {
    // Keeps the dialog alive across the awaits, even if it is closed meanwhile.
    auto self = std::static_pointer_cast<PaymentDialog>(shared_from_this());
    const auto typed = m_body->Amount()->Text();
    const auto amount = InvoiceLineRows::Number(typed, m_culture);
    if (!amount) {
        Refuse(typed.empty() ? std::string("Enter the amount that was received.")
                             : "The amount \u201c" + typed + "\u201d is not a number.");
        co_return;
    }
    const auto day = m_body->ReceivedOn()->SelectedDate();
    if (!day) {
        Refuse("Pick the day the payment was received.");
        co_return;
    }
    // Set only once both fields have read, so a refused entry leaves the confirm button working.
    m_sending = true;
    if (m_ask) {
        const bool go = co_await m_ask(*amount, *day);
        co_await FrameSwitchAwaitable(m_dispatcher);
        if (!go) {
            m_sending = false;
            co_return;
        }
    }
    const auto refusal = co_await m_submit(*amount, *day);
    // Resumes through the dispatcher before the code below touches the controls.
    co_await FrameSwitchAwaitable(m_dispatcher);
    m_sending = false;
    // A value is the sentence to show; none means the payment was accepted.
    if (refusal) {
        Refuse(*refusal);
        co_return;
    }
    m_body->Error()->SetIsOpen(false);
    Close();
    Recorded.Raise();
}

} // namespace Vantrel::Accounting::Presentation
