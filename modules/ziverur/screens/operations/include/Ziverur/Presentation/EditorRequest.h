#pragma once

// A list page's request to open a record in its editor, and the one seam where the composition turns
// that request into an editor. Until the record editors are composed, NotYetRecordEditors answers
// every request with a page that says the editor is not here yet and offers the way back.

#include "Toolkit/Core/UiElement.h"
#include "Toolkit/Views/ViewItem.h"

#include "vt/event.h"
#include "vt/exception.h"

#include <memory>
#include <optional>
#include <string>

namespace Vantrel::Ziverur::Presentation {

struct EditorRequest {
    // The record's noun, as its list names it ("order", "booking", "container").
    std::string Noun;
    // The record to edit; none for a new one.
    ViewItem Record;
    // The record's reference, for the editor's header; empty for a new record.
    std::string Reference;
    // The tab to select first; none for the editor's first tab.
    std::optional<std::string> Tab;
    // Drivers: open the editor ready to make a payroll driver a subcontractor.
    bool Subcontractor = false;
};

// Cancel and Back both leave an editor page: Closed(saved) with what saved(page) tells, whether
// anything was stored on the way (a status move, say).
template <class Page, class Frame, class Saved> void LeaveOnCancelAndBack(Frame& frame, std::weak_ptr<Page> weak, Saved saved) {
    auto leave = [weak, saved] {
        if (auto self = weak.lock()) self->Closed.Raise(saved(*self));
    };
    frame.CancelRequested.Add(leave);
    frame.BackRequested.Add(leave);
}

// An open editor as the module shell holds it: its element, and Closed(saved) when the user leaves.
class IRecordEditor {
public:
    virtual ~IRecordEditor() = default;
    virtual std::shared_ptr<UiElement> Element() const = 0;
    virtual vt::Event<bool>& Closed() = 0;
};

// An editor page as the module shell holds it: the page is the element, and the page's Closed event is
// the editor's. A null page is an argument error naming "page".
template <class EditorPage> class PageRecordEditor final : public IRecordEditor {
public:
    explicit PageRecordEditor(std::shared_ptr<EditorPage> page) : m_page(std::move(page)) {
        if (!m_page) throw vt::ArgumentNullException("page");
    }
    std::shared_ptr<UiElement> Element() const override { return m_page; }
    vt::Event<bool>& Closed() override { return m_page->Closed; }
    const std::shared_ptr<EditorPage>& Page() const { return m_page; }

private:
    std::shared_ptr<EditorPage> m_page;
};

class IRecordEditors {
public:
    virtual ~IRecordEditors() = default;
    virtual std::shared_ptr<IRecordEditor> Open(const EditorRequest& request) = 0;
};

// The stand-in editors: a notice naming the record and a Back button that closes without changes.
class NotYetRecordEditors final : public IRecordEditors {
public:
    static constexpr const char* Sentence = "The record editors are not part of this build yet.";
    std::shared_ptr<IRecordEditor> Open(const EditorRequest& request) override;
};

} // namespace Vantrel::Ziverur::Presentation
