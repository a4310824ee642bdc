// ---- Stand-in for the home module (see ModuleStubs/HomeStub.h) ---------------------------------------
#include "Vantrel/Ziverur/ModuleStubs/HomeStub.h"

#include "Vantrel/FrameDispatcher.h"
#include "Vantrel/Label.h"
#include "Vantrel/StackPanel.h"
#include "Vantrel/TextBlock.h"

#include "vt/exception.h"
#include "vt/io.h"
#include "vt/text.h"

namespace Vantrel::Ziverur::ModuleStubs {

std::string HomeForms::EnsureFolder(const std::string& dataDir) {
    if (vt::text::IsNullOrWhiteSpace(dataDir))
        throw vt::ArgumentException("The profile folder is required to find its forms.", "dataDir");
    auto folder = vt::Path::Combine(dataDir, "forms");
    vt::Directory::CreateDirectory(folder);
    return folder;
}

HomeShell::HomeShell(std::string formsFolder) : m_formsFolder(std::move(formsFolder)) {
    if (vt::text::IsNullOrWhiteSpace(m_formsFolder))
        throw vt::ArgumentException("The forms folder is required.", "formsFolder");
    m_page = std::make_shared<StackPanel>();
    m_page->SetOrientation(Orientation::Vertical);
    m_page->SetSpacing(16);
    m_page->SetPadding(40);
    auto heading = std::make_shared<Label>();
    heading->SetText("What do you need?");
    heading->SetFontSize(28);
    heading->SetBold(true);
    heading->SetBounds({0, 0, 0, 44});
    m_page->Children().Add(heading);
    auto description =
        std::make_shared<TextBlock>("Forms saved in " + m_formsFolder + " appear here as screens.");
    description->SetFontSize(14);
    m_page->Children().Add(description);
    m_error = std::make_shared<TextBlock>();
    m_error->SetFontSize(14);
    m_page->Children().Add(m_error);
}

std::shared_ptr<UiElement> HomeShell::Element() const {
    return m_page;
}

void HomeShell::ReportDispatchError(std::exception_ptr error) {
    m_lastError = vt::MessageOf(vt::GetBaseException(error));
    m_error->SetText(m_lastError);
}

void HomeShell::Touched(const std::string&) {}

HomeHostedModule::HomeHostedModule(std::shared_ptr<HomeShell> home) : m_home(std::move(home)) {
    vt::ArgumentException::ThrowIfNull(m_home, "home");
}

IconGlyph HomeHostedModule::Glyph() const {
    return IconGlyph::Document;
}

std::shared_ptr<UiElement> HomeHostedModule::Shell() const {
    return m_home->Element();
}

vt::Task<> HomeHostedModule::LoadAsync(vt::CancellationToken) {
    return vt::Task<>::CompletedTask();
}

HomeFormsWatcher::HomeFormsWatcher(std::string folder, std::function<void(const std::string&)> onTouched)
    : m_folder(std::move(folder)), m_onTouched(std::move(onTouched)) {
    if (vt::text::IsNullOrWhiteSpace(m_folder))
        throw vt::ArgumentException("The forms folder is required.", "folder");
    if (!m_onTouched) throw vt::ArgumentNullException("onTouched");
}

vt::Task<> HomeFormsWatcher::StartAsync(std::shared_ptr<FrameDispatcher> dispatcher) {
    vt::ArgumentException::ThrowIfNull(dispatcher, "dispatcher");
    std::lock_guard lock(m_mutex);
    if (m_disposed)
        return vt::Task<>::FromException(
            std::make_exception_ptr(vt::ObjectDisposedException("HomeFormsWatcher")));
    if (m_started) throw vt::InvalidOperationException("HomeFormsWatcher is already started.");
    // Following the folder comes with the home module; until then a start only marks the watcher.
    m_started = true;
    return vt::Task<>::CompletedTask();
}

void HomeFormsWatcher::Dispose() {
    std::lock_guard lock(m_mutex);
    m_disposed = true;
}

bool HomeFormsWatcher::IsDisposed() const {
    std::lock_guard lock(m_mutex);
    return m_disposed;
}

} // namespace Vantrel::Ziverur::ModuleStubs
