/*
 * Splits a format string into print runs, replacing {page} and {pages} with numbers from the
 * context. "Page {page} of {pages}" on page 2 of 5 gives "Page ", "2", " of " and "5".
 */
#include "Toolkit/Controls/PageNumber.h"

#include "vt/format.h"

namespace Vantrel {

std::vector<PrintRun> PageNumber::Runs() const {
    std::vector<PrintRun> runs;
    const std::string_view format = m_format;
    const auto& context = Context();
    size_t position = 0;
    while (position < format.size()) {
        const size_t open = format.find('{', position);
        const size_t close = open == std::string_view::npos ? open : format.find('}', open);
        // A brace that is never closed makes the rest of the text literal, and the loop ends
        // there.
        if (close == std::string_view::npos) {
            runs.push_back({std::string(format.substr(position)), false});
            break;
        }
        if (open > position) runs.push_back({std::string(format.substr(position, open - position)), false});
        const auto token = format.substr(open, close - open + 1);
        const auto name = token.substr(1, token.size() - 2);
        if (name == "page" || name == "pages") {
            if (context) {
                const int32_t value = name == "page" ? context->Page : context->Pages;
                runs.push_back({vt::ToString(value, {}, vt::CultureInfo::InvariantCulture()), false});
            } else {
                // With no context the token itself is kept and its run is flagged true, unlike the
                // other runs.
                runs.push_back({std::string(token), true});
            }
        } else {
            runs.push_back({std::string(token), false});
        }
        position = close + 1;
    }
    return runs;
}

} // namespace Vantrel
