/*
 * Formats a notebook's last run time, with a fixed phrase when there is none.
 */
#include "DataFactory/Application/Notebook.h"

namespace Vantrel::DataFactory::Application {

std::string NotebookSummary::LastRunLabel() const {
    return LastRun ? vt::ToString(*LastRun, "dd MMM HH:mm") : "Not run yet.";
}

} // namespace Vantrel::DataFactory::Application
