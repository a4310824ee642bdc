/*
 * Shows a trigger as a form and saves it through the service. The constructor fills the fields
 * from the given trigger, or with defaults for a new one, and Body lays them out above the error
 * bar. The save button and the name box's Submitted event both start SubmitAsync. That gathers the
 * fields with Edited and checks them against TriggerRules, then either shows the refusal or saves,
 * raises Saved and closes.
 */
#include "DataFactory/Presentation/Triggers/TriggerEditorDialog.h"

#include "DataFactory/Presentation/Triggers/TriggersPage.h"

#include "Toolkit/Core/FrameSwitchAwaitable.h"
#include "Toolkit/Core/IDialogContent.h"
#include "Toolkit/Core/LabelOf.h"
#include "Toolkit/Core/Panel.h"

#include "vt/text.h"

namespace Vantrel::DataFactory::Presentation::Triggers {

using namespace Application;

namespace {
// Stands in for the width when the error bar is measured before the body has been given bounds.
constexpr float BodyWidthWithoutBounds = 408;
constexpr float LabelHeight = 16;
constexpr float FieldHeight = 30;
// The three fields take 3 × (16 + 6 + 30 + 14) = 198, which leaves 32 for the "Enabled" row.
// Layout adds up the same distances itself, so a change there has to be carried over to this
// number.
constexpr float FieldsHeight = 230;

} // namespace

// Three labelled fields, the "Enabled" row and the error bar, which adds its own height when shown.
class TriggerEditorDialog::Body final : public Panel, public IDialogContent {
public:
    // Labels and fields are paired by index, so the fields have to come in the order Name, Type,
    // Recurrence, and there can be no more of them than labels.
    Body(std::vector<std::shared_ptr<UiElement>> fields, std::shared_ptr<ToggleSwitch> enabled,
         std::shared_ptr<InfoBar> error)
        : m_fields(std::move(fields)), m_enabled(std::move(enabled)), m_error(std::move(error)) {
        for (const char* text : {"Name", "Type", "Recurrence"})
            m_labels.push_back(LabelOf(TextRole::Lead, text));
        m_enabledLabel = LabelOf(TextRole::Lead, "Enabled");
        for (size_t i = 0; i < m_fields.size(); ++i) {
            Children().Add(m_labels[i]);
            Children().Add(m_fields[i]);
        }
        Children().Add(m_enabledLabel);
        Children().Add(m_enabled);
        Children().Add(m_error);
    }

    float PreferredHeight() const override {
        if (!m_error->IsVisible()) return FieldsHeight;
        const float width = Bounds().Width() > 0 ? Bounds().Width() : BodyWidthWithoutBounds;
        // Layout puts the bar at 198 + 36 = 234. A bar 40 high therefore ends at 274, within the
        // 230 + 14 + 40 = 284 returned here.
        return FieldsHeight + 14 + m_error->MeasuredHeight(width);
    }

