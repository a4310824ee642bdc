#include "carrowen/Version.h"

namespace Carrowen {

std::string_view ProgramVersion() { return CARROWEN_VERSION; }

} // namespace Carrowen
