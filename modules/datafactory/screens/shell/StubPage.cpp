/*
 * Creates three text blocks in the constructor and stacks them at fixed offsets from the page's
 * top, with the body's height set by BodyBottom().
 */
#include "DataFactory/Presentation/StubPage.h"

#include "Toolkit/Core/TextOf.h"

#include <algorithm>

namespace Vantrel::DataFactory::Presentation {

namespace {

constexpr float Margin = 24;

} // namespace

StubPage::StubPage(std::string title, std::string body, std::optional<std::string> note)
    : m_title(TextOf(title, 17)), m_line(TextOf(title + " is not built yet.", 12.5f)),
      m_body(TextOf(note ? body + "  " + *note : body, 12.5f)) {
    Children().Add(m_title);
    Children().Add(m_line);
    Children().Add(m_body);
}

void StubPage::Layout() {
    const auto bounds = Bounds();
    // A page narrower than both margins gets width 0, not a negative one: 40 - 48 becomes 0.
    const float width = std::max(0.0f, bounds.Width() - 2 * Margin);
    const float left = bounds.Left + Margin;
    m_title->SetBounds(Gfx::Rect::FromXYWH(left, bounds.Top + 24, width, 24));
    m_line->SetBounds(Gfx::Rect::FromXYWH(left, bounds.Top + 60, width, 20));
    // The default BodyBottom() of 130 makes the body 44 high; an override has to stay above 86 to
    // leave it any height.
    m_body->SetBounds(Gfx::Rect::FromXYWH(left, bounds.Top + 86, width, BodyBottom() - 86));
    Panel::Layout();
}

} // namespace Vantrel::DataFactory::Presentation