    void Layout() override {
        const auto b = Bounds();
        const float w = b.Width();
        float y = b.Top;
        for (size_t i = 0; i < m_fields.size(); ++i) {
            m_labels[i]->SetBounds(Gfx::Rect::FromXYWH(b.Left, y, w, LabelHeight));
            y += LabelHeight + 6;
            m_fields[i]->SetBounds(Gfx::Rect::FromXYWH(b.Left, y, w, FieldHeight));
            y += FieldHeight + 14;
        }
        m_enabledLabel->SetBounds(Gfx::Rect::FromXYWH(b.Left, y, 120, LabelHeight));
        m_enabled->SetBounds(Gfx::Rect::FromXYWH(b.Left + 130, y - 4, 44, 24));
        m_error->SetBounds(
            Gfx::Rect::FromXYWH(b.Left, y + 36, w, m_error->IsVisible() ? m_error->MeasuredHeight(w) : 0));
        Panel::Layout();
    }

private:
    std::vector<std::shared_ptr<UiElement>> m_fields;
    std::vector<std::shared_ptr<Label>> m_labels;
    std::shared_ptr<Label> m_enabledLabel;
    std::shared_ptr<ToggleSwitch> m_enabled;
    std::shared_ptr<InfoBar> m_error;
};

TriggerEditorDialog::TriggerEditorDialog(std::shared_ptr<TriggerService> service,
                                         std::shared_ptr<Vantrel::Application::PendingWork> pending,
                                         std::optional<TriggerSummary> trigger,
                                         std::shared_ptr<FrameDispatcher> dispatcher)
    : ServiceDialog(trigger ? "Edit trigger" : "New trigger", std::move(service), std::move(pending),
                    std::move(dispatcher)),
      m_trigger(std::move(trigger)), m_name(std::make_shared<TextBox>()),
      m_type(std::make_shared<ComboBox>()), m_recurrence(std::make_shared<TextBox>()),
      m_enabled(std::make_shared<ToggleSwitch>()), m_error(MakeErrorBar("That will not save")) {
    m_name->SetPlaceholder("nightly-ledger");
    m_recurrence->SetPlaceholder("Daily 02:15 UTC");
    // The list index and the TriggerKind value are cast into each other, here when a trigger is
    // loaded and in Edited when it is read back. The order of this list therefore has to follow
    // the enum's values, or a trigger would show or save another type.
    for (auto kind : {TriggerKind::Schedule, TriggerKind::Tumbling, TriggerKind::ChangeFeed,
                      TriggerKind::Manual, TriggerKind::BlobCreated, TriggerKind::FileArrived})
        m_type->Items().push_back(TriggersPage::KindLabel(kind));
    if (m_trigger) {
        m_name->SetText(m_trigger->Id);
        // The name is the trigger's identifier: a changed one would be saved as a second trigger.
        m_name->SetIsEnabled(false);
        m_name->SetTooltip(
            "A trigger keeps its name. To rename it, create a new trigger and delete this one.");
        m_recurrence->SetText(m_trigger->Recurrence);
        m_type->SetSelectedIndex(static_cast<int32_t>(m_trigger->Kind));
        m_enabled->SetIsOn(m_trigger->Enabled);
    } else {
        m_type->SetSelectedIndex(static_cast<int32_t>(TriggerKind::Schedule));
        m_enabled->SetIsOn(true);
    }
    m_error->SetIsVisible(false);
    SetContent(std::make_shared<Body>(std::vector<std::shared_ptr<UiElement>>{m_name, m_type, m_recurrence},
                                      m_enabled, m_error));

    auto submit = [this] { Start(SubmitAsync()); };
    AddCancel();
    AddButton("Save trigger", ButtonVariant::Primary, submit);
    Keep(m_name->Submitted.Subscribe([submit](const std::string&) { submit(); }));
    // Only typing takes the refusal down; choosing another type or flipping the switch leaves it
    // showing.
    Keep(m_name->TextChanged.Subscribe([this](const std::string&) { HideRefusal(*m_error); }));
    Keep(m_recurrence->TextChanged.Subscribe([this](const std::string&) { HideRefusal(*m_error); }));
    SyncChildren();
}

// Reads the form into a new summary. An edited trigger keeps the Id, pipelines and next fire of
// m_trigger, which the form cannot change. A new one takes its Id from the trimmed name, so "
// nightly-ledger " becomes "nightly-ledger", and has no pipelines or next fire yet. A type box
// with nothing selected has a negative index and counts as Schedule.
TriggerSummary TriggerEditorDialog::Edited() const {
    const auto index = m_type->SelectedIndex();
    return TriggerSummary{.Id = m_trigger ? m_trigger->Id : vt::text::Trim(m_name->Text()),
                          .Kind = index < 0 ? TriggerKind::Schedule : static_cast<TriggerKind>(index),
                          .Recurrence = vt::text::Trim(m_recurrence->Text()),
                          .Enabled = m_enabled->IsOn(),
                          .Pipelines = m_trigger ? m_trigger->Pipelines : vt::ReadOnlyList<std::string>(),
                          .NextFire = m_trigger ? m_trigger->NextFire : std::nullopt,
                          .LastFire = std::nullopt};
}

vt::Task<> TriggerEditorDialog::SubmitAsync() {
    // Holds the dialog while the save is on its way.
    auto self = std::static_pointer_cast<TriggerEditorDialog>(shared_from_this());
    const auto trigger = Edited();
    // The check comes before the first wait: a refused trigger does not reach the service, and the
    // dialog stays open with the input kept.
    if (auto refusal = TriggerRules::Refuse(trigger)) {
        ShowRefusal(*m_error, *refusal);
        co_return;
    }
    auto service = m_service;
    auto saved = co_await service->SaveAsync(trigger);
    // The save may resume elsewhere, so raising the event and closing wait for the switch through
    // the dispatcher.
    co_await FrameSwitchAwaitable(m_dispatcher);
    // Listeners get the summary the service returned, not the one read from the form.
    Saved.Raise(saved);
    Close();
}

} // namespace Vantrel::DataFactory::Presentation::Triggers
