/*
 * Fills the spec a record editor page is built from, wiring in the shared Unreachable helpers so
 * that editors made through it word failures and recognise timeouts alike.
 */
#include "Ziverur/Presentation/EditorShape.h"

#include "Ziverur/Presentation/PageHelpers.h"

namespace Vantrel::Ziverur::Presentation {

Markup::RecordEditorPage::Spec EditorShape(std::string formFile, std::string viewFile, std::string noun,
                                          bool isNew) {
    return {.FormFile = std::move(formFile),
            .ViewFile = std::move(viewFile),
            .Noun = std::move(noun),
            .IsNew = isNew,
            .Sentence = Unreachable::Sentence,
            .InDoubt = Unreachable::InDoubt};
}

} // namespace Vantrel::Ziverur::Presentation
