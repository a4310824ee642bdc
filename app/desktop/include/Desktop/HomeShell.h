#pragma once

// The home module's shell: one rail entry and one live page per form file in the profile's forms
// folder, or a single "Get started" entry with the ask page when there is none. The forms watcher
// tells it which files changed; it keeps the pages of files that are still there (and the selection)
// across refreshes. It is also the scene's dispatch-error handler: a failure of frame work is shown on
// the form page that is current.

#include "Toolkit/Controls/ModuleShell.h"

#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel {
class Panel;
}

namespace Vantrel::Markup {
class ControlRegistry;
}

namespace Vantrel::Desktop {

class AskPage;
class LiveFormPage;

class HomeShell final : public ModuleShell {
public:
    static constexpr std::string_view GetStartedText = "Get started";

    // Empty or blank folder: ArgumentException "formsFolder". Reads every form at once, through the
    // given control registry (a plain one of its own without).
    explicit HomeShell(std::string formsFolder, std::shared_ptr<Markup::ControlRegistry> controls = nullptr);
    ~HomeShell() override;

    const std::string& FormsFolder() const { return m_formsFolder; }
    // The registry the home forms load through: the app's one, which the modules are handed too.
    const std::shared_ptr<Markup::ControlRegistry>& Controls() const { return m_controls; }
    const std::shared_ptr<Panel>& Pages() const { return m_pageHost; }
    const std::vector<std::shared_ptr<LiveFormPage>>& FormPages() const { return m_formPages; }
    const std::shared_ptr<Vantrel::Desktop::AskPage>& AskPage() const { return m_askPage; }

    // Reads the folder again: new forms get pages, gone ones lose theirs, kept pages are not reloaded,
    // and the selected form stays selected while it exists.
    void Refresh();
    // The watcher's callback, on the frame thread. Empty or blank path: ArgumentException "path".
    void Touched(const std::string& path);
    // The same, with the form file's text already read off the frame thread.
    void Touched(const std::string& path, std::optional<std::string> text);
    // Shows a failure of frame work on the current form page; dropped when the ask page is showing.
    void ReportDispatchError(std::exception_ptr error);
    // The form page at a rail index; the ask page for any index that is not a form page's.
    std::shared_ptr<UiElement> PageAt(int32_t index) const;
    // Selects the rail entry (clamped to the entries) and shows its page.
    void Select(int32_t index);
    // Both made absolute, compared ordinally with letter case ignored.
    static bool SamePath(const std::string& a, const std::string& b);
    // 0 for no path; the first form page with that path; -1 when none has it.
    int32_t IndexOfPath(const std::optional<std::string>& path) const;

    void Layout() override;

protected:
    void MountPage(const std::shared_ptr<UiElement>& element) override;
    void UnmountPage(const std::shared_ptr<UiElement>& element) override;

private:
    void OnDestinationChanged(int32_t index);
    void RebuildRail();

    std::string m_formsFolder;
    std::shared_ptr<Markup::ControlRegistry> m_controls;
    std::shared_ptr<Panel> m_pageHost;
    std::vector<std::shared_ptr<LiveFormPage>> m_formPages;
    std::shared_ptr<Vantrel::Desktop::AskPage> m_askPage;
    bool m_suppressSelection = false;
    vt::Subscription m_destinationSubscription;
};

} // namespace Vantrel::Desktop
