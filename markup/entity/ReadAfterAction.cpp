/*
 * Awaits a read that follows a finished action and, if it fails, reports that the action was done
 * but its result could not be read again, so the failure does not reach the caller as an
 * exception.
 */
#include "Markup/Entity/ReadAfterAction.h"

#include "vt/exception.h"

#include <utility>

namespace Vantrel::Markup {

// "Saved", "list" and "timeout" give "Saved; the list could not be read again: timeout."; a reason
// already ending in ., ! or ? gets no second mark.
std::string NotReadAgain(std::string_view done, std::string_view what, std::string_view reason) {
    std::string sentence(done);
    sentence += "; the ";
    sentence += what;
    sentence += " could not be read again";
    if (reason.empty()) return sentence + ".";
    sentence += ": ";
    sentence += reason;
    if (sentence.back() != '.' && sentence.back() != '!' && sentence.back() != '?') sentence += '.';
    return sentence;
}

std::string FailureText(const std::exception_ptr& failure) {
    if (!failure) return {};
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return {};
    }
}

vt::Task<> ReadAgainAfter(vt::Task<> read, std::string done, std::string what,
                          std::function<void(const std::string&)> tell,
                          std::function<std::string(const std::exception_ptr&)> reason) {
    std::exception_ptr failure;
    try {
        co_await read;
    } catch (const vt::OperationCanceledException&) {
        // Cancellation is passed on to the caller and never told as a failure.
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) co_return;
    const auto why = reason ? reason(failure) : FailureText(failure);
    if (tell) tell(NotReadAgain(done, what, why));
}

} // namespace Vantrel::Markup
