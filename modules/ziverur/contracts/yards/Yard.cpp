#include "Ziverur/Application/Yard.h"

#include "vt/linq.h"

namespace Vantrel::Ziverur::Application {

// A null block list reads as empty, so a malformed record still answers 0. The sum is checked: a
// configured size past the 32-bit range is an error rather than a negative count.
int32_t Yard::Positions() const {
    return vt::Sum(Blocks, [](const YardBlockSize& block) { return block.Positions; });
}

std::string YardPosition::Id() const {
    return YardId + ":" + Position;
}

} // namespace Vantrel::Ziverur::Application
