#pragma once

// The names under which the host's container knows services that do not name themselves: the relay
// client, the settings contributors, the logger factory and the clock.

#include "Application/Relay/RelayClient.h"
#include "Desktop/IHostSettingsStore.h"
#include "Settings/ISettingsContributor.h"

#include "vt/clock.h"
#include "vt/logging.h"
#include "vt/type_name.h"

VT_TYPE_NAME(Vantrel::Application::Relay::RelayClient)
VT_TYPE_NAME(Vantrel::Desktop::IHostSettingsStore)
VT_TYPE_NAME_AS(vt::ILoggerFactory, "Microsoft.Extensions.Logging.ILoggerFactory")
VT_TYPE_NAME_AS(vt::TimeProvider, "System.TimeProvider")
