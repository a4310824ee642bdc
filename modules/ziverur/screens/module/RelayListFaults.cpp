/*
 * Sorts the exceptions of list reads and deletes into the meanings a list can show. Each handler
 * rethrows the pointer it is given and picks a meaning by type; an exception it does not know
 * gives an empty ListFault, which carries no verdict of its own.
 */
#include "Ziverur/Presentation/PageHelpers.h"

#include "Application/Relay/RelayException.h"
#include "Ziverur/Application/ZiverurExceptions.h"

#include "vt/exception.h"

namespace Vantrel::Ziverur::Presentation {

using Markup::ListFault;
using Vantrel::Application::Relay::RelayException;
using Vantrel::Application::Relay::RelayUnreachableException;
using Vantrel::Ziverur::Application::AccountingNotComposedException;

Markup::ListFaults ZiverurContracts::Faults() {
    Markup::ListFaults faults;
    faults.Reading = [](const std::exception_ptr& fault) -> ListFault {
        // Order matters: the unreachable case stands before the general relay exception, which
        // would otherwise report it as Failed.
        try {
            std::rethrow_exception(fault);
        } catch (const AccountingNotComposedException&) {
            return {ListFault::Meaning::Missing, {}};
        } catch (const RelayUnreachableException& unreachable) {
            return {ListFault::Meaning::Unreachable, unreachable.Fault().Message};
        } catch (const RelayException&) {
            // Sentence fills in for a relay fault without a message by naming its code.
            return {ListFault::Meaning::Failed, Unreachable::Sentence(fault)};
        } catch (const vt::JsonException&) {
            return {ListFault::Meaning::Failed, Unreachable::Sentence(fault)};
        } catch (...) {
            return {};
        }
    };
    // Some installs refuse a delete with a "refused" fault rather than a returned sentence.
    faults.Deleting = [](const std::exception_ptr& fault) -> ListFault {
        try {
            std::rethrow_exception(fault);
        } catch (const RelayException& relay) {
            // Just the exact code "refused" counts as a refusal; any other relay fault is Failed.
            // The relay's message is passed on as it is, even when empty.
            return {relay.Fault().Code == "refused" ? ListFault::Meaning::Refused
                                                    : ListFault::Meaning::Failed,
                    relay.Fault().Message};
        } catch (...) {
            return {};
        }
    };
    return faults;
}

} // namespace Vantrel::Ziverur::Presentation
