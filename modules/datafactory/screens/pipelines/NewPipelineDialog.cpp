/*
 * Collects a name and a description and creates a pipeline from them. The button and the name
 * box's own submit both start SubmitAsync, which either shows the service's refusal in the error
 * bar and keeps the dialog open, or raises Created and closes. The nested Body shares the two text
 * boxes and the bar with the dialog, so showing or hiding the bar changes the height Body asks
 * for.
 */
#include "DataFactory/Presentation/Pipelines/NewPipelineDialog.h"

#include "Toolkit/Core/FrameSwitchAwaitable.h"
#include "Toolkit/Core/IDialogContent.h"
#include "Toolkit/Core/Label.h"
#include "Toolkit/Core/Panel.h"

namespace Vantrel::DataFactory::Presentation::Pipelines {

using namespace Application;

namespace {
// Stands in for the width when the height is asked for before the body has been given bounds.
constexpr float BodyWidthWithoutBounds = 408;
constexpr float FieldHeight = 30;
} // namespace

// The fields stacked top to bottom; the error bar, when shown, adds its own height.
class NewPipelineDialog::Body final : public Panel, public IDialogContent {
public:
    Body(std::shared_ptr<TextBox> name, std::shared_ptr<TextBox> description, std::shared_ptr<InfoBar> error)
        : m_nameLabel(std::make_shared<Label>("Name")),
          m_descriptionLabel(std::make_shared<Label>("Description")), m_name(std::move(name)),
          m_description(std::move(description)), m_error(std::move(error)) {
        for (const std::shared_ptr<UiElement>& child : std::initializer_list<std::shared_ptr<UiElement>>{
                 m_nameLabel, m_name, m_descriptionLabel, m_description, m_error})
            Children().Add(child);
    }

    // 118 is the sum of the steps in Layout, 16 + 6 + 30 + 14 + 16 + 6 + 30, so the two must
    // change together. A visible bar adds a gap of 14 and its height at the current width.
    float PreferredHeight() const override {
        if (!m_error->IsVisible()) return 118;
        const float width = Bounds().Width() > 0 ? Bounds().Width() : BodyWidthWithoutBounds;
        return 118 + 14 + m_error->MeasuredHeight(width);
    }

    void Layout() override {
        const auto b = Bounds();
        const float w = b.Width();
        float y = b.Top;
        m_nameLabel->SetBounds(Gfx::Rect::FromXYWH(b.Left, y, w, 16));
        y += 16 + 6;
        m_name->SetBounds(Gfx::Rect::FromXYWH(b.Left, y, w, FieldHeight));
        y += FieldHeight + 14;
        m_descriptionLabel->SetBounds(Gfx::Rect::FromXYWH(b.Left, y, w, 16));
        y += 16 + 6;
        m_description->SetBounds(Gfx::Rect::FromXYWH(b.Left, y, w, FieldHeight));
        y += FieldHeight + 14;
        // A hidden bar gets height 0, in line with PreferredHeight, which leaves it out.
        m_error->SetBounds(
            Gfx::Rect::FromXYWH(b.Left, y, w, m_error->IsVisible() ? m_error->MeasuredHeight(w) : 0));
        Panel::Layout();
    }

private:
    std::shared_ptr<Label> m_nameLabel;
    std::shared_ptr<Label> m_descriptionLabel;
    std::shared_ptr<TextBox> m_name;
    std::shared_ptr<TextBox> m_description;
    std::shared_ptr<InfoBar> m_error;
};

NewPipelineDialog::NewPipelineDialog(std::shared_ptr<PipelineService> service,
                                     std::shared_ptr<Vantrel::Application::PendingWork> pending,
                                     std::shared_ptr<FrameDispatcher> dispatcher)
    : ServiceDialog("New pipeline", std::move(service), std::move(pending), std::move(dispatcher)),
      m_name(std::make_shared<TextBox>()), m_description(std::make_shared<TextBox>()),
      m_error(MakeErrorBar("That name will not do")) {
    m_name->SetPlaceholder("my-new-pipeline");
    m_description->SetPlaceholder("Optional");
    m_error->SetIsVisible(false);
    SetContent(std::make_shared<Body>(m_name, m_description, m_error));
    auto submit = [this] {
        // The wrapper drops SubmitAsync's result to give a task without a value. The dialog is
        // passed as a parameter because parameters are kept in the coroutine's frame, while
        // captures would go with the temporary lambda at the end of this statement.
        Start([](NewPipelineDialog* self) -> vt::Task<> { co_await self->SubmitAsync(); }(this));
    };
    AddCancel();
    AddButton("Create pipeline", ButtonVariant::Primary, submit);
    Keep(m_name->Submitted.Subscribe([submit](const std::string&) { submit(); }));
    // A refusal goes away as soon as the name is edited; editing the description leaves it up.
    Keep(m_name->TextChanged.Subscribe([this](const std::string&) { HideRefusal(*m_error); }));
    SyncChildren();
}

vt::Task<PipelineCreateResult> NewPipelineDialog::SubmitAsync() {
    // Holds the dialog while the create is on its way.
    auto self = std::static_pointer_cast<NewPipelineDialog>(shared_from_this());
    auto service = m_service;
    auto result = co_await service->CreateAsync(m_name->Text(), m_description->Text());
    co_await FrameSwitchAwaitable(m_dispatcher);
    // A refusal leaves the dialog open with both texts as typed, so that the user can correct them
    // and submit again.
    if (result.Error) {
        ShowRefusal(*m_error, *result.Error);
        co_return result;
    }
    m_error->SetIsVisible(false);
    if (result.Created) Created.Raise(*result.Created);
    Close();
    co_return result;
}

} // namespace Vantrel::DataFactory::Presentation::Pipelines
