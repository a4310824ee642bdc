/*
 * Asks for confirmation before a pipeline is deleted and carries out the deletion. The constructor
 * asks PipelineRules first: a refusal opens an error bar and leaves out the delete button, so the
 * dialog can then only be cancelled. Otherwise that button starts ConfirmAsync, which deletes
 * through the service, switches through the dispatcher, raises Deleted and closes.
 */
#include "DataFactory/Presentation/Pipelines/DeletePipelineDialog.h"

#include "DataFactory/Presentation/DialogLines.h"

#include "Toolkit/Core/FrameSwitchAwaitable.h"

namespace Vantrel::DataFactory::Presentation::Pipelines {

using namespace Application;

// A known count is quoted: 0 reads as never run, 1 as "1 run", 3 as "3 runs". Without a count, a
// last run time or a recorded duration is enough to mention a run history.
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
    : ServiceDialog("Delete pipeline", std::move(service), std::move(pending), std::move(dispatcher)),
      m_pipeline(std::move(pipeline)) {
    // Without a refusal m_bar stays null and is passed to the content like that.
    if (auto refusal = PipelineRules::DeleteRefusal(m_pipeline)) {
        m_refusal = refusal->Reason;
        m_bar = MakeErrorBar("Its trigger is still enabled");
        m_bar->SetMessage(*m_refusal);
        m_bar->SetIsOpen(true);
    }
    SetContent(std::make_shared<Presentation::DialogLines>(Lines(m_pipeline, runCount), m_bar));
    // Cancel last and primary: the default, so that Enter deletes nothing.
    if (!m_refusal) AddButton("Delete pipeline", ButtonVariant::Secondary, [this] { Start(ConfirmAsync()); });
    AddCancel(ButtonVariant::Primary);
    SyncChildren();
}

vt::Task<> DeletePipelineDialog::ConfirmAsync() {
    // Holds the dialog across the awaits, which still use its members afterwards.
    auto self = std::static_pointer_cast<DeletePipelineDialog>(shared_from_this());
    auto service = m_service;
    // If this throws, neither Deleted nor Close is reached.
    co_await service->DeleteAsync(m_pipeline);
    co_await FrameSwitchAwaitable(m_dispatcher);
    Deleted.Raise(m_pipeline);
    Close();
}

} // namespace Vantrel::DataFactory::Presentation::Pipelines
