#pragma once

// The relay's failures: a RelayException carries the fault it was made from, and its message is the
// fault's code, ": " and the fault's sentence.

#include "Application/Relay/RelayFault.h"

#include "vt/exception.h"

#include <exception>
#include <functional>
#include <string_view>

namespace Vantrel::Application::Relay {

class RelayException : public vt::Exception {
public:
    static constexpr std::string_view FullName = "Vantrel.Application.Relay.RelayException";

    explicit RelayException(RelayFault fault, std::exception_ptr inner = {});
    std::string_view TypeFullName() const override { return FullName; }
    const RelayFault& Fault() const noexcept { return m_fault; }

private:
    RelayFault m_fault;
};

// Fault "not_permitted": the user's role does not allow the operation.
class RelayNotPermittedException final : public RelayException {
public:
    static constexpr std::string_view FullName = "Vantrel.Application.Relay.RelayNotPermittedException";
    using RelayException::RelayException;
    std::string_view TypeFullName() const override { return FullName; }
};

// Fault "unreachable": the install could not be reached or did not answer in time.
class RelayUnreachableException final : public RelayException {
public:
    static constexpr std::string_view FullName = "Vantrel.Application.Relay.RelayUnreachableException";
    using RelayException::RelayException;
    std::string_view TypeFullName() const override { return FullName; }
};

// Fault "contract_mismatch": this app and the install disagree on an operation.
class RelayContractMismatchException final : public RelayException {
public:
    static constexpr std::string_view FullName = "Vantrel.Application.Relay.RelayContractMismatchException";
    using RelayException::RelayException;
    std::string_view TypeFullName() const override { return FullName; }
};

// A module's refusal exception for a "refused" fault, or null when the fault's type is not one the
// module lets cross the relay.
using RefusalMapper = std::function<std::exception_ptr(const RelayFault&)>;

namespace detail {
template <class E> void MakeRefusal(const RelayFault& fault, std::exception_ptr& made) {
    if (made || *fault.Type != E::FullName) return;
    made = fault.Message.empty() ? std::make_exception_ptr(E()) : std::make_exception_ptr(E(fault.Message));
}
} // namespace detail

// A mapper over a module's relayed exception types: a fault whose type is exactly one of their full
// names becomes that exception with the fault's message (the type's default message when the fault
// has none).
//   static const auto mapper = MapRefusals<AccountingRefusedException, vt::KeyNotFoundException>();
template <class... Exceptions> RefusalMapper MapRefusals() {
    return [](const RelayFault& fault) -> std::exception_ptr {
        std::exception_ptr made;
        if (fault.Type) (detail::MakeRefusal<Exceptions>(fault, made), ...);
        return made;
    };
}

} // namespace Vantrel::Application::Relay
