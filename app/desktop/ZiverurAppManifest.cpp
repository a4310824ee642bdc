/*
 * Defines the desktop and admin manifests as fixed data and checks that a manifest can be
 * composed. A ModuleComposition pairs a key with the function that registers the module. Validate
 * treats shown and headless modules as one list, so a key must be unique across both, and it
 * throws at the first rule broken.
 */
#include "Desktop/ZiverurAppManifest.h"

#include "Desktop/ZiverurModules.h"

#include "vt/exception.h"
#include "vt/text.h"

#include <algorithm>
#include <functional>
#include <unordered_map>
#include <vector>

namespace Vantrel::Desktop {

size_t ModuleComposition::GetHashCode() const {
    // Register is hashed by address, so the result means nothing outside the running process.
    return std::hash<std::string>{}(Key) ^
           (std::hash<const void*>{}(reinterpret_cast<const void*>(Register)) << 1);
}

std::string ModuleComposition::ToString() const {
    return "ModuleComposition { Key = " + Key + ", Register = " +
           (Register ? "System.Action`2[Microsoft.Extensions.DependencyInjection.IServiceCollection,"
                       "Vantrel.Ziverur.CompositionContext]"
                     : "") +
           " }";
}

vt::ReadOnlyList<ModuleComposition> ZiverurAppManifest::HeadlessModules() const {
    // A null Headless, as in the admin manifest, reads as an empty list, so callers loop without a
    // null check.
    return Headless.IsNull() ? vt::ReadOnlyList<ModuleComposition>::Empty() : Headless;
}

void ZiverurAppManifest::Validate() const {
    if (vt::text::IsNullOrWhiteSpace(Title))
        throw vt::ArgumentException("a manifest needs a window title", "Title");
    // The name becomes one path segment under ".vantrel": a separator, a NUL, or a dot segment would
    // put the profile somewhere else.
    if (vt::text::IsNullOrWhiteSpace(ProfileDirectory) ||
        ProfileDirectory.find_first_of(std::string_view("/\0", 2)) != std::string::npos ||
        ProfileDirectory == "." || ProfileDirectory == "..") {
        throw vt::ArgumentException("'" + ProfileDirectory + "' is not a profile directory name",
                                    "ProfileDirectory");
    }

    std::vector<const ModuleComposition*> all;
    for (const auto& module : Modules)
        all.push_back(&module);
    for (const auto& module : HeadlessModules())
        all.push_back(&module);

    // The first key, in order of first appearance, that is composed more than once.
    std::unordered_map<std::string_view, int> counts;
    for (const auto* module : all)
        ++counts[module->Key];
    // Walking the list again, not the unordered map, makes the reported key predictable: keys a,
    // b, b, a report a, although b is the first to repeat.
    for (const auto* module : all) {
        if (counts[module->Key] > 1)
            throw vt::ArgumentException("the manifest composes '" + module->Key + "' twice", "Modules");
    }
    // Runs after the duplicate check, so a reserved key listed twice is reported as composed
    // twice.
    for (const auto* module : all) {
        if (std::find(ReservedKeys.begin(), ReservedKeys.end(), module->Key) != ReservedKeys.end())
            throw vt::ArgumentException("'" + module->Key + "' is the host's own key, not a module's",
                                        "Modules");
    }
}

const ZiverurAppManifest& ZiverurApps::Desktop() {
    // Built on the first call and kept until the process ends, so callers may hold the reference.
    static const ZiverurAppManifest manifest{
        .Title = "Carrowen",
        .ProfileDirectory = "ziverur",
        .Modules = {ZiverurModules::Ziverur(), ZiverurModules::Accounting(), ZiverurModules::Chat()},
        .Headless = {ZiverurModules::CommunicationsClient(), ZiverurModules::MonitorClient()}};
    return manifest;
}

const ZiverurAppManifest& ZiverurApps::Admin() {
    // OpensOn must equal a hosted module's key; otherwise OpeningKey falls back to the first
    // hosted module.
    static const ZiverurAppManifest manifest{
        .Title = "Carrowen Admin",
        .ProfileDirectory = "ziverur-admin",
        .Modules = {ZiverurModules::Administration(), ZiverurModules::DataFactory(),
                    ZiverurModules::Monitor(), ZiverurModules::Communications(), ZiverurModules::Chat()},
        .Headless = nullptr,
        .OpensOn = "administration"};
    return manifest;
}

} // namespace Vantrel::Desktop
