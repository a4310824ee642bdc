#pragma once

// The ziverur module's refusal exceptions. The install refuses a call with one of these full type
// names when what the call needs is missing on its side; the ports that let them cross the relay
// turn such a fault back into the exception, carrying the fault's sentence and nothing else.

#include "vt/exception.h"

#include <string>
#include <string_view>
#include <utility>

namespace Vantrel::Ziverur::Application {

// Accounting is not composed in the host that answered, so customers, charges and payees cannot be
// given. Screens catch it and show a notice of their own.
VT_EXCEPTION(AccountingNotComposedException, vt::InvalidOperationException,
             "Vantrel.Ziverur.Application.AccountingNotComposedException")

// The directory and catalogue exceptions derive from the base exception, whose default message names
// the exception's own type.
#define VANTREL_ZIVERUR_DIRECTORY_EXCEPTION(Name)                                                            \
    class Name : public vt::Exception {                                                                      \
    public:                                                                                                  \
        static constexpr std::string_view FullName = "Vantrel.Ziverur.Application." #Name;                   \
        Name();                                                                                              \
        explicit Name(std::string message, std::exception_ptr inner = {})                                    \
            : vt::Exception(std::move(message), inner) {}                                                    \
        std::string_view TypeFullName() const override { return FullName; }                                  \
    };

// The country directory is not available on the install.
VANTREL_ZIVERUR_DIRECTORY_EXCEPTION(CountryDirectoryUnavailableException)
// The UN/LOCODE directory is not available on the install.
VANTREL_ZIVERUR_DIRECTORY_EXCEPTION(LocodeDirectoryUnavailableException)
// The postal-code directory is not available on the install.
VANTREL_ZIVERUR_DIRECTORY_EXCEPTION(PostalCodeDirectoryUnavailableException)
// The terminal catalogue is not available on the install.
VANTREL_ZIVERUR_DIRECTORY_EXCEPTION(TerminalCatalogueUnavailableException)

#undef VANTREL_ZIVERUR_DIRECTORY_EXCEPTION

} // namespace Vantrel::Ziverur::Application
