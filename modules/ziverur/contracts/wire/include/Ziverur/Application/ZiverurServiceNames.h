#pragma once

// The names under which the service container knows the module's services that do not name
// themselves: the shared yard selection and the host's settings store, which the posting ledger is
// built over.

#include "Settings/SettingsStore.h"
#include "Ziverur/Application/YardSelection.h"

#include "vt/type_name.h"

VT_TYPE_NAME(Vantrel::Ziverur::Application::YardSelection)
VT_TYPE_NAME(Vantrel::Settings::SettingsStore)
