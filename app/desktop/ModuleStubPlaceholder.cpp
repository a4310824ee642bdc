/*
 * Builds the fixed page that the module stubs share: a heading with the module's label above a
 * sentence saying it is not in this build yet. The page is complete once the constructor ends, so
 * loading adds nothing to it.
 */
#include "Desktop/ModuleStubs/PlaceholderModule.h"

#include "Toolkit/Core/Label.h"
#include "Toolkit/Core/StackPanel.h"
#include "Toolkit/Core/TextBlock.h"

namespace Vantrel::Desktop::ModuleStubs {

PlaceholderModule::PlaceholderModule(std::string key, std::string label, IconGlyph glyph)
    : m_key(std::move(key)), m_label(std::move(label)), m_glyph(glyph) {
    auto page = std::make_shared<StackPanel>();
    page->SetOrientation(Orientation::Vertical);
    page->SetSpacing(12);
    page->SetPadding(40);
    auto heading = std::make_shared<Vantrel::Label>();
    // Reads the member, since the label parameter was moved into it above.
    heading->SetText(m_label);
    heading->SetFontSize(24);
    heading->SetBold(true);
    heading->SetBounds({0, 0, 0, 36});
    page->Children().Add(heading);
    page->Children().Add(std::make_shared<TextBlock>(m_label + " is not part of this build yet."));
    m_shell = page;
}

// ZiverurModuleStub awaits this before its own check, so a cancelled load stops there.
vt::Task<> PlaceholderModule::LoadAsync(vt::CancellationToken cancellation) {
    // Nothing to fetch; a load asked for after the app closed still ends as cancelled.
    cancellation.ThrowIfCancellationRequested();
    co_return;
}

} // namespace Vantrel::Desktop::ModuleStubs
