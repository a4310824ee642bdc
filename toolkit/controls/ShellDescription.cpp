/*
 * Supplies shared empty defaults by const reference: each is a function-local static, built on the
 * first call and reused by later ones, so callers get a lasting object without constructing their
 * own.
 */
#include "Toolkit/Controls/ShellDescription.h"

namespace Vantrel::ShellDefaults {

const ShellContextMap& NoContexts() {
    static const ShellContextMap none = ShellContextMap::Empty();
    return none;
}

const vt::ReadOnlyList<std::string>& NoBadges() {
    static const vt::ReadOnlyList<std::string> none = vt::ReadOnlyList<std::string>::Empty();
    return none;
}

const vt::ReadOnlyList<ShellHeaderAction>& NoActions() {
    static const vt::ReadOnlyList<ShellHeaderAction> none = vt::ReadOnlyList<ShellHeaderAction>::Empty();
    return none;
}

} // namespace Vantrel::ShellDefaults
