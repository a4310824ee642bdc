/*
 * Pins what callers can rely on in the ziverur exceptions: their place in the vt exception
 * hierarchy, checked at compile time, and the type names and messages they report at run time.
 */
#include "Ziverur/Application/ZiverurExceptions.h"

#include <gtest/gtest.h>

#include <type_traits>

namespace {

using namespace Vantrel::Ziverur::Application;

TEST(ZiverurExceptions, NamesBasesAndDefaultSentences) {
    static_assert(std::is_base_of_v<vt::InvalidOperationException, AccountingNotComposedException>);
    // A handler for vt::SystemException does not catch this type or the next one.
    static_assert(!std::is_base_of_v<vt::SystemException, CountryDirectoryUnavailableException>);
    static_assert(!std::is_base_of_v<vt::SystemException, TerminalCatalogueUnavailableException>);

    EXPECT_EQ(AccountingNotComposedException().TypeFullName(),
              "Vantrel.Ziverur.Application.AccountingNotComposedException");
    // Without an argument this type reports the general sentence for an invalid operation, which
    // does not name the type.
    EXPECT_EQ(AccountingNotComposedException().Message(),
              "Operation is not valid due to the current state of the object.");
    EXPECT_EQ(PostalCodeDirectoryUnavailableException().TypeFullName(),
              "Vantrel.Ziverur.Application.PostalCodeDirectoryUnavailableException");
    // Here the default sentence contains the full type name, so renaming the type changes the
    // message.
    EXPECT_EQ(PostalCodeDirectoryUnavailableException().Message(),
              "Exception of type 'Vantrel.Ziverur.Application.PostalCodeDirectoryUnavailableException' was "
              "thrown.");
    EXPECT_EQ(CountryDirectoryUnavailableException("No countries here.").Message(), "No countries here.");
    EXPECT_EQ(TerminalCatalogueUnavailableException("x").TypeName(), "TerminalCatalogueUnavailableException");
}

} // namespace
