#pragma once

// A date read off an editor's form.

#include "vt/date_only.h"

#include <optional>
#include <string>

namespace Vantrel::Markup {
class RecordForm;
}

namespace Vantrel::Ziverur::Presentation {

// The date the form's date picker of that key holds; none without the picker or a date picked.
std::optional<vt::DateOnly> FormDate(const Markup::RecordForm& form, const std::string& key);

} // namespace Vantrel::Ziverur::Presentation
