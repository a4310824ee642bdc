/*
 * Puts a Breadcrumb and a note side by side in a grid and keeps both in step with a
 * BreadcrumbTrail. The trail's Changed event runs Sync, which copies its state into the two
 * controls; a crumb click travels the other way through the trail's Click. ShellTrailStrip wraps
 * such a strip for the module shell, building one for a page on which a trail is found.
 */
#include "Toolkit/Controls/BreadcrumbStrip.h"

#include "Toolkit/Controls/ShellTrailStrip.h"
#include "Toolkit/Core/Theme.h"

#include "Gfx/Canvas.h"

#include "vt/exception.h"

#include <cmath>

namespace Vantrel {

BreadcrumbStrip::BreadcrumbStrip(std::shared_ptr<BreadcrumbTrail> trail) : m_trail(std::move(trail)) {
    if (!m_trail) throw vt::ArgumentNullException("trail");
    m_crumbs = std::make_shared<Breadcrumb>();
    m_crumbs->SetFontSize(13);
    m_noteLabel = std::make_shared<Label>();
    m_noteLabel->SetFontSize(12);
    m_noteLabel->SetHorizontalAlignment(Alignment::End);
    m_noteLabel->SetVerticalAlignment(Alignment::Center);
    SetRows({GridLength::Star(1)});
    SetColumns({GridLength::Star(1), GridLength::Auto()});
    SetColumnSpacing(12);
    SetPaddingHorizontal(16);
    Add(m_crumbs, 0, 0);
    Add(m_noteLabel, 0, 1);
    // The strip goes with its page; the trail may outlive it, so neither side holds the other.
    std::weak_ptr<BreadcrumbTrail> weakTrail = m_trail;
    m_clickSubscription = m_crumbs->ItemClicked.Subscribe([weakTrail](int32_t index) {
        if (auto trail = weakTrail.lock()) trail->Click(index);
    });
    // The handler holds a bare this, so the subscription must end before the strip does; Detach
    // ends it.
    m_changedSubscription = m_trail->Changed.Subscribe([this] { Sync(); });
    // Changed reports later changes only, so the trail's present state is read here.
    Sync();
}

void BreadcrumbStrip::Sync() {
    // Taken before SetItems replaces the old crumbs, so that HasTrailChanged is raised when the
    // presence of a trail changes and not on each edit of the path or note.
    const bool had = !m_crumbs->Items().empty();
    m_crumbs->SetItems(m_trail->Items().Vector());
    const auto& colors = Theme().Colors;
    m_noteLabel->SetText(m_trail->Note());
    m_noteLabel->SetColor(m_trail->NoteIsWarning() ? colors.StatusWarnText : colors.TextMuted);
    SetIsVisible(HasTrail());
    if (HasTrail() != had) HasTrailChanged.Raise();
}

void BreadcrumbStrip::Layout() {
    // The note asks for its width rounded up: an exact request can come back a hair narrower from
    // the grid's offsets, and the label would then cut its last letters.
    const auto size = m_noteLabel->Measure();
    const auto& b = m_noteLabel->Bounds();
    // A measured width of 57.3 becomes 59. The bounds are set first so that Grid::Layout works
    // with this request.
    m_noteLabel->SetBounds(Gfx::Rect::FromXYWH(b.Left, b.Top, std::ceil(size.Width) + 1, size.Height));
    Grid::Layout();
}

void BreadcrumbStrip::Detach() {
    m_clickSubscription.Unsubscribe();
    m_changedSubscription.Unsubscribe();
}

Gfx::Color BreadcrumbStrip::ResolveBackground(const ColorTokens& colors) const {
    return Background().value_or(colors.Surface);
}

void BreadcrumbStrip::OnDraw(Gfx::Canvas& canvas) {
    Grid::OnDraw(canvas);
    const auto& b = Bounds();
    // Half a pixel up, the one-pixel line fills the last row inside the bounds: 39 to 40 for a
    // bottom of 40.
    canvas.DrawLine(b.Left, b.Bottom - 0.5f, b.Right, b.Bottom - 0.5f,
                    Gfx::Paint::MakeStroke(Theme().Colors.Border, 1, false));
}

// --- the module shell's seam ---------------------------------------------------------------------------

ShellTrailStrip::ShellTrailStrip(std::shared_ptr<BreadcrumbStrip> strip) : m_strip(std::move(strip)) {
    if (!m_strip) throw vt::ArgumentNullException("strip");
}

std::shared_ptr<IShellTrailStrip> ShellTrailStrip::ForPage(const std::shared_ptr<UiElement>& page) {
    // No page and no trail both give null; Find throws on a null page, hence the check first.
    if (!page) return nullptr;
    auto trail = BreadcrumbTrail::Find(page);
    if (!trail) return nullptr;
    return std::make_shared<ShellTrailStrip>(std::make_shared<BreadcrumbStrip>(std::move(trail)));
}

ModuleShell::TrailStripSource ShellTrailStrip::Source() {
    return [](const std::shared_ptr<UiElement>& page) { return ForPage(page); };
}

} // namespace Vantrel
