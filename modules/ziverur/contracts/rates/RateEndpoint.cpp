#include "Ziverur/Application/RateEndpoint.h"

#include "vt/text.h"

namespace Vantrel::Ziverur::Application {

bool RateEndpoint::Complete() const {
    if (vt::text::IsNullOrWhiteSpace(Ref)) return false;
    return Type != RateEndpointType::City || !vt::text::IsNullOrWhiteSpace(State);
}

std::string RateEndpoint::Key() const {
    std::string key = vt::EnumName(Type);
    key += ':';
    // Two cities of one name in different states are different ends.
    if (Type == RateEndpointType::City) {
        key += vt::text::ToUpperInvariant(vt::text::Trim(State));
        key += ':';
    }
    key += vt::text::ToUpperInvariant(vt::text::Trim(Ref));
    return key;
}

} // namespace Vantrel::Ziverur::Application
