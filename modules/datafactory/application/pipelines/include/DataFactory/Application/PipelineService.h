#pragma once

// Pipelines for the pages and the controller: the whole list filtered on the client, creation behind
// the name rule and deletion behind the delete rule. A refused command is never sent.

#include "DataFactory/Application/IPipelineCommands.h"
#include "DataFactory/Application/IPipelineStoreReads.h"
#include "DataFactory/Application/Pipeline.h"

#include "vt/cancellation.h"
#include "vt/collections.h"
#include "vt/enum.h"
#include "vt/record.h"
#include "vt/task.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Vantrel::DataFactory::Application {

VT_DEFINE_ENUM(PipelineStateFilter, int32_t, "Vantrel.DataFactory.Application.Pipelines.PipelineStateFilter",
               (All, Enabled, Failing, Paused))

struct PipelineFilter {
    PipelineStateFilter State{};
    // Text the pipeline's trigger must contain.
    std::optional<std::string> Trigger;
    // Text its id, folder, source or sink must contain.
    std::optional<std::string> Search;
    bool IsEmpty() const;
};
VT_RECORD(PipelineFilter, "Vantrel.DataFactory.Application.Pipelines.PipelineFilter", (State, Trigger, Search),
          (IsEmpty))

VT_DEFINE_ENUM(PipelineEmptyState, int32_t, "Vantrel.DataFactory.Application.Pipelines.PipelineEmptyState",
               (None, NoPipelines, NoMatch))

struct PipelineListResult {
    vt::ReadOnlyList<PipelineSummary> Rows;
    PipelineEmptyState Empty{};
    std::optional<std::string> EmptyMessage() const;
};
VT_RECORD(PipelineListResult, "Vantrel.DataFactory.Application.Pipelines.PipelineListResult", (Rows, Empty),
          (EmptyMessage))

struct DeleteRefusal {
    std::string Reason;
};
VT_RECORD(DeleteRefusal, "Vantrel.DataFactory.Application.Pipelines.DeleteRefusal", (Reason), ())

class PipelineNameRule {
public:
    PipelineNameRule() = delete;
    // Lowercase letters and digits in runs joined by single hyphens.
    static constexpr std::string_view Shape = "^[a-z0-9]+(-[a-z0-9]+)*$";
    // The refusal sentence, or none when the name may be used (it is taken exactly as entered).
    static std::optional<std::string> Refuse(const std::optional<std::string>& name,
                                             const vt::ReadOnlyList<std::string>& existing);
};

class PipelineRules {
public:
    PipelineRules() = delete;
    // Only a paused pipeline may be deleted.
    static std::optional<Application::DeleteRefusal> DeleteRefusal(const PipelineSummary& pipeline);
};

class PipelineService {
public:
    static constexpr std::string_view FullName = "Vantrel.DataFactory.Application.Pipelines.PipelineService";
    // Missing ports: ArgumentNullException.
    PipelineService(std::shared_ptr<IPipelineStoreReads> reads, std::shared_ptr<IPipelineCommands> commands);

    const std::shared_ptr<IPipelineStoreReads>& Reads() const { return m_reads; }
    const std::shared_ptr<IPipelineCommands>& Commands() const { return m_commands; }

    vt::Task<PipelineListResult> ListAsync(std::optional<PipelineFilter> filter, vt::CancellationToken cancellation = {});
    // A refused name answers with the sentence in Error and reaches no install.
    vt::Task<PipelineCreateResult> CreateAsync(std::string name, std::string description,
                                               vt::CancellationToken cancellation = {});
    // A refused delete throws InvalidOperationException with the rule's sentence.
    vt::Task<void> DeleteAsync(PipelineSummary pipeline, vt::CancellationToken cancellation = {});

    static bool MatchesState(const PipelineSummary& pipeline, PipelineStateFilter state);
    static bool MatchesTrigger(const PipelineSummary& pipeline, const std::optional<std::string>& text);
    static bool MatchesSearch(const PipelineSummary& pipeline, const std::optional<std::string>& text);

private:
    std::shared_ptr<IPipelineStoreReads> m_reads;
    std::shared_ptr<IPipelineCommands> m_commands;
};

} // namespace Vantrel::DataFactory::Application
