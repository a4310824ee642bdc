/*
 * Builds the pages shown for destinations that have only a sentence to say: each wraps a StubPage
 * in a real frame, adds the frame's root as its child and stretches that root over itself on
 * layout.
 */
#include "Administration/Presentation/PlaceholderPages.h"

#include "Markup/Entity/MainViewFrame.h"
#include "Markup/PatternFrameV2.h"

#include "vt/exception.h"
#include "vt/text.h"

namespace Vantrel::Administration {

namespace {

// The bounds are set before the root lays out, because its children are arranged within them.
void Fill(UiElement& page, const std::shared_ptr<UiElement>& root) {
    root->SetBounds(page.Bounds());
    root->Layout();
}

} // namespace

AdministrationOverviewPage::AdministrationOverviewPage(std::string text,
                                                       std::shared_ptr<Markup::ControlRegistry> controls) {
    m_surface = std::make_shared<StubPage>("Overview", std::move(text));
    m_frame = Markup::WorkbenchFrame::Build(m_surface, controls.get());
    m_frame->ShowHeader("Overview", "");
    Children().Add(m_frame->Frame()->Root());
}

void AdministrationOverviewPage::Layout() {
    Fill(*this, m_frame->Frame()->Root());
}

AdministrationListPage::AdministrationListPage(const std::string& title, std::string text,
                                               const std::shared_ptr<Markup::ControlRegistry>& controls) {
    // Checked before anything is built: an empty or blank title such as "  " throws, and no
    // half-made page is left.
    if (vt::text::IsNullOrWhiteSpace(title))
        throw vt::ArgumentException("A list page needs a title.", "title");
    m_surface = std::make_shared<StubPage>(title, std::move(text));
    // The page has no content for the frame's other two panels, so it passes empty ones.
    m_frame = Markup::MainViewFrame::Build(m_surface, std::make_shared<Panel>(), std::make_shared<Panel>(),
                                           controls);
    m_frame->ShowHeader(title, "");
    m_frame->HidePrimary();
    m_frame->PatternFrame()->CollapseUnfilled();
    Children().Add(m_frame->Root());
}

void AdministrationListPage::Layout() {
    Fill(*this, m_frame->Root());
}

} // namespace Vantrel::Administration
