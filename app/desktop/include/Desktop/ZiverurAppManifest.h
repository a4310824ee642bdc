#pragma once

// An app of this program: a window title, a profile folder name and the ordered modules it composes,
// each module key bound to the registration that puts that module's services into the container.
// The entry always opens the desktop app; the administration app uses the same machinery.

#include "Desktop/CompositionContext.h"

#include "vt/collections.h"
#include "vt/record.h"
#include "vt/services.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace Vantrel::Desktop {

// One module of a manifest. The registration is a plain function so that two compositions compare
// equal exactly when they name the same key and the same function.
struct ModuleComposition {
    static constexpr std::string_view FullName = "Vantrel.Ziverur.ModuleComposition";
    using RegisterFunction = void (*)(vt::ServiceCollection& services, const CompositionContext& context);

    std::string Key;
    RegisterFunction Register = nullptr;

    friend bool operator==(const ModuleComposition& a, const ModuleComposition& b) {
        return a.Key == b.Key && a.Register == b.Register;
    }
    size_t GetHashCode() const;
    // "ModuleComposition { Key = ziverur, Register = System.Action`2[...] }".
    std::string ToString() const;
};

struct ZiverurAppManifest {
    // Window title, app-bar title and the name of the fault source.
    std::string Title;
    // Folder name under the user's ".vantrel" folder.
    std::string ProfileDirectory;
    // Modules shown in the host's rail, in rail order.
    vt::ReadOnlyList<ModuleComposition> Modules = vt::ReadOnlyList<ModuleComposition>::Empty();
    // Modules composed as services only; null when there are none.
    vt::ReadOnlyList<ModuleComposition> Headless;
    // The key of the module the window opens on when it is hosted; the home module (the first) when
    // none is named or the named one is not there.
    std::optional<std::string> OpensOn;

    // Headless, or an empty list.
    vt::ReadOnlyList<ModuleComposition> HeadlessModules() const;

    // Keys that belong to the host itself: its home module, its Settings row and its own settings.
    static constexpr std::array<std::string_view, 3> ReservedKeys = {"home", "settings", "host"};

    // Throws ArgumentException on the first rule that fails, in this order: a title is required; the
    // profile directory must be a usable folder name; no key is composed twice (Modules and Headless
    // together); no module takes a reserved key.
    void Validate() const;
};
VT_RECORD(ZiverurAppManifest, "Vantrel.Ziverur.ZiverurAppManifest",
          (Title, ProfileDirectory, Modules, Headless, OpensOn), (HeadlessModules))

class ZiverurApps final {
public:
    ZiverurApps() = delete;

    // One object each for the whole run, so that a manifest can be told apart by identity.
    // "Carrowen": ziverur, accounting and chat in the rail; the communications and monitor clients
    // headless.
    static const ZiverurAppManifest& Desktop();
    // "Carrowen Admin": administration, data factory, monitor, communications and chat; it opens on the
    // administration module.
    static const ZiverurAppManifest& Admin();
};

} // namespace Vantrel::Desktop
