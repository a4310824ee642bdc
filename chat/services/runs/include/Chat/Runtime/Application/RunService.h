#pragma once

// Stops a running run and closes runs whose runner went silent. Both change the record only: nothing
// is sent to a runner.

#include "Chat/Data/Application/IZozirSync.h"
#include "Chat/Runtime/Application/ServiceBasics.h"
#include "Chat/Data/Storage/IChatStore.h"

#include <memory>
#include <string>

namespace Vantrel::Chat::Application {

class RunService {
public:
    static constexpr std::string_view FullName = "Vantrel.Chat.Application.RunService";
    // A running run on a runner that has not reported for longer than this is given up.
    static constexpr int SilentMinutes = 10;

    RunService(std::shared_ptr<Vantrel::Chat::Storage::IChatStore> store, std::shared_ptr<IZozirSync> sync,
               Clock clock);

    vt::Task<bool> StopAsync(std::string runId, vt::CancellationToken cancellation = {});
    vt::Task<int32_t> CloseAbandonedAsync(vt::CancellationToken cancellation = {});

private:
    MirroredStore m_parts;
};

} // namespace Vantrel::Chat::Application
