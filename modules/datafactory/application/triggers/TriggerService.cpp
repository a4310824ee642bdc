/*
 * Checks triggers, explains in a sentence what each one watches, and saves or renames them. The
 * recurrence text is read according to the trigger's kind: a blob location, a partner location, or
 * words matched against the dataset ids. Parsers return a pair of value and refusal, of which one
 * is set. Saving and renaming turn a refusal into an exception before anything is sent, while
 * WatchesAsync returns it as its answer. Both writes take the same lock, so the steps of a rename
 * are not interleaved with another write from this service.
 */
#include "DataFactory/Application/TriggerService.h"

#include "DataFactory/Application/LinkedService.h"

#include "vt/exception.h"
#include "vt/text.h"

#include <algorithm>
#include <cctype>
#include <regex>
#include <set>
#include <vector>

namespace Vantrel::DataFactory::Application {

namespace {

bool Blank(std::string_view text) { return vt::text::IsNullOrWhiteSpace(text); }

bool StartsWithIgnoringAsciiCase(std::string_view text, std::string_view prefix) {
    // The length test must come first, because the comparison walks the whole prefix and would
    // read past the end of a shorter text.
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char p, char t) {
               // The casts matter: tolower is undefined for a negative char, which bytes of
               // non-ASCII text can be.
               return std::tolower(static_cast<unsigned char>(p)) == std::tolower(static_cast<unsigned char>(t));
           });
}

std::string LowerAscii(std::string_view text) {
    std::string lower(text);
    for (auto& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

} // namespace

std::string ToText(const BlobLocation& location) {
    return location.Prefix ? location.Container + "/" + *location.Prefix : location.Container;
}

bool BlobLocation::IsContainerName(std::string_view name) {
    if (name.size() < 3 || name.size() > 63) return false;
    auto letterOrDigit = [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); };
    if (!std::all_of(name.begin(), name.end(), [&](char c) { return letterOrDigit(c) || c == '-'; })) return false;
    return letterOrDigit(name.front()) && letterOrDigit(name.back()) && name.find("--") == std::string_view::npos;
}

// "Blob created in sales/2024/" gives container "sales" and prefix "2024/"; "Blob created in
// sales/" gives "sales" with no prefix. The opening words match in any case, but the container
// must be lowercase.
std::pair<std::optional<BlobLocation>, std::optional<std::string>> BlobLocation::Parse(std::string_view text) {
    static const std::string usage =
        "A blob-created trigger's recurrence reads \"Blob created in <container>[/<prefix>]\".";
    std::string trimmed = vt::text::Trim(text);
    if (!StartsWithIgnoringAsciiCase(trimmed, "Blob created in ")) return {std::nullopt, usage};
    // 16 is the length of the opening words with their trailing space, so the two must change
    // together.
    std::string rest = vt::text::Trim(std::string_view(trimmed).substr(16));
    std::string container = rest;
    std::optional<std::string> prefix;
    if (auto slash = rest.find('/'); slash != std::string::npos) {
        container = rest.substr(0, slash);
        if (slash + 1 < rest.size()) prefix = rest.substr(slash + 1);
    }
    if (!IsContainerName(container)) {
        return {std::nullopt,
                "\"" + container + "\" is not a container name: 3\u201363 lowercase letters, digits and single hyphens."};
    }
    return {BlobLocation{.Container = std::move(container), .Prefix = std::move(prefix)}, std::nullopt};
}

// Returns the first refusal, or none. A change-feed recurrence is only required to be non-blank
// here; whether it names a dataset is judged in WatchesAsync, which has the catalogue.
std::optional<std::string> TriggerRules::Refuse(const TriggerSummary& trigger) {
    if (Blank(trigger.Id)) return "A name is required.";
    if (trigger.Kind != TriggerKind::Manual && Blank(trigger.Recurrence))
        return "A recurrence is required for anything but a manual trigger.";
    if (trigger.Kind == TriggerKind::BlobCreated) return BlobLocation::Parse(trigger.Recurrence).second;
    if (trigger.Kind == TriggerKind::FileArrived) return PartnerLocation::Parse(trigger.Recurrence).second;
    return std::nullopt;
}

// Finds the single dataset the recurrence names. An id counts only when it equals a whole token,
// ignoring case, and both none and several are refusals.
std::pair<std::optional<std::string>, std::optional<std::string>>
TriggerSchedule::Watch(std::string_view recurrence, const vt::ReadOnlyList<std::string>& datasetIds) {
    if (datasetIds.IsNull()) throw vt::ArgumentNullException("datasetIds");
    if (Blank(recurrence)) return {std::nullopt, "The recurrence names no dataset."};
    static const std::regex token{std::string(TokenPattern)};
    std::set<std::string> tokens;
    // The regex iterator points into this string, so it has to outlive the loop.
    std::string text(recurrence);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), token); it != std::sregex_iterator(); ++it) {
        std::string word = it->str();
        size_t first = word.find_first_not_of('.');
        size_t last = word.find_last_not_of('.');
        // A token of dots alone has nothing left to keep. Otherwise the outer dots go and the
        // inner ones stay, so "sales.orders." at the end of a sentence becomes "sales.orders".
        if (first == std::string::npos) continue;
        tokens.insert(LowerAscii(word.substr(first, last - first + 1)));
    }
    std::vector<std::string> hits;
    std::set<std::string> seen;
    for (const auto& id : datasetIds) {
        if (id.empty()) continue;
        auto key = LowerAscii(id);
        // Ids that differ only in case count as one hit, and the first spelling in the list is the
        // one returned.
        if (tokens.contains(key) && seen.insert(key).second) hits.push_back(id);
    }
    // Sorting keeps the refusal below the same whatever order the catalogue came in.
    std::sort(hits.begin(), hits.end());
    if (hits.empty())
        return {std::nullopt, "\"" + text + "\" names no dataset in this factory, so this trigger watches nothing."};
    if (hits.size() == 1) return {hits.front(), std::nullopt};
    std::string joined;
    for (size_t i = 0; i < hits.size(); ++i) joined += (i ? " and " : "") + hits[i];
    return {std::nullopt, "\"" + text + "\" names " + joined + "; name exactly one dataset."};
}

