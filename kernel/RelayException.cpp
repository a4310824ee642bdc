/*
 * Finds the sentence to show for a failure and builds the relay exception, whose own text joins
 * the fault's code and message.
 */
#include "Application/Relay/RelayException.h"
#include "Application/Relay/RelaySentence.h"

namespace Vantrel::Application::Relay {

std::string SentenceOf(const std::exception_ptr& failure) {
    if (!failure) return {};
    try {
        std::rethrow_exception(failure);
    } catch (const RelayException& relay) {
        // The message alone leaves off the code; with an empty message the text falls back to one
        // like "failed: ".
        return relay.Fault().Message.empty() ? std::string(relay.what()) : relay.Fault().Message;
    } catch (const std::exception& other) {
        return other.what();
    } catch (...) {
        return {};
    }
}

RelayException::RelayException(RelayFault fault, std::exception_ptr inner)
    : vt::Exception(fault.Code + ": " + fault.Message, inner), m_fault(std::move(fault)) {}

} // namespace Vantrel::Application::Relay
