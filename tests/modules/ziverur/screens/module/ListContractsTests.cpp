// The module's list pages and their carried view contracts: a contract that names a column the page's
// records adapter has no column for stops the page where it is made, with a sentence that names the
// contract file and the cell, whichever kind of list it is.

#include "ScreenFixture.h"
#include "TempDirectory.h"

#include "Ziverur/Presentation/BillingPage.h"
#include "Ziverur/Presentation/CitiesPage.h"
#include "Ziverur/Presentation/ContactsPage.h"
#include "Ziverur/Presentation/ContainersPage.h"
#include "Ziverur/Presentation/DriversPage.h"
#include "Ziverur/Presentation/OrganizationsPage.h"
#include "Ziverur/Presentation/PlacesPage.h"
#include "Ziverur/Presentation/QuotesPage.h"
#include "Ziverur/Presentation/ZonesPage.h"

#include "vt/exception.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace ziverur_tests {
namespace {

using namespace Vantrel::Ziverur::Presentation;
using Vantrel::Markup::CarriedContracts;

// One list page under test. File is both the contract's name under contracts/ziverur and the start
// of the expected sentence, and Noun is the word in its middle: the billing row expects
// "billing.view.json names a cell the charge line list does not read: 'wibble'."
struct Kind {
    const char* File;
    const char* Noun;
    std::function<void(const CarriedContracts&)> Make;
};

// Make passes null for everything but the contracts and drops the page at once, so a row exercises
// the constructor alone. A constructor that calls through one of those null arguments breaks its
// row here.
const Kind Kinds[] = {
    {"containers.view.json", "container",
     [](const CarriedContracts& c) { std::make_shared<ContainersPage>(nullptr, nullptr, c); }},
    {"drivers.view.json", "driver", [](const CarriedContracts& c) { std::make_shared<DriversPage>(nullptr, nullptr, c); }},
    {"organizations.view.json", "organization",
     [](const CarriedContracts& c) { std::make_shared<OrganizationsPage>(nullptr, c); }},
    {"contacts.view.json", "contact", [](const CarriedContracts& c) { std::make_shared<ContactsPage>(nullptr, c); }},
    {"ports.view.json", "port", [](const CarriedContracts& c) { std::make_shared<PlacesPage>(nullptr, nullptr, c); }},
    {"cities.view.json", "city",
     [](const CarriedContracts& c) {
         std::make_shared<CitiesPage>(nullptr, nullptr, nullptr, nullptr, nullptr, c);
     }},
    {"zones.view.json", "zone", [](const CarriedContracts& c) { std::make_shared<ZonesPage>(nullptr, nullptr, c); }},
    {"quotes.view.json", "quote",
     [](const CarriedContracts& c) { std::make_shared<QuotesPage>(nullptr, nullptr, nullptr, c); }},
    {"billing.view.json", "charge line",
     [](const CarriedContracts& c) { std::make_shared<BillingPage>(nullptr, nullptr, c); }},
};

// Binary mode keeps the line endings as they are, so the copy written back differs only by the
// inserted column. A file that cannot be opened gives an empty string, which the search for the
// columns then reports.
std::string Read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(ListContracts, AColumnTheAdapterDoesNotReadStopsThePageWhereItIsMade) {
    for (const auto& kind : Kinds) {
        // The carried contract composes.
        EXPECT_NO_THROW(kind.Make(Contracts())) << kind.File;

        // A fresh copy for each kind keeps one kind's spoiled contract out of the next round, and
        // the carried directory itself is never written.
        vt::testing::TempDirectory temp;
        std::filesystem::copy(ZIVERUR_CARRIED_DIR, temp.Path(), std::filesystem::copy_options::recursive);
        const auto path = temp.Path() / "contracts" / "ziverur" / kind.File;
        std::string text = Read(path);
        const std::string columns = "\"columns\": [";
        const auto at = text.find(columns);
        ASSERT_NE(at, std::string::npos) << kind.File;
        // The new column goes in right after the bracket, as the first one. Its trailing comma
        // keeps the JSON valid as long as another column follows it.
        text.insert(at + columns.size(), R"({"key": "wibble", "label": "Wibble"}, )");
        // The unnamed stream is closed at the end of this statement, so the whole text is on disk
        // before the contracts are read from it.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;

        // Composed outside the try block: an exception thrown here fails the test and cannot pass
        // for the page's own refusal.
        const auto contracts = ZiverurContracts::Over(Vantrel::Testing::TestControls(), temp.Path().string());
        try {
            kind.Make(*contracts);
            // Records the failure without leaving the loop, so the remaining kinds are still
            // tried.
            ADD_FAILURE() << "made a page over " << kind.File << " with a column it does not read";
        } catch (const vt::InvalidOperationException& error) {
            EXPECT_EQ(std::string(error.what()), std::string(kind.File) + " names a cell the " + kind.Noun +
                                                     " list does not read: 'wibble'.");
        }
    }
}

} // namespace
} // namespace ziverur_tests
