#pragma once

// Where the user is, as a page records it: segments from the root to the current record, and a short
// note. A page attaches its trail to one of its elements; the module shell finds it there when it
// shows the page and draws it in a strip above it, reporting clicks on earlier segments back here.

#include "vt/collections.h"
#include "vt/event.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Vantrel {

class UiElement;

class BreadcrumbTrail {
public:
    BreadcrumbTrail() = default;
    BreadcrumbTrail(const BreadcrumbTrail&) = delete;
    BreadcrumbTrail& operator=(const BreadcrumbTrail&) = delete;

    // Raised after Show or ShowNote.
    vt::Event<> Changed;
    // Raised with the index of a clicked earlier segment.
    vt::Event<int32_t> ItemClicked;

    // Root first; the last one is the current location.
    const vt::ReadOnlyList<std::string>& Items() const { return m_items; }
    const std::string& Note() const { return m_note; }
    bool NoteIsWarning() const { return m_noteIsWarning; }

    // A null list fails with ArgumentNullException naming "items"; the trail keeps its own copy.
    void Show(const vt::ReadOnlyList<std::string>& items);
    void ShowNote(std::string note, bool warning);
    // Reports a click on an earlier segment; the current segment and indexes outside the list do
    // nothing.
    void Click(int32_t index);

    // A trail is kept by its owner element and lives as long as it does. Attach replaces an earlier
    // trail of the same owner; null arguments fail with ArgumentNullException naming "owner" or
    // "trail". Like every element member, only the frame thread touches it.
    static void Attach(const std::shared_ptr<UiElement>& owner, std::shared_ptr<BreadcrumbTrail> trail);
    // The trail attached to the owner, or null.
    static std::shared_ptr<BreadcrumbTrail> Of(const std::shared_ptr<UiElement>& owner);
    // The page's own trail, else the first trail of its descendants in depth-first child order, else
    // null. A null page fails naming "page".
    static std::shared_ptr<BreadcrumbTrail> Find(const std::shared_ptr<UiElement>& page);

private:
    vt::ReadOnlyList<std::string> m_items = vt::ReadOnlyList<std::string>::Empty();
    std::string m_note;
    bool m_noteIsWarning = false;
};

} // namespace Vantrel
