/*
 * Lists, creates and deletes pipelines through two ports, one for reads and one for commands, with
 * the rules applied in between. Listing reads the whole list and keeps the rows that pass the
 * state, trigger and search tests together. Creating checks the name against a fresh read before
 * the command goes out, and deleting checks the state of the summary it was handed. A refused
 * creation comes back as a result, while a refused deletion is thrown. No list is cached between
 * calls.
 */
#include "DataFactory/Application/PipelineService.h"

#include "vt/exception.h"
#include "vt/text.h"

#include <algorithm>
#include <regex>

namespace Vantrel::DataFactory::Application {

namespace {

bool Blank(const std::optional<std::string>& text) { return !text || vt::text::IsNullOrWhiteSpace(*text); }

bool ContainsIgnoringCase(std::string_view text, std::string_view part) {
    return vt::text::ContainsIgnoreCase(text, part);
}

} // namespace

// Text of nothing but spaces counts as no filter, matching how MatchesTrigger and MatchesSearch
// let every row through for it.
bool PipelineFilter::IsEmpty() const {
    return State == PipelineStateFilter::All && Blank(Trigger) && Blank(Search);
}

std::optional<std::string> PipelineListResult::EmptyMessage() const {
    switch (Empty) {
    case PipelineEmptyState::NoPipelines:
        return "No pipelines yet";
    case PipelineEmptyState::NoMatch:
        return "No pipeline matches this filter and search.";
    default:
        return std::nullopt;
    }
}

// The checks run from general to specific and the first failure is the answer. The blank check
// must come first because the later ones dereference the name. "sales-ledger-daily" passes the
// shape, while "Sales", "-sales" and "sales--ledger" do not.
std::optional<std::string> PipelineNameRule::Refuse(const std::optional<std::string>& name,
                                                    const vt::ReadOnlyList<std::string>& existing) {
    if (Blank(name)) return "A name is required.";
    static const std::regex shape{std::string(Shape)};
    if (!std::regex_match(*name, shape)) return "Use lowercase letters, digits and hyphens \u2014 like sales-ledger-daily.";
    if (std::find(existing.begin(), existing.end(), *name) != existing.end())
        return "A pipeline named " + *name + " already exists.";
    return std::nullopt;
}

std::optional<DeleteRefusal> PipelineRules::DeleteRefusal(const PipelineSummary& pipeline) {
    if (pipeline.State == PipelineState::Paused) return std::nullopt;
    // The type needs its namespace here because inside PipelineRules the plain name means this
    // method.
    return Application::DeleteRefusal{"Pause the " + pipeline.Trigger + " trigger before deleting this pipeline."};
}

PipelineService::PipelineService(std::shared_ptr<IPipelineStoreReads> reads, std::shared_ptr<IPipelineCommands> commands)
    : m_reads(std::move(reads)), m_commands(std::move(commands)) {
    vt::ArgumentException::ThrowIfNull(m_reads, "reads");
    vt::ArgumentException::ThrowIfNull(m_commands, "commands");
}

// The filters overlap: a failed pipeline shows under both Enabled and Failing, a running one under
// Enabled but not Failing. All falls to the default and keeps every row.
bool PipelineService::MatchesState(const PipelineSummary& pipeline, PipelineStateFilter state) {
    switch (state) {
    case PipelineStateFilter::Enabled:
        return pipeline.State != PipelineState::Paused;
    case PipelineStateFilter::Failing:
        return pipeline.State == PipelineState::Failed;
    case PipelineStateFilter::Paused:
        return pipeline.State == PipelineState::Paused;
    default:
        return true;
    }
}

bool PipelineService::MatchesTrigger(const PipelineSummary& pipeline, const std::optional<std::string>& text) {
    return Blank(text) || ContainsIgnoringCase(pipeline.Trigger, *text);
}

// One matching field is enough. The trigger text is not among them, since it has its own filter.
bool PipelineService::MatchesSearch(const PipelineSummary& pipeline, const std::optional<std::string>& text) {
    if (Blank(text)) return true;
    for (const auto* field : {&pipeline.Id, &pipeline.Folder, &pipeline.Source, &pipeline.Sink}) {
        if (ContainsIgnoringCase(*field, *text)) return true;
    }
    return false;
}

vt::Task<PipelineListResult> PipelineService::ListAsync(std::optional<PipelineFilter> filter,
                                                        vt::CancellationToken cancellation) {
    // The copy lives in the coroutine frame and keeps the port alive even if the service is
    // destroyed while the read is pending.
    auto reads = m_reads;
    PipelineFilter applied = filter.value_or(PipelineFilter{});
    auto all = co_await reads->ListAsync(cancellation);
    std::vector<PipelineSummary> rows;
    for (const auto& pipeline : all) {
        if (MatchesState(pipeline, applied.State) && MatchesTrigger(pipeline, applied.Trigger) &&
            MatchesSearch(pipeline, applied.Search))
            rows.push_back(pipeline);
    }
    // This must be settled before the rows are moved into the result. With five pipelines and no
    // match it is NoMatch; with no pipelines at all it is NoPipelines, whatever the filter.
    auto empty = !rows.empty() ? PipelineEmptyState::None
                 : all.empty() ? PipelineEmptyState::NoPipelines
                               : PipelineEmptyState::NoMatch;
    co_return PipelineListResult{.Rows = std::move(rows), .Empty = empty};
}

vt::Task<PipelineCreateResult> PipelineService::CreateAsync(std::string name, std::string description,
                                                            vt::CancellationToken cancellation) {
    auto reads = m_reads;
    auto commands = m_commands;
    auto all = co_await reads->ListAsync(cancellation);
    std::vector<std::string> names;
    for (const auto& pipeline : all) names.push_back(pipeline.Id);
    if (auto refusal = PipelineNameRule::Refuse(name, std::move(names)))
        co_return PipelineCreateResult{.Created = std::nullopt, .Error = refusal};
    co_return co_await commands->CreateAsync(std::move(name), std::move(description), cancellation);
}

vt::Task<void> PipelineService::DeleteAsync(PipelineSummary pipeline, vt::CancellationToken cancellation) {
    auto commands = m_commands;
    if (auto refusal = PipelineRules::DeleteRefusal(pipeline)) throw vt::InvalidOperationException(refusal->Reason);
    co_await commands->DeleteAsync(pipeline.Id, cancellation);
}

} // namespace Vantrel::DataFactory::Application
