#include "DataFactory/Presentation/DeletePipelineDialog.h"

#include "Toolkit/Controls/Button.h"
#include "Toolkit/Core/FrameSwitchAwaitable.h"
#include "Toolkit/Core/IDialogContent.h"
#include "Toolkit/Core/Panel.h"

#include "vt/exception.h"

namespace Vantrel::DataFactory::Pipelines {

using namespace Application;

namespace {
constexpr float LineHeight = 20;
constexpr float BodyWidthWithoutBounds = 408;
} // namespace

class DeletePipelineDialog::Body final : public Panel, public IDialogContent {
public:
    Body(const std::vector<std::string>& lines, std::shared_ptr<InfoBar> bar) : m_bar(std::move(bar)) {
        for (const auto& line : lines) {
            auto block = std::make_shared<TextBlock>(line);
            block->SetFontSize(12.5f);
            m_lines.push_back(block);
            Children().Add(block);
        }
        if (m_bar) Children().Add(m_bar);
    }

    float PreferredHeight() const override {
        float height = LineHeight * static_cast<float>(m_lines.size());
        if (m_bar)
            height +=
                8 + m_bar->MeasuredHeight(Bounds().Width() > 0 ? Bounds().Width() : BodyWidthWithoutBounds);
        return height;
    }

    void Layout() override {
        const auto b = Bounds();
        float y = b.Top;
        for (const auto& line : m_lines) {
            line->SetBounds(Gfx::Rect::FromXYWH(b.Left, y, b.Width(), LineHeight));
            y += LineHeight;
        }
        if (m_bar)
            m_bar->SetBounds(Gfx::Rect::FromXYWH(b.Left, y + 8, b.Width(), m_bar->MeasuredHeight(b.Width())));
        Panel::Layout();
    }

private:
    std::vector<std::shared_ptr<TextBlock>> m_lines;
    std::shared_ptr<InfoBar> m_bar;
};

std::vector<std::string> DeletePipelineDialog::Lines(const PipelineSummary& pipeline,
                                                     std::optional<int32_t> runCount) {
    std::string first;
    if (runCount)
        first = *runCount == 0
                    ? pipeline.Id + " will be removed. It has never run."
                    : pipeline.Id + " and its " +
                          (*runCount == 1 ? std::string("1 run") : std::to_string(*runCount) + " runs") +
                          " will be removed.";
    else
        first = pipeline.LastRunAt || !pipeline.LastTenDurations.empty()
                    ? pipeline.Id + " and its run history will be removed."
                    : pipeline.Id + " will be removed. It has never run.";
    return {first, "Run history, the flow and its trigger are lost. This cannot be undone."};
}

DeletePipelineDialog::DeletePipelineDialog(std::shared_ptr<PipelineService> service,
                                           std::shared_ptr<Vantrel::Application::PendingWork> pending,
                                           PipelineSummary pipeline, std::optional<int32_t> runCount,
                                           std::shared_ptr<FrameDispatcher> dispatcher)
    : m_service(std::move(service)), m_pending(std::move(pending)), m_dispatcher(std::move(dispatcher)),
      m_pipeline(std::move(pipeline)) {
    vt::ArgumentException::ThrowIfNull(m_service, "service");
    vt::ArgumentException::ThrowIfNull(m_pending, "pending");
    SetTitle("Delete pipeline");
    SetWidth(440);
    if (auto refusal = PipelineRules::DeleteRefusal(m_pipeline)) {
        m_refusal = refusal->Reason;
        m_bar = std::make_shared<InfoBar>();
        m_bar->SetSeverity(InfoBarSeverity::Error);
        m_bar->SetTitle("Its trigger is still enabled");
        m_bar->SetMessage(*m_refusal);
        m_bar->SetWrapMessage(true);
        m_bar->SetIsClosable(false);
        m_bar->SetIsOpen(true);
    }
    SetContent(std::make_shared<Body>(Lines(m_pipeline, runCount), m_bar));
    auto cancel = std::make_shared<Button>("Cancel");
    cancel->SetVariant(ButtonVariant::Secondary);
    m_subscriptions.push_back(cancel->Clicked.Subscribe([this] { Close(); }));
    Buttons().push_back(cancel);
    if (!m_refusal) {
        auto remove = std::make_shared<Button>("Delete pipeline");
        remove->SetVariant(ButtonVariant::Secondary);
        m_subscriptions.push_back(
            remove->Clicked.Subscribe([this] { (void)m_pending->Track(ConfirmAsync()); }));
        Buttons().push_back(remove);
    }
    SyncChildren();
}

vt::Task<> DeletePipelineDialog::ConfirmAsync() {
    auto self = std::static_pointer_cast<DeletePipelineDialog>(shared_from_this());
    auto service = m_service;
    co_await service->DeleteAsync(m_pipeline);
    co_await FrameSwitchAwaitable(m_dispatcher);
    Deleted.Raise(m_pipeline);
    Close();
}

} // namespace Vantrel::DataFactory::Pipelines
