#pragma once

// The accounting records in their relay wire form, written and read with the module's own JSON
// options exactly as the generated clients do, and a few builders the record tests share.

#include "Accounting/Application/AccountingRelayJsonOptions.h"

#include "vt/decimal.h"
#include "vt/json_bind.h"

#include <string>
#include <string_view>

namespace accounting_tests {

template <class T> std::string ToWire(const T& value) {
    return vt::json::Serialize(value, Vantrel::Accounting::Application::AccountingRelayJsonOptions());
}

template <class T> T FromWire(std::string_view json) {
    return vt::json::Deserialize<T>(json, Vantrel::Accounting::Application::AccountingRelayJsonOptions());
}

// Reading the text and writing it again gives it back byte for byte.
template <class T> std::string RoundTrip(std::string_view json) {
    return ToWire(FromWire<T>(json));
}

inline vt::Decimal Money(std::string_view text) {
    return vt::Decimal::ParseInvariant(text);
}

} // namespace accounting_tests
