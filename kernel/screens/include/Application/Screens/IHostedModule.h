#pragma once

// The face every module shows to the host shell: its key, its rail entry, its root element, and the
// load that fetches its data once it is composed.

#include "Toolkit/Controls/IconGlyph.h"

#include "vt/cancellation.h"
#include "vt/task.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel {
class UiElement;
struct KeyEvent;
} // namespace Vantrel

namespace Vantrel::Application {

class IHostedModule {
public:
    static constexpr std::string_view FullName = "Vantrel.Application.IHostedModule";

    virtual ~IHostedModule() = default;

    // Unique within a host ("home", "ziverur", "accounting", "chat", ...); compared ordinally.
    virtual std::string Key() const = 0;
    // The rail entry's text and the footer's first word.
    virtual std::string Label() const = 0;
    virtual IconGlyph Glyph() const = 0;
    // The module's root element, mounted in the host's content area. It becomes the module shell with
    // its own rail and destinations once the controls have one; until then any element serves.
    virtual std::shared_ptr<UiElement> Shell() const = 0;
    // Loads the module's data after composition; may fail, and honours the cancellation.
    virtual vt::Task<> LoadAsync(vt::CancellationToken cancellation = {}) = 0;
    // What the module found wrong while it started and worked around (a carried file it could not use
    // as written), one sentence each; the host lists and logs them. None by default.
    virtual std::vector<std::string> StartProblems() const { return {}; }
    // A key with Control or Super held while the module is shown: whether the module took it as one of
    // its own shortcuts. None by default.
    virtual bool HandleShortcut(const KeyEvent&) { return false; }
};

} // namespace Vantrel::Application
