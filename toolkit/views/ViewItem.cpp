/*
 * Passes on each distinct fault message once, to the handler if set, otherwise to stderr.
 */
#include "Toolkit/Views/ViewItem.h"

#include <cstdio>

namespace Vantrel {

void ViewFaults::Report(std::string message) {
    if (!m_seen.insert(message).second) return;
    if (m_handler) {
        m_handler(message);
        return;
    }
    std::fprintf(stderr, "[Vantrel] view fault: %s\n", message.c_str());
}

} // namespace Vantrel
