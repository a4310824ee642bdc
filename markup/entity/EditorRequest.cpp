/*
 * Stands in for a record editor with a page that names the record, shows a fixed sentence and
 * offers a button back. Open wraps the request in an editor object, and a click on the page's
 * button leaves through that editor's Closed event with false. The two form lookups are apart from
 * that path: they turn a field the form lacks into an exception naming the form file and the
 * field, so their callers get a pointer that is not null.
 */
#include "Markup/Entity/EditorRequest.h"

#include "Toolkit/Controls/Button.h"
#include "Toolkit/Core/Panel.h"
#include "Toolkit/Core/TextBlock.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>

namespace Vantrel::Markup {

namespace {

// The record's own page where an editor of its kind would stand: its title, the sentence, and the way
// back to the list it was opened from. Laid out by its own bounds, as the shell places every page.
class NotYetPage final : public Panel {
public:
    NotYetPage(std::string title, std::function<void()> back) {
        m_title = std::make_shared<TextBlock>(std::move(title));
        m_title->SetFontSize(15);
        m_text = std::make_shared<TextBlock>(NotYetRecordEditors::Sentence);
        m_text->SetFontSize(12.5f);
        m_back = std::make_shared<Button>("Back to the list");
        m_back->SetVariant(ButtonVariant::Secondary);
        m_back->Clicked.Add(std::move(back));
        Children().Add(m_title);
        Children().Add(m_text);
        Children().Add(m_back);
    }
    void Layout() override {
        const auto bounds = Bounds();
        // A page narrower than the two 24 px margins gives the texts a width of 0 rather than a
        // negative one; a page 400 wide gives them 352.
        const float inner = std::max(0.0f, bounds.Width() - 48);
        m_title->SetBounds(Gfx::Rect::FromXYWH(bounds.Left + 24, bounds.Top + 24, inner, 22));
        m_text->SetBounds(Gfx::Rect::FromXYWH(bounds.Left + 24, bounds.Top + 52, inner, 20));
        m_back->SetBounds(
            Gfx::Rect::FromXYWH(bounds.Left + 24, bounds.Top + 84, std::ceil(m_back->MeasuredWidth()), 32));
        Panel::Layout();
    }

private:
    std::shared_ptr<TextBlock> m_title;
    std::shared_ptr<TextBlock> m_text;
    std::shared_ptr<Button> m_back;
};

class NotYetEditor final : public IRecordEditor {
public:
    explicit NotYetEditor(const EditorRequest& request) {
        // With the noun "invoice", an empty reference gives "New invoice" and the reference "A-7"
        // gives "invoice A-7", which the next step turns into "Invoice A-7".
        std::string title =
            request.Reference.empty() ? "New " + request.Noun : request.Noun + " " + request.Reference;
        // The inner cast matters: toupper is undefined for a negative char other than EOF.
        if (!title.empty()) title[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(title[0])));
        // The click handler holds a plain pointer to this editor, so the editor has to stay alive
        // for as long as its page can be clicked.
        m_element = std::make_shared<NotYetPage>(std::move(title), [this] { m_closed.Raise(false); });
    }
    std::shared_ptr<UiElement> Element() const override { return m_element; }
    vt::Event<bool>& Closed() override { return m_closed; }

private:
    std::shared_ptr<UiElement> m_element;
    vt::Event<bool> m_closed;
};

} // namespace

std::shared_ptr<LookupBox> FormLookup(const RecordForm& form, const std::string& formFile,
                                      const std::string& key) {
    auto box = form.Field<LookupBox>(key);
    if (!box) throw vt::InvalidOperationException(formFile + " has no lookup '" + key + "'.");
    return box;
}

// The first match in cell order wins when labels repeat. A matching cell whose control is not a
// text block is passed over and the search goes on.
std::shared_ptr<TextBlock> FormReadOnly(const RecordForm& form, const std::string& formFile,
                                        const std::string& label) {
    // The form's cells in the order of its tabs and sections: a label over a text block.
    for (const auto& cell : form.Cells())
        if (cell.Field && cell.Field->Control == "ReadOnly" && cell.Field->Label == label)
            if (auto text = std::dynamic_pointer_cast<TextBlock>(cell.Control)) return text;
    throw vt::InvalidOperationException(formFile + " has no read-only field labelled '" + label + "'.");
}

std::shared_ptr<IRecordEditor> NotYetRecordEditors::Open(const EditorRequest& request) {
    return std::make_shared<NotYetEditor>(request);
}

} // namespace Vantrel::Markup
