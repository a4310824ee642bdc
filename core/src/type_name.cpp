#include "vt/type_name.h"

namespace vt::detail {

// Turns a C++ qualified name into a dotted one: a leading "::" and spaces are dropped, and "::"
// elsewhere becomes a dot, so "::a::B" gives "a.B".
std::string DottedName(std::string_view qualified) {
    if (qualified.starts_with("::")) qualified.remove_prefix(2);
    std::string name;
    name.reserve(qualified.size());
    for (size_t i = 0; i < qualified.size(); ++i) {
        if (qualified[i] == ' ') continue;
        if (qualified[i] == ':' && i + 1 < qualified.size() && qualified[i + 1] == ':') {
            name += '.';
            ++i;
        } else {
            name += qualified[i];
        }
    }
    return name;
}

} // namespace vt::detail
