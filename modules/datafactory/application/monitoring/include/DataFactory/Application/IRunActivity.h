#pragma once

// A source of run activity: it says when a run started, moved on or ended, and can be asked to look
// at one run at once (after the app started or re-ran it) rather than at its next turn.

#include "vt/cancellation.h"
#include "vt/event.h"
#include "vt/task.h"

#include <string>
#include <string_view>

namespace Vantrel::DataFactory::Application {

class IRunActivity {
public:
    static constexpr std::string_view FullName = "Vantrel.DataFactory.Application.Monitoring.IRunActivity";
    virtual ~IRunActivity() = default;

    // Raised with the id of a run that changed, on whichever thread noticed it.
    virtual vt::Event<std::string>& RunChanged() = 0;
    virtual vt::Task<> FollowAsync(std::string runId, vt::CancellationToken cancellation = {}) = 0;
};

} // namespace Vantrel::DataFactory::Application
