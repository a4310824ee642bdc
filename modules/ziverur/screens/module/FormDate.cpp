/*
 * Reads a form field's date through its date picker; a key that yields no picker gives no date,
 * just as an empty picker does.
 */
#include "Ziverur/Presentation/FormDate.h"

#include "Markup/Entity/RecordForm.h"

#include "Toolkit/Controls/DatePicker.h"

namespace Vantrel::Ziverur::Presentation {

std::optional<vt::DateOnly> FormDate(const Markup::RecordForm& form, const std::string& key) {
    auto picker = form.Field<DatePicker>(key);
    return picker ? picker->SelectedDate() : std::nullopt;
}

} // namespace Vantrel::Ziverur::Presentation
