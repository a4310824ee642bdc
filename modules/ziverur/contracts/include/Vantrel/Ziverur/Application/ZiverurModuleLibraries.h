#pragma once

// The ziverur module's entry points as the app's composition takes them: the executable hands these to
// ModuleLibraries::Use before the entry runs, so the composition registers the real port clients and
// the module's services instead of the stand-ins.

#include "Vantrel/Ziverur/ModuleLibraries.h"

namespace Vantrel::Ziverur::Application {

// ZiverurClient: ZiverurClientRegistration::AddZiverurClient; ZiverurModule:
// ZiverurModuleRegistration::AddZiverurModule.
Vantrel::Ziverur::ModuleLibraries ZiverurModuleLibraries();

} // namespace Vantrel::Ziverur::Application