TriggerService::TriggerService(std::shared_ptr<ITriggerStoreReads> reads, std::shared_ptr<ITriggerCommands> commands,
                               std::shared_ptr<IDatasetStoreReads> datasets)
    : m_reads(std::move(reads)), m_commands(std::move(commands)), m_datasets(std::move(datasets)) {
    // The members are tested because the parameters have already been moved from. The datasets may
    // be null, which WatchesAsync handles.
    vt::ArgumentException::ThrowIfNull(m_reads, "reads");
    vt::ArgumentException::ThrowIfNull(m_commands, "commands");
}

vt::Task<std::optional<std::string>> TriggerService::WatchesAsync(TriggerSummary trigger,
                                                                  vt::CancellationToken cancellation) {
    auto datasets = m_datasets;
    switch (trigger.Kind) {
    case TriggerKind::BlobCreated: {
        auto [location, refusal] = BlobLocation::Parse(trigger.Recurrence);
        if (!location) co_return refusal;
        co_return "Fires when a blob is created in " + ToText(*location) + ", within one scheduler tick.";
    }
    case TriggerKind::FileArrived: {
        auto [location, refusal] = PartnerLocation::Parse(trigger.Recurrence);
        if (!location) co_return refusal;
        co_return "Fires when a file arrives in " + ToText(*location) + ", within one scheduler tick.";
    }
    case TriggerKind::ChangeFeed: {
        if (!datasets) co_return "No dataset catalogue is composed here, so this trigger watches nothing.";
        auto catalogue = co_await datasets->ListAsync(cancellation);
        std::vector<std::string> ids;
        for (const auto& dataset : catalogue) ids.push_back(dataset.Id);
        auto [id, refusal] = TriggerSchedule::Watch(trigger.Recurrence, std::move(ids));
        if (!id) co_return refusal;
        co_return "Fires on each write to " + *id + ", within one scheduler tick.";
    }
    // Schedule, tumbling and manual triggers watch no data, so there is no sentence for them.
    default:
        co_return std::nullopt;
    }
}

vt::Task<TriggerSummary> TriggerService::SaveAsync(TriggerSummary trigger, vt::CancellationToken cancellation) {
    auto commands = m_commands;
    auto writes = m_writes;
    if (auto refusal = TriggerRules::Refuse(trigger)) throw vt::InvalidOperationException(*refusal);
    // The lock is held until the coroutine ends. It is declared after the local copy of its owner,
    // so it is released first, while that owner is still alive.
    auto held = co_await writes->LockAsync(cancellation);
    co_return co_await commands->SaveAsync(std::move(trigger), cancellation);
}

vt::Task<TriggerSummary> TriggerService::RenameAsync(std::string previousId, TriggerSummary trigger,
                                                     vt::CancellationToken cancellation) {
    auto reads = m_reads;
    auto commands = m_commands;
    auto writes = m_writes;
    if (auto refusal = TriggerRules::Refuse(trigger)) throw vt::InvalidOperationException(*refusal);
    auto held = co_await writes->LockAsync(cancellation);
    // An unchanged name is an ordinary save. It has to leave before the duplicate check, which
    // would find the trigger itself and refuse.
    if (previousId == trigger.Id) co_return co_await commands->SaveAsync(std::move(trigger), cancellation);

    auto existing = co_await reads->ListAsync(cancellation);
    for (const auto& other : existing) {
        if (other.Id == trigger.Id)
            throw vt::InvalidOperationException("A trigger named " + trigger.Id + " already exists.");
    }
    // The new trigger is saved before the old one is deleted, so a failed save leaves the old one
    // undeleted and nothing to undo.
    auto saved = co_await commands->SaveAsync(trigger, cancellation);
    std::exception_ptr failure;
    try {
        // Once the new trigger exists the old one must go, whatever the caller's cancellation.
        co_await commands->DeleteAsync(previousId, {});
        co_return saved;
    } catch (...) {
        // The exception is only stored here, because C++ does not allow co_await inside a catch
        // handler and the undo below needs it.
        failure = std::current_exception();
    }
    try {
        // Takes the new trigger back after the old one could not be deleted. The empty token keeps
        // a cancelled caller from stopping the undo.
        co_await commands->DeleteAsync(saved.Id, {});
    } catch (...) {
        // The original failure is the one the caller needs; the install still holds both.
    }
    std::rethrow_exception(failure);
}

} // namespace Vantrel::DataFactory::Application
