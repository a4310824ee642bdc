#pragma once

#include <string_view>

namespace Carrowen {

// The program's version, as the build stamped it.
std::string_view ProgramVersion();

} // namespace Carrowen
