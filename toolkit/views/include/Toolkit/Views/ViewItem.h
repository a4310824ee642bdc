#pragma once

// The item of the toolkit's lists, grids and trees: a shared handle to a boxed value. Views compare
// items by the handle's address, never by value, so two equal records are two rows, two ticks and two
// selections. A null handle is a valid entry that draws as an empty row.

#include "vt/live_list.h"
#include "vt/object.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>

namespace Vantrel {

using ViewItem = std::shared_ptr<const vt::Object>;

// Boxes a value into a fresh item.
template <class T> ViewItem MakeViewItem(T&& value) {
    return std::make_shared<const vt::Object>(vt::Object(std::forward<T>(value)));
}

// The item's own text form: its ToString, empty for a null item.
inline std::string ItemText(const ViewItem& item) {
    return item ? item->ToString() : std::string();
}

// What a view does with a row it could not draw (a null item, a selector that threw): one report per
// distinct message for the view's life, so that a bad row drawn every frame does not flood the log.
// Without a handler the report goes to standard error behind "[Vantrel] view fault: ".
class ViewFaults {
public:
    using Handler = std::function<void(const std::string&)>;

    void SetHandler(Handler value) { m_handler = std::move(value); }
    void Report(std::string message);
    int32_t ReportedCount() const { return static_cast<int32_t>(m_seen.size()); }

private:
    Handler m_handler;
    std::unordered_set<std::string> m_seen;
};

} // namespace Vantrel

// An item stands for the object it holds: a view's own item list, handed out live, reads and takes
// plain objects.
VT_TYPE_NAME_AS(Vantrel::ViewItem, "System.Object")

template <> inline vt::Object vt::LiveList<Vantrel::ViewItem>::ItemAt(size_t index) const {
    const Vantrel::ViewItem& item = m_list->at(index);
    return item ? *item : vt::Object();
}
template <> inline void vt::LiveList<Vantrel::ViewItem>::Add(const vt::Object& item) const {
    if (m_readOnly) throw NotSupportedException("Collection is read-only.");
    m_list->push_back(item.IsNull() ? nullptr : std::make_shared<const vt::Object>(item));
}
