#pragma once

// How the monitor's records are kept in the store, for its ports and for the demo company that seeds
// them.

#include "Install/InstallStore.h"

#include "vt/datetime.h"

#include <string_view>

namespace Vantrel::Monitor::Application {
struct Fault;
}

namespace Vantrel::Install::Relay {

namespace MonitorRecords {
// Keeps one occurrence under the fingerprint the install computes for it.
void KeepOccurrence(InstallStore::Session& session, const Vantrel::Monitor::Application::Fault& fault);
// Marks a group acknowledged or resolved at the time given.
void KeepAcknowledgement(InstallStore::Session& session, std::string_view fingerprint, vt::DateTimeOffset at);
void KeepResolution(InstallStore::Session& session, std::string_view fingerprint, vt::DateTimeOffset at);
// The retention the install keeps occurrences for.
void KeepRetention(InstallStore::Session& session, vt::TimeSpan retention);
} // namespace MonitorRecords

} // namespace Vantrel::Install::Relay
