/*
 * Stands in for the ports that the commit and the status line call, so a test can hold a call
 * open, inspect its arguments and finish it later. Both asynchronous fakes store the arguments
 * before they hand back a task, so a pending call is already visible to the test. FixedLedger has
 * nothing to wait for and gives back the name it was built with.
 */
#pragma once

// Hand-driven ports for the bundle tests: each records what it was asked and completes only when
// the test says so, from whichever thread the test chooses.

#include "Ziverur/Application/IOperationsStatus.h"
#include "Ziverur/Application/IPlaceCommands.h"
#include "Ziverur/Application/IPostingLedger.h"

#include "vt/task.h"

#include <functional>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace ziverur_bundle_tests {

using namespace Vantrel::Ziverur::Application;

class FakePlaceCommands final : public IPlaceCommands {
public:
    vt::Task<PlaceSaved> SaveAsync(Place, vt::CancellationToken) override {
        throw std::logic_error("The commit never saves a single place.");
    }
    vt::Task<vt::ReadOnlyList<Place>> AddFromCatalogueAsync(vt::ReadOnlyList<LocodeEntry> picks,
                                                            vt::CancellationToken cancellation) override {
        std::lock_guard guard(m_lock);
        Sent.push_back(picks);
        Tokens.push_back(cancellation);
        // Runs with m_lock held, and std::mutex is not recursive, so the callback must not call
        // AddFromCatalogueAsync on this fake. A callback that returns a failed task still leaves
        // its entries in Sent.
        if (Answering) return Answering(picks);
        return Answer.Task();
    }

    std::vector<vt::ReadOnlyList<LocodeEntry>> Sent;
    std::vector<vt::CancellationToken> Tokens;
    vt::TaskCompletionSource<vt::ReadOnlyList<Place>> Answer;
    // Answers each call in its turn, when set; otherwise every call gets Answer's task.
    std::function<vt::Task<vt::ReadOnlyList<Place>>(const vt::ReadOnlyList<LocodeEntry>&)> Answering;

private:
    std::mutex m_lock;
};

class FakeOperationsStatus final : public IOperationsStatus {
public:
    struct Call {
        std::optional<std::string> YardId;
        std::optional<std::string> LastOpenedYardId;
    };

    vt::Task<OperationsStatus> ReadAsync(std::optional<std::string> yardId,
                                         std::optional<std::string> lastOpenedYardId,
                                         vt::CancellationToken) override {
        Calls.push_back({std::move(yardId), std::move(lastOpenedYardId)});
        // Every read gets this same task, so one SetResult finishes all reads still pending.
        return Answer.Task();
    }

    std::vector<Call> Calls;
    vt::TaskCompletionSource<OperationsStatus> Answer;
};

class FixedLedger final : public IPostingLedger {
public:
    explicit FixedLedger(std::optional<std::string> name) : m_name(std::move(name)) {}
    std::optional<std::string> Name() const override { return m_name; }

private:
    std::optional<std::string> m_name;
};

} // namespace ziverur_bundle_tests
