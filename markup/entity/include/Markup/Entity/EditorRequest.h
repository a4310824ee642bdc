#pragma once

// A list page's request to open a record in its editor, and the one seam where the composition turns
// that request into an editor. Until the record editors are composed, NotYetRecordEditors answers
// every request with a page that says the editor is not here yet and offers the way back.

#include "Markup/Entity/RecordEditorPage.h"

#include "Toolkit/Controls/LookupBox.h"
#include "Toolkit/Core/TextBlock.h"
#include "Toolkit/Core/UiElement.h"
#include "Toolkit/Views/ViewItem.h"

#include "vt/event.h"
#include "vt/exception.h"

#include <memory>
#include <optional>
#include <string>

namespace Vantrel::Markup {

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

// The form's lookup of that key, and the read-only text of the row with that label; a form without
// one fails with an InvalidOperationException naming the form file.
std::shared_ptr<LookupBox> FormLookup(const RecordForm& form, const std::string& formFile,
                                      const std::string& key);
std::shared_ptr<TextBlock> FormReadOnly(const RecordForm& form, const std::string& formFile,
                                        const std::string& label);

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

} // namespace Vantrel::Markup
