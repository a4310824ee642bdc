/*
 * Checks a source of JSON contract files for one module, limited to the names in a manifest.
 * Construction validates the arguments without touching the disk, so those tests use folders that
 * need not exist; the reading tests write files under contracts/ziverur in a temporary folder. A
 * name has to pass the manifest before its file is looked for, which is why an unlisted name and a
 * listed but absent file fail with different exceptions.
 */
#include "Markup/CarriedContracts.h"

#include "TempDirectory.h"

#include "vt/exception.h"
#include "vt/io.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace Vantrel::Markup {
namespace {

// Turns the outcome of construction into a string, so one table can cover refusals and successes.
// Only argument exceptions are caught; another kind escapes and fails the test. The param output
// is written on refusal only.
std::string ArgumentFailure(std::string_view module, std::optional<std::vector<std::string>> manifest,
                            std::string* param = nullptr) {
    try {
        CarriedContracts contracts(module, std::move(manifest), "/nowhere");
    } catch (const vt::ArgumentException& e) {
        if (param) *param = e.ParamName();
        return e.Message();
    }
    return "(built)";
}

TEST(CarriedContracts, ModuleAndManifestAreCheckedInOrder) {
    struct Case {
        std::string module;
        std::optional<std::vector<std::string>> manifest;
        std::string message;
        std::string param;
    };
    // An empty message means the text is not compared, only the parameter name. In the row with
    // "a.json", "" and "a.json" the bad name is reported and not the repeat after it; with two
    // names repeated, the first repeat found is the one named.
    const std::vector<Case> cases = {
        {" ", std::vector<std::string>{"a.json"}, "", "module"},
        {"ziverur", std::nullopt, "", "manifest"},
        {"Ziverur", std::vector<std::string>{"a.json"},
         "The module folder 'Ziverur' must be lowercase letters, digits and hyphens.", "module"},
        {"zi verur", std::vector<std::string>{"a.json"},
         "The module folder 'zi verur' must be lowercase letters, digits and hyphens.", "module"},
        {"ziverur", std::vector<std::string>{}, "A manifest with no carried files guards nothing.", "manifest"},
        {"ziverur", std::vector<std::string>{"views/orders.view.json"},
         "The manifest entry 'views/orders.view.json' is not a .json file name.", "manifest"},
        {"ziverur", std::vector<std::string>{"orders.view.JSON"},
         "The manifest entry 'orders.view.JSON' is not a .json file name.", "manifest"},
        {"ziverur", std::vector<std::string>{"a.json", "", "a.json"},
         "The manifest entry '' is not a .json file name.", "manifest"},
        {"ziverur", std::vector<std::string>{"a.json", "b.json", "a.json", "b.json"},
         "The manifest names a.json twice.", "manifest"},
    };
    for (const auto& c : cases) {
        // Fresh for each case, so a construction that wrongly succeeds leaves it empty and fails
        // the comparison below.
        std::string param;
        const std::string message = ArgumentFailure(c.module, c.manifest, &param);
        EXPECT_EQ(param, c.param) << c.module;
        if (!c.message.empty()) {
            // The exception appends the parameter name to its text, so the table holds only the
            // part before it.
            EXPECT_EQ(message, c.message + " (Parameter '" + c.param + "')");
        }
    }
    // Names that differ only in case are two files and no repeat, and a module may contain digits
    // and hyphens.
    EXPECT_EQ(ArgumentFailure("acc-2", std::vector<std::string>{"A.json", "a.json"}), "(built)");
}

TEST(CarriedContracts, NamesOutsideTheManifestAreRefused) {
    // Two spellings are listed and a third is asked for, so a lookup that ignored case would
    // wrongly find a match.
    CarriedContracts contracts("ziverur", std::vector<std::string>{"Orders.view.json", "orders.view.json"}, "/base");
    EXPECT_EQ(contracts.Folder(), "/base/contracts/ziverur");
    EXPECT_EQ(contracts.PathOf("Orders.view.json"), "/base/contracts/ziverur/Orders.view.json");
    try {
        contracts.Require("ORDERS.view.json");
        FAIL();
    } catch (const vt::InvalidOperationException& e) {
        // The closing words come from CopiedFrom() because they depend on the build, and a fixed
        // text would fail in some builds.
        EXPECT_EQ(e.Message(), "ORDERS.view.json is not in contracts/ziverur/'s manifest. Carry it from the "
                               "Design package and add it to the manifest, so the mirror walks it; " +
                                   CarriedContracts::CopiedFrom() + ".");
    }
    // An empty name is a bad argument, which is a different exception from a proper name that is
    // not listed.
    EXPECT_THROW(contracts.Require(""), vt::ArgumentException);
}

// No folder is read by default: the folder is given, and a blank one is refused.
TEST(CarriedContracts, TheFolderIsGivenAndABlankOneIsRefused) {
    CarriedContracts contracts("ziverur", std::vector<std::string>{"a.json"}, "/base");
    EXPECT_EQ(contracts.Folder(), vt::Path::Combine("/base", "contracts", "ziverur"));
    for (std::string_view blank : {"", "  "}) {
        try {
            CarriedContracts refused("ziverur", std::vector<std::string>{"a.json"}, blank);
            // Records the failure without leaving the test, so the second blank value is still
            // tried.
            ADD_FAILURE() << "a source was made without its folder";
        } catch (const vt::ArgumentException& e) {
            EXPECT_EQ(e.ParamName(), "baseDirectory");
        }
    }
}

// What a source carries is given when it is made; Carrying makes another and leaves the first as it was.
TEST(CarriedContracts, CarryingMakesAnotherSourceOverTheSameFiles) {
    const CarriedContracts plain("ziverur", std::vector<std::string>{"a.json"}, "/base");
    ListFaults faults;
    // The handler is never called here. The test only asks whether each source holds one.
    faults.Reading = [](const std::exception_ptr&) {
        return ListFault{ListFault::Meaning::Unreachable, "away"};
    };
    const auto carrying = plain.Carrying(faults, nullptr);
    EXPECT_TRUE(carrying->Faults().Reading);
    EXPECT_FALSE(plain.Faults().Reading);
    EXPECT_EQ(carrying->Folder(), plain.Folder());
    EXPECT_EQ(carrying->Manifest(), plain.Manifest());
    EXPECT_NO_THROW(carrying->Require("a.json"));
}

class CarriedContractFiles : public ::testing::Test {
protected:
    void Write(const std::string& name, const std::string& text) {
        std::filesystem::create_directories(m_dir / "contracts" / "ziverur");
        // Binary mode keeps the bytes as given, including a byte order mark. The stream is a
        // temporary that closes at the end of the statement, so the text is on disk before a test
        // reads it.
        std::ofstream(m_dir / "contracts" / "ziverur" / name, std::ios::binary) << text;
    }
    // The manifest lists missing.view.json, which no test writes, so that name gets past the
    // manifest check and fails at the file itself.
    CarriedContracts Contracts() const {
        return CarriedContracts("ziverur", std::vector<std::string>{"orders.view.json", "missing.view.json",
                                                                    "settings.json"},
                                m_dir.Path().string());
    }
    vt::testing::TempDirectory m_dir;
};

TEST_F(CarriedContractFiles, ReadSkipsTheByteOrderMark) {
    // The mark is the three bytes EF BB BF. The brace after them is not a hex digit, so it ends
    // the last escape.
    Write("orders.view.json", "\xEF\xBB\xBF{\"entity\":\"order\"}");
    EXPECT_EQ(Contracts().Read("orders.view.json"), "{\"entity\":\"order\"}");
}

TEST_F(CarriedContractFiles, AMissingFileSaysWhereItShips) {
    try {
        Contracts().Read("missing.view.json");
        FAIL();
    } catch (const vt::FileNotFoundException& e) {
        EXPECT_EQ(e.Message(), "The carried design contract missing.view.json is not beside the binary in "
                               "contracts/ziverur/. It ships in the package's "
                               "contentFiles/any/any/contracts/ziverur; " +
                                   CarriedContracts::CopiedFrom() + ".");
    }
    if (!CarriedContracts::DesignRef()) {
        EXPECT_EQ(CarriedContracts::CopiedFrom(), "this build has no design.ref");
    }
}

TEST_F(CarriedContractFiles, KeyedReadsOnlyAStringInAnObject) {
    Write("settings.json", R"({"a":{"b":"yes","n":3},"s":"text","arr":[1]})");
    // One object serves the whole test while the file is rewritten twice. The later checks pass
    // only because Keyed reads the file anew on each call.
    const auto contracts = Contracts();
    EXPECT_EQ(contracts.Keyed("settings.json", "a", "b"), "yes");
    // A value that is not a string gives nothing and is not converted, so 3 does not become "3". A
    // first key holding text or an array gives nothing either, and keys are matched by case.
    EXPECT_EQ(contracts.Keyed("settings.json", "a", "n"), std::nullopt);
    EXPECT_EQ(contracts.Keyed("settings.json", "s", "b"), std::nullopt);
    EXPECT_EQ(contracts.Keyed("settings.json", "arr", "b"), std::nullopt);
    EXPECT_EQ(contracts.Keyed("settings.json", "A", "b"), std::nullopt);
    EXPECT_THROW(contracts.Keyed("settings.json", std::nullopt, "b"), vt::ArgumentNullException);
    Write("settings.json", "[1]");
    // A root that is not an object is an error, unlike a key that is not found. Text that does not
    // parse fails differently again, with the JSON exception.
    EXPECT_THROW(contracts.Keyed("settings.json", "a", "b"), vt::InvalidOperationException);
    Write("settings.json", "{broken");
    EXPECT_THROW(contracts.Keyed("settings.json", "a", "b"), vt::JsonException);
}

} // namespace
} // namespace Vantrel::Markup
