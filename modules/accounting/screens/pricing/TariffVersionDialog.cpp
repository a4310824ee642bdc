/*
 * Asks for a new tariff version or for an end date, using one dialog with two layouts. The
 * factories NewVersion and EndDate each build a Body with the rows they need and a submit function
 * that reads those rows and calls the rate command. Confirming starts SubmitAsync and hands its
 * task to the tracker. A refusal is shown inside the open dialog, while success closes it and then
 * raises Saved. Body computes its own height and places its children, and the two calculations
 * must use the same steps.
 */
#include "Accounting/Presentation/TariffVersionDialog.h"

#include "Accounting/Presentation/AccountingText.h"
#include "Accounting/Presentation/ApplicationNames.h"
#include "Toolkit/Controls/Button.h"
#include "Toolkit/Controls/DatePicker.h"
#include "Toolkit/Controls/InfoBar.h"
#include "Toolkit/Controls/TextBox.h"
#include "Toolkit/Core/FrameSwitchAwaitable.h"
#include "Toolkit/Core/TextOf.h"

namespace Vantrel::Accounting::Presentation {

namespace {

// Each row takes 66: the label fills 0 to 16, the control 22 to 52, and the last 14 are the gap
// before the next row.
constexpr float RowStep = 66;
constexpr float NoteStep = 50;
constexpr float LabelHeight = 16;
constexpr float ControlTop = 22;
constexpr float ControlBottom = 52;
constexpr float NoteHeight = 36;
// Used to measure the error while the body has no bounds yet. It is 32 less than the width of 440
// that the dialog sets.
constexpr float UnlaidWidth = 408;

std::shared_ptr<TextBox> Box(const std::string& placeholder) {
    auto box = std::make_shared<TextBox>();
    box->SetPlaceholder(placeholder);
    return box;
}

// The version a new one follows: the one in force today, else the latest to start (the first of
// those that share the day), else none.
std::optional<TariffVersion> Predecessor(const Tariff& tariff, vt::DateOnly today) {
    if (auto now = tariff.On(today)) return now;
    // Versions that start after today count too, so a tariff whose first version is still to come
    // yields that version.
    std::optional<TariffVersion> latest;
    for (const auto& version : tariff.Versions)
        if (!latest || version.EffectiveFrom > latest->EffectiveFrom) latest = version;
    return latest;
}

} // namespace

// The date row is always added first, so m_rows is never empty. m_rate and m_unit stay null
// without rateRows, and m_note stays null without note, so code that uses them must match the
// flags.
TariffVersionDialog::Body::Body(const std::string& dateLabel, bool rateRows, bool note, vt::DateOnly today) {
    m_date = std::make_shared<DatePicker>();
    m_date->SetPlaceholder("Pick a date...");
    m_date->SetFormat(DatePicker::LongForm);
    m_date->SetSelectedDate(today);
    m_rows.emplace_back(TextOf(TextRole::Lead, dateLabel), m_date);
    if (note) {
        m_note = std::make_shared<TextBlock>();
        m_note->SetFontSize(12.5f);
    }
    if (rateRows) {
        m_rate = Box("455.00");
        m_unit = Box("move");
        m_rows.emplace_back(TextOf(TextRole::Lead, "Rate"), m_rate);
        m_rows.emplace_back(TextOf(TextRole::Lead, "Per"), m_unit);
    }
    m_error = std::make_shared<InfoBar>();
    m_error->SetSeverity(InfoBarSeverity::Error);
    m_error->SetTitle("That will not do");
    m_error->SetWrapMessage(true);
    m_error->SetIsOpen(false);

    Children().Add(m_rows.front().first);
    Children().Add(m_rows.front().second);
    if (m_note) Children().Add(m_note);
    for (size_t i = 1; i < m_rows.size(); ++i) {
        Children().Add(m_rows[i].first);
        Children().Add(m_rows[i].second);
    }
    Children().Add(m_error);
}

// With 30 June 2025 picked, the text begins "The rate stops applying after 30 Jun 2025". Without a
// date it is empty, and Layout hides the note.
std::string TariffVersionDialog::Body::NoteText() const {
    const auto date = m_date->SelectedDate();
    if (!date) return {};
    return "The rate stops applying after " + AccountingText::Day(*date, "d MMM yyyy") +
           "; documents dated later have no rate.";
}

// With the error closed, a new version needs 3 rows of 66, which is 198, and an end date needs 66
// plus 50 for the note, which is 116. An open error adds its measured height and 14.
float TariffVersionDialog::Body::PreferredHeight() const {
    float height = RowStep * static_cast<float>(m_rows.size());
    if (m_note) height += NoteStep;
    if (m_error->IsOpen()) {
        const float width = Bounds().Width() > 0 ? Bounds().Width() : UnlaidWidth;
        height += m_error->MeasuredHeight(width) + 14;
    }
    return height;
}

// Stacks the rows, then the note, then the error, advancing by the same steps that PreferredHeight
// adds up. A change to one must be made in the other, or the content will not fit the height asked
// for.
void TariffVersionDialog::Body::Layout() {
    const auto bounds = Bounds();
    const float left = bounds.Left;
    const float width = bounds.Width();
    float y = bounds.Top;
    for (const auto& [label, control] : m_rows) {
        label->Place(Gfx::Rect::FromXYWH(left, y, width, LabelHeight));
        control->Place(Gfx::Rect::FromXYWH(left, y + ControlTop, width, ControlBottom - ControlTop));
        y += RowStep;
    }
    if (m_note) {
        // The text is rebuilt on each layout, so a newly picked date shows in the note at the next
        // pass. A hidden note still takes its 50, as in PreferredHeight.
        const auto text = NoteText();
        m_note->SetText(text);
        m_note->SetIsVisible(!text.empty());
        m_note->Place(Gfx::Rect::FromXYWH(left, y, width, NoteHeight));
        y += NoteStep;
    }
    if (m_error->IsOpen())
        m_error->Place(Gfx::Rect::FromXYWH(left, y, width, m_error->MeasuredHeight(width)));
    else
        m_error->Place(Gfx::Rect());
    for (const auto& child : Children().Items())
        child->Layout();
}

TariffVersionDialog::TariffVersionDialog(std::string title, std::string submitLabel,
                                         std::shared_ptr<Body> body, Submit submit, Track track)
    : m_body(std::move(body)), m_submit(std::move(submit)), m_track(std::move(track)) {
    SetTitle(std::move(title));
    SetWidth(440);
    Dialog::SetContent(m_body);
    auto cancel = std::make_shared<Button>("Cancel");
    cancel->SetVariant(ButtonVariant::Secondary);
    cancel->Clicked.Add([this] { Close(); });
    auto confirm = std::make_shared<Button>(std::move(submitLabel));
    confirm->SetVariant(ButtonVariant::Primary);
    confirm->Clicked.Add([this] {
        // SubmitAsync is called only when there is a tracker to take its task; without one the
        // button does nothing.
        if (m_track) m_track(SubmitAsync());
    });
    Buttons().push_back(std::move(cancel));
    Buttons().push_back(std::move(confirm));
    // The buttons were pushed straight into the list, so the children are synchronised after the
    // last one is in.
    SyncChildren();
}

std::shared_ptr<TariffVersionDialog> TariffVersionDialog::NewVersion(std::shared_ptr<IRateCommands> commands,
                                                                     const Tariff& tariff, vt::DateOnly today,
                                                                     Track track) {
    auto body = std::make_shared<Body>("Effective from", true, false, today);
    const auto before = Predecessor(tariff, today);
    // Only the unit is carried over from the earlier version. The rate stays blank behind its
    // placeholder, so an old amount is not resubmitted unnoticed.
    body->Unit()->SetText(before ? before->Unit : std::string());
    // Captures the tariff's id and not the reference, because the dialog can outlive the tariff
    // passed in. The date may be empty and the rate is passed as typed, so judging them is left to
    // the command, whose refusal SubmitAsync shows.
    Submit submit = [commands = std::move(commands), id = tariff.Id](const Body& shown) {
        return commands->SaveNewVersionAsync(id, shown.Date()->SelectedDate(), shown.Rate()->Text(),
                                             shown.Unit()->Text());
    };
    return std::make_shared<TariffVersionDialog>("New version \u00b7 " + tariff.Code, "Add version",
                                                 std::move(body), std::move(submit), std::move(track));
}

std::shared_ptr<TariffVersionDialog> TariffVersionDialog::EndDate(std::shared_ptr<IRateCommands> commands,
                                                                  const Tariff& tariff, vt::DateOnly today,
                                                                  Track track) {
    // This body has no rate or unit box, so the submit function must read nothing but the date.
    auto body = std::make_shared<Body>("End date", false, true, today);
    Submit submit = [commands = std::move(commands), id = tariff.Id](const Body& shown) {
        return commands->EndDateAsync(id, shown.Date()->SelectedDate());
    };
    return std::make_shared<TariffVersionDialog>("End date \u00b7 " + tariff.Code, "End date",
                                                 std::move(body), std::move(submit), std::move(track));
}

vt::Task<> TariffVersionDialog::SubmitAsync() {
    // Keeps the dialog alive across the awaits and through Close, since Saved is still raised on
    // it afterwards.
    auto self = std::static_pointer_cast<TariffVersionDialog>(shared_from_this());
    auto outcome = co_await m_submit(*m_body);
    co_await FrameSwitchAwaitable(m_dispatcher);
    if (outcome.Refusal) {
        m_body->Error()->SetMessage(*outcome.Refusal);
        m_body->Error()->SetIsOpen(true);
        // Opening the error changes what must be placed, so the layout runs again to give it room.
        Layout();
        co_return;
    }
    // Clears a refusal left by an earlier attempt. The dialog closes before Saved is raised, so
    // handlers run with it already dismissed.
    m_body->Error()->SetIsOpen(false);
    Close();
    Saved.Raise(outcome.Saved);
}

} // namespace Vantrel::Accounting::Presentation
