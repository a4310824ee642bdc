#pragma once

// One country of the install's country list.

#include "vt/record.h"

#include <string>

namespace Vantrel::Ziverur::Application {

struct IsoCountry {
    // The two-letter ISO 3166 code; a UN/LOCODE begins with it.
    std::string Code;
    std::string Name;

    // "Code · Name", the name as the directory words it.
    std::string ComposedLabel() const;
};
VT_RECORD(IsoCountry, "Vantrel.Ziverur.Application.IsoCountry", (Code, Name), (ComposedLabel))

} // namespace Vantrel::Ziverur::Application
