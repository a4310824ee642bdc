/*
 * Two small helpers for the editor pages: one bundles the form file, view file, noun and
 * new-record flag into a spec, the other reads a date from a form.
 */
#include "Ziverur/Presentation/EditorRequest.h"

#include "Ziverur/Presentation/PageHelpers.h"

#include "Toolkit/Controls/DatePicker.h"

namespace Vantrel::Ziverur::Presentation {

Markup::RecordEditorPage::Spec EditorSpec(std::string formFile, std::string viewFile, std::string noun,
                                          bool isNew) {
    return {.FormFile = std::move(formFile),
            .ViewFile = std::move(viewFile),
            .Noun = std::move(noun),
            .IsNew = isNew,
            .Sentence = Unreachable::Sentence};
}

// Empty means either that no picker was found under the key or that no date is selected; callers
// cannot tell which.
std::optional<vt::DateOnly> FormDate(const Markup::RecordForm& form, const std::string& key) {
    auto picker = form.Field<DatePicker>(key);
    return picker ? picker->SelectedDate() : std::nullopt;
}

} // namespace Vantrel::Ziverur::Presentation
