#include <Vantrel/BreadcrumbTrail.h>

#include <Vantrel/UiElement.h>

#include <vt/exception.h>

#include <mutex>
#include <unordered_map>

namespace Vantrel {

namespace {

struct Attachment {
    std::weak_ptr<UiElement> Owner;
    std::shared_ptr<BreadcrumbTrail> Trail;
};

// Keyed by the owner's address; the weak handle tells a live owner from a dead one whose address was
// reused, and dead owners' trails are let go on the next attach.
struct TrailTable {
    std::mutex Lock;
    std::unordered_map<const UiElement*, Attachment> Entries;
};

TrailTable& Table() {
    static TrailTable table;
    return table;
}

// The search does not trust the tree to be shallow: it walks with its own stack.
std::shared_ptr<BreadcrumbTrail> FindBelow(const std::shared_ptr<UiElement>& page) {
    std::vector<std::shared_ptr<UiElement>> pending{page};
    while (!pending.empty()) {
        auto element = std::move(pending.back());
        pending.pop_back();
        if (auto trail = BreadcrumbTrail::Of(element)) return trail;
        const auto& children = element->Children();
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
    Changed.Raise();
}

void BreadcrumbTrail::ShowNote(std::string note, bool warning) {
    m_note = std::move(note);
    m_noteIsWarning = warning;
    Changed.Raise();
}

void BreadcrumbTrail::Click(int32_t index) {
    if (index < 0 || index >= m_items.Count() - 1) return;
    ItemClicked.Raise(index);
}

void BreadcrumbTrail::Attach(const std::shared_ptr<UiElement>& owner,
                             std::shared_ptr<BreadcrumbTrail> trail) {
    if (!owner) throw vt::ArgumentNullException("owner");
    if (!trail) throw vt::ArgumentNullException("trail");
    auto& table = Table();
    std::lock_guard lock(table.Lock);
    std::erase_if(table.Entries, [](const auto& entry) { return entry.second.Owner.expired(); });
    table.Entries[owner.get()] = Attachment{owner, std::move(trail)};
}

std::shared_ptr<BreadcrumbTrail> BreadcrumbTrail::Of(const std::shared_ptr<UiElement>& owner) {
    if (!owner) throw vt::ArgumentNullException("owner");
    auto& table = Table();
    std::lock_guard lock(table.Lock);
    const auto found = table.Entries.find(owner.get());
    if (found == table.Entries.end()) return nullptr;
    if (found->second.Owner.lock() != owner) {
        table.Entries.erase(found);
        return nullptr;
    }
    return found->second.Trail;
}

std::shared_ptr<BreadcrumbTrail> BreadcrumbTrail::Find(const std::shared_ptr<UiElement>& page) {
    if (!page) throw vt::ArgumentNullException("page");
    return FindBelow(page);
}

} // namespace Vantrel
