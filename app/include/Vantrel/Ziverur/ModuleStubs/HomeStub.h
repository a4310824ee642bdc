#pragma once

// The home module now lives in Vantrel::Ziverur; these names keep the composition's earlier spelling
// compiling until it includes the home module's own headers.

#include "Vantrel/Ziverur/HomeForms.h"
#include "Vantrel/Ziverur/HomeFormsWatcher.h"
#include "Vantrel/Ziverur/HomeHostedModule.h"
#include "Vantrel/Ziverur/HomeShell.h"

namespace Vantrel::Ziverur::ModuleStubs {

using Vantrel::Ziverur::HomeForms;
using Vantrel::Ziverur::HomeFormsWatcher;
using Vantrel::Ziverur::HomeHostedModule;
using Vantrel::Ziverur::HomeShell;

} // namespace Vantrel::Ziverur::ModuleStubs
