// Feeds arbitrary bytes to every number parser under several styles and cultures, then formats what
// they read with several formats. Bad text may only raise the exceptions parsing documents.
#include "vt/decimal.h"
#include "vt/exception.h"
#include "vt/format.h"
#include "vt/number_parse.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

constexpr vt::NumberStyles Styles[] = {
    vt::NumberStyles::Integer,
    vt::NumberStyles::Number,
    vt::NumberStyles::Float | vt::NumberStyles::AllowThousands,
    vt::NumberStyles::Any,
    vt::NumberStyles::HexNumber,
    vt::NumberStyles::None,
};
constexpr std::string_view Formats[] = {
    "", "R", "G5", "N2", "F0", "E3", "C", "P1", "0.##", "#,##0.00;(#,##0.00);zero", "0.0E+00", "X8", "D4"};

template <class Call> void Expecting(Call&& call) {
    try {
        call();
    } catch (const vt::FormatException&) {
    } catch (const vt::OverflowException&) {
    } catch (const vt::ArgumentException&) {
    } catch (...) {
        std::abort();
    }
}

template <class T> void FormatAll(const T& value, const vt::CultureInfo& culture) {
    for (std::string_view format : Formats)
        Expecting([&] { (void)vt::ToString(value, format, culture); });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const vt::CultureInfo* culture :
         {&vt::CultureInfo::CurrentCulture(), &vt::CultureInfo::InvariantCulture()}) {
        for (vt::NumberStyles styles : Styles) {
            Expecting([&] {
                if (auto value = vt::Int32::TryParse(text, styles, *culture)) FormatAll(*value, *culture);
            });
            Expecting([&] {
                if (auto value = vt::Int64::TryParse(text, styles, *culture)) FormatAll(*value, *culture);
            });
            Expecting([&] {
                if (auto value = vt::UInt64::TryParse(text, styles, *culture)) FormatAll(*value, *culture);
            });
            Expecting([&] {
                if (auto value = vt::Double::TryParse(text, styles, *culture)) {
                    FormatAll(*value, *culture);
                    // The shortest text must read back to the same double.
                    const std::string shortest = vt::ToString(*value, "R", *culture);
                    const double back = vt::Double::Parse(shortest, vt::Double::DefaultStyles, *culture);
                    if (!(back == *value || (std::isnan(back) && std::isnan(*value)))) std::abort();
                }
            });
            Expecting([&] {
                if (auto value = vt::Decimal::TryParse(text, styles, *culture)) {
                    FormatAll(*value, *culture);
                    const std::string general = vt::ToString(*value, "G", *culture);
                    if (vt::Decimal::Parse(general, vt::NumberStyles::Number, *culture) != *value)
                        std::abort();
                }
            });
            // Parse must agree with TryParse: a value, or one of the documented exceptions.
            Expecting([&] { (void)vt::Int32::Parse(text, styles, *culture); });
            Expecting([&] { (void)vt::Double::Parse(text, styles, *culture); });
            Expecting([&] { (void)vt::Decimal::Parse(text, styles, *culture); });
        }
    }
    Expecting([&] { (void)vt::Boolean::TryParse(text); });
    // The bytes as a format string too, unless they ask for a precision of millions of digits (which
    // is valid and simply makes a string that large).
    size_t digitRun = 0;
    size_t longestRun = 0;
    for (char c : text) {
        digitRun = c >= '0' && c <= '9' ? digitRun + 1 : 0;
        longestRun = std::max(longestRun, digitRun);
    }
    if (longestRun > 5) return 0;
    Expecting([&] { (void)vt::ToString(1234.5678, text); });
    Expecting([&] { (void)vt::ToString(-42, text); });
    Expecting([&] { (void)vt::ToString(vt::Decimal::Parse("-0.125", vt::NumberStyles::Number), text); });
    Expecting([&] { (void)vt::Format(text, 1.5, "text", -7); });
    return 0;
}
