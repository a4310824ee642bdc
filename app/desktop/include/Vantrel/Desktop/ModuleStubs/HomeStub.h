#pragma once

// The home module now lives in Vantrel::Desktop; these names keep the composition's earlier spelling
// compiling until it includes the home module's own headers.

#include "Vantrel/Desktop/HomeForms.h"
#include "Vantrel/Desktop/HomeFormsWatcher.h"
#include "Vantrel/Desktop/HomeHostedModule.h"
#include "Vantrel/Desktop/HomeShell.h"

namespace Vantrel::Desktop::ModuleStubs {

using Vantrel::Desktop::HomeForms;
using Vantrel::Desktop::HomeFormsWatcher;
using Vantrel::Desktop::HomeHostedModule;
using Vantrel::Desktop::HomeShell;

} // namespace Vantrel::Desktop::ModuleStubs
