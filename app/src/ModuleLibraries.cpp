#include "Vantrel/Ziverur/ModuleLibraries.h"

#include <mutex>

namespace Vantrel::Ziverur {

namespace {

std::mutex& LibrariesLock() {
    static std::mutex lock;
    return lock;
}

ModuleLibraries& Libraries() {
    static ModuleLibraries libraries;
    return libraries;
}

} // namespace

void ModuleLibraries::Use(ModuleLibraries libraries) {
    std::lock_guard guard(LibrariesLock());
    Libraries() = std::move(libraries);
}

ModuleLibraries ModuleLibraries::Current() {
    std::lock_guard guard(LibrariesLock());
    return Libraries();
}

} // namespace Vantrel::Ziverur
