#include "Toolkit/Controls/PrintDate.h"

#include "vt/datetime.h"
#include "vt/exception.h"

namespace Vantrel {

std::vector<PrintRun> PrintDate::Runs() const {
    std::vector<PrintRun> runs;
    if (!m_prefix.empty()) runs.push_back({m_prefix, false});
    const std::string format = m_format.empty() ? std::string(DefaultFormat) : m_format;
    const auto& context = Context();
    if (!context) {
        runs.push_back({"{" + format + "}", true});
        return runs;
    }
    try {
        runs.push_back({vt::ToString(context->PrintedAt, format, m_culture), false});
    } catch (const vt::FormatException&) {
        // A page must still print: the author sees the pattern that did not work instead of a date.
        runs.push_back({format, false});
    }
    return runs;
}

} // namespace Vantrel
