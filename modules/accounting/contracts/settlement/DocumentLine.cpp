#include "Vantrel/Accounting/Application/Settlement/DocumentLine.h"

#include "vt/exception.h"

namespace Vantrel::Accounting::Application::Settlement {

size_t LineAmount::GetHashCode() const {
    return vt::detail::HashCombine(vt::RecordHash(Line), Amount.GetHashCode());
}

} // namespace Vantrel::Accounting::Application::Settlement

Vantrel::Accounting::Application::Settlement::LineAmount
vt::json::Converter<Vantrel::Accounting::Application::Settlement::LineAmount>::Read(
    const vt::json::Value& json, const vt::json::SerializerOptions&) {
    // The pair travels without members: whatever an object holds, it reads as an empty pair.
    if (json.ValueKind() != vt::json::JsonValueKind::Object)
        throw vt::JsonException("The JSON value could not be converted to a line and amount pair.");
    return {};
}
