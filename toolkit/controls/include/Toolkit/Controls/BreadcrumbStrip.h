#pragma once

// The bar a module shell puts above a page that carries a breadcrumb trail: the crumbs on the left,
// the trail's note at the right end, a border line below. It follows the trail until detached.

#include "Toolkit/Controls/Breadcrumb.h"
#include "Toolkit/Controls/BreadcrumbTrail.h"
#include "Toolkit/Core/Grid.h"
#include "Toolkit/Core/Label.h"

#include "vt/event.h"

#include <memory>

namespace Vantrel {

class BreadcrumbStrip : public Grid {
public:
    // A null trail fails with ArgumentNullException naming "trail".
    explicit BreadcrumbStrip(std::shared_ptr<BreadcrumbTrail> trail);

    // Raised when HasTrail flips.
    vt::Event<> HasTrailChanged;

    const std::shared_ptr<BreadcrumbTrail>& Trail() const { return m_trail; }
    const std::shared_ptr<Breadcrumb>& Crumbs() const { return m_crumbs; }
    const std::shared_ptr<Label>& NoteLabel() const { return m_noteLabel; }
    // The trail has at least one segment.
    bool HasTrail() const { return m_trail->Items().Count() > 0; }

    // Copies the trail into the crumbs and the note; runs on every change of the trail.
    void Sync();
    // Stops following the trail and stops reporting clicks to it.
    void Detach();

    void Layout() override;
    Gfx::Color ResolveBackground(const ColorTokens& colors) const override;
    void OnDraw(Gfx::Canvas& canvas) override;

private:
    std::shared_ptr<BreadcrumbTrail> m_trail;
    std::shared_ptr<Breadcrumb> m_crumbs;
    std::shared_ptr<Label> m_noteLabel;
    vt::Subscription m_clickSubscription;
    vt::Subscription m_changedSubscription;
};

} // namespace Vantrel
