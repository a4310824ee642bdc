#pragma once

// The verdict on a JSON text that an editing view shows: whether it may be saved, and how many errors
// it has.

#include "vt/record.h"

#include <cstdint>

namespace Vantrel::Chat::Presentation {

struct JsonValidation {
    bool CanSave = false;
    int32_t ErrorCount = 0;
};
VT_RECORD(JsonValidation, "Vantrel.Chat.Presentation.JsonValidation", (CanSave, ErrorCount), ())

} // namespace Vantrel::Chat::Presentation
