#include "Vantrel/Ziverur/Application/ZiverurModuleLibraries.h"
#include "Vantrel/Ziverur/ModuleLibraries.h"
#include "Vantrel/Ziverur/ZiverurEntry.h"

int main(int argc, char** argv) {
    // The module libraries sit above the app library; this is where they meet its composition.
    Vantrel::Ziverur::ModuleLibraries::Use(Vantrel::Ziverur::Application::ZiverurModuleLibraries());
    return Vantrel::Ziverur::ZiverurEntry::Run(argc, argv);
}
