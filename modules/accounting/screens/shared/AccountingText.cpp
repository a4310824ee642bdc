#include "Accounting/Presentation/AccountingText.h"

#include "Application/Relay/RelayException.h"

#include "vt/culture.h"
#include "vt/format.h"

namespace Vantrel::Accounting::Presentation {

std::string AccountingText::Money(const vt::Decimal& amount) {
    return vt::ToString(amount, "N2", vt::CultureInfo::CurrentCulture());
}

std::string AccountingText::Whole(const vt::Decimal& amount) {
    return vt::ToString(amount, "N0", vt::CultureInfo::CurrentCulture());
}

std::string AccountingText::Day(const vt::DateOnly& date, const char* format) {
    return vt::ToString(date, format, vt::CultureInfo::CurrentCulture());
}

std::string AccountingText::Counted(int64_t n, const std::string& singular, const std::string& plural) {
    if (n == 1) return "1 " + singular;
    return vt::ToString(n, "N0", vt::CultureInfo::CurrentCulture()) + " " + plural;
}

std::string AccountingText::Failure(const std::exception_ptr& failure) {
    if (!failure) return {};
    try {
        std::rethrow_exception(failure);
    } catch (const Application::Relay::RelayException& relay) {
        return relay.Fault().Message.empty() ? std::string(relay.what()) : relay.Fault().Message;
    } catch (const std::exception& other) {
        return other.what();
    } catch (...) {
        return {};
    }
}

} // namespace Vantrel::Accounting::Presentation
