#include "Ziverur/Presentation/EditorRequest.h"

#include "Ziverur/Presentation/PageHelpers.h"

#include "Toolkit/Controls/Button.h"
#include "Toolkit/Core/StackPanel.h"
#include "Toolkit/Core/TextBlock.h"

namespace Vantrel::Ziverur::Presentation {

namespace {

class NotYetEditor final : public IRecordEditor {
public:
    explicit NotYetEditor(const EditorRequest& request) {
        auto panel = std::make_shared<StackPanel>();
        panel->SetSpacing(12);
        panel->SetPadding(24);
        std::string title = request.Reference.empty() ? "New " + request.Noun
                                                      : request.Noun + " " + request.Reference;
        if (!title.empty()) title[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(title[0])));
        auto heading = std::make_shared<TextBlock>(std::move(title));
        heading->SetFontSize(20);
        panel->Children().Add(heading);
        panel->Children().Add(std::make_shared<TextBlock>(NotYetRecordEditors::Sentence));
        auto back = std::make_shared<Button>("Back to the list");
        back->SetVariant(ButtonVariant::Secondary);
        back->Clicked.Add([this] { m_closed.Raise(false); });
        panel->Children().Add(back);
        m_element = panel;
    }
    std::shared_ptr<UiElement> Element() const override { return m_element; }
    vt::Event<bool>& Closed() override { return m_closed; }

private:
    std::shared_ptr<UiElement> m_element;
    vt::Event<bool> m_closed;
};

} // namespace

Markup::RecordEditorPage::Spec EditorSpec(std::string formFile, std::string viewFile, std::string noun,
                                          bool isNew) {
    return {.FormFile = std::move(formFile),
            .ViewFile = std::move(viewFile),
            .Noun = std::move(noun),
            .IsNew = isNew,
            .Sentence = Unreachable::Sentence};
}

std::shared_ptr<IRecordEditor> NotYetRecordEditors::Open(const EditorRequest& request) {
    return std::make_shared<NotYetEditor>(request);
}

} // namespace Vantrel::Ziverur::Presentation
