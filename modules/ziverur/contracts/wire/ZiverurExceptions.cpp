/*
 * Gives the directory and catalogue exceptions their default constructors, which build the message
 * from the exception's own full type name through one shared helper.
 */
#include "Ziverur/Application/ZiverurExceptions.h"

#include <fmt/format.h>

namespace Vantrel::Ziverur::Application {

namespace {

// .NET's default sentence for an exception made without a message.
std::string DefaultSentence(std::string_view fullName) {
    return fmt::format("Exception of type '{}' was thrown.", fullName);
}

} // namespace

// FullName is a static constant, so it can be read before the base is constructed; the virtual
// TypeFullName could not be relied on at that point.
CountryDirectoryUnavailableException::CountryDirectoryUnavailableException()
    : vt::Exception(DefaultSentence(FullName)) {}

LocodeDirectoryUnavailableException::LocodeDirectoryUnavailableException()
    : vt::Exception(DefaultSentence(FullName)) {}

PostalCodeDirectoryUnavailableException::PostalCodeDirectoryUnavailableException()
    : vt::Exception(DefaultSentence(FullName)) {}

TerminalCatalogueUnavailableException::TerminalCatalogueUnavailableException()
    : vt::Exception(DefaultSentence(FullName)) {}

} // namespace Vantrel::Ziverur::Application
