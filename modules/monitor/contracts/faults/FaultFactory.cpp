#include "Monitor/Application/FaultFactory.h"

#include "vt/exception.h"

namespace Vantrel::Monitor::Application {

namespace {

// The exception that replaces `error`, or null when no rule applies.
std::exception_ptr Unwrapped(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const vt::AggregateException& aggregate) {
        if (aggregate.InnerExceptions().size() == 1) return aggregate.InnerExceptions().front();
    } catch (const vt::TargetInvocationException& invocation) {
        return invocation.InnerException();
    } catch (...) {
    }
    return nullptr;
}

} // namespace

std::exception_ptr FaultFactory::Root(std::exception_ptr exception) {
    vt::ArgumentException::ThrowIfNull(exception, "exception");
    // Each step reaches an exception made earlier than the one it leaves, so the chain ends.
    while (auto inner = Unwrapped(exception))
        exception = std::move(inner);
    return exception;
}

} // namespace Vantrel::Monitor::Application
