#pragma once

// A stored workflow: its document's JSON text with a name and a description.

#include "vt/datetime.h"
#include "vt/record.h"

#include <string>

namespace Vantrel::Chat::Storage {

struct WorkflowData {
    std::string Id;
    std::string Name;
    // The workflow document's JSON.
    std::string Document;
    vt::DateTime CreatedUtc;
    vt::DateTime UpdatedUtc;
    std::string Description;
};
VT_RECORD(WorkflowData, "Vantrel.Chat.Storage.WorkflowData",
          (Id, Name, Document, CreatedUtc, UpdatedUtc, Description), ())

} // namespace Vantrel::Chat::Storage
