/*
 * Holds the path and note that a page publishes, and tells listeners through Changed and
 * ItemClicked. Attach ties a trail to an element, and Find returns the first one at or below a
 * page.
 */
#include "Toolkit/Controls/BreadcrumbTrail.h"

#include "Toolkit/Core/UiElement.h"

#include "vt/exception.h"

#include <vector>

namespace Vantrel {

namespace {

// The search does not trust the tree to be shallow: it walks with its own stack.
std::shared_ptr<BreadcrumbTrail> FindBelow(const std::shared_ptr<UiElement>& page) {
    std::vector<std::shared_ptr<UiElement>> pending{page};
    while (!pending.empty()) {
        auto element = std::move(pending.back());
        pending.pop_back();
        if (auto trail = BreadcrumbTrail::Of(element)) return trail;
        const auto& children = element->Children();
        // Children are pushed last to first so that the first is popped next. For a page with
        // children A and B, where A holds C, the visit order is page, A, C, B, and the first trail
        // met wins.
        for (auto it = children.end(); it != children.begin();) {
            --it;
            pending.push_back(*it);
        }
    }
    return nullptr;
}

} // namespace

void BreadcrumbTrail::Show(const vt::ReadOnlyList<std::string>& items) {
    if (items.IsNull()) throw vt::ArgumentNullException("items");
    m_items = vt::ReadOnlyList<std::string>(items.Vector());
    // Raised after the new items are stored, since listeners read them back from the trail.
    Changed.Raise();
}

void BreadcrumbTrail::ShowNote(std::string note, bool warning) {
    m_note = std::move(note);
    m_noteIsWarning = warning;
    Changed.Raise();
}

void BreadcrumbTrail::Click(int32_t index) {
    // The last item is the current location: four items accept 0 to 2.
    if (index < 0 || index >= m_items.Count() - 1) return;
    ItemClicked.Raise(index);
}

void BreadcrumbTrail::Attach(const std::shared_ptr<UiElement>& owner,
                             std::shared_ptr<BreadcrumbTrail> trail) {
    if (!owner) throw vt::ArgumentNullException("owner");
    if (!trail) throw vt::ArgumentNullException("trail");
    // An element has one trail; attaching another replaces it.
    owner->m_breadcrumbTrail = std::move(trail);
}

std::shared_ptr<BreadcrumbTrail> BreadcrumbTrail::Of(const std::shared_ptr<UiElement>& owner) {
    if (!owner) throw vt::ArgumentNullException("owner");
    return owner->m_breadcrumbTrail;
}

std::shared_ptr<BreadcrumbTrail> BreadcrumbTrail::Find(const std::shared_ptr<UiElement>& page) {
    if (!page) throw vt::ArgumentNullException("page");
    return FindBelow(page);
}

} // namespace Vantrel
