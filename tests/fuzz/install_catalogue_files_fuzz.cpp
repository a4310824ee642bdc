// Loads the install's catalogue and geometry files (tab-separated, a line of column names, then one row
// a line) into a store, as an install does at its start. Whatever a file holds, the load either takes
// it or refuses it with a sentence naming the file; nothing crashes, and a refused load leaves the store
// as it was.
//
// Input: byte 0 picks the file (countries, places, terminals, cities or features), the rest is its
// text; the other files are written as their column lines only.

#include "FuzzSupport.h"

#include "Install/InstallStore.h"
#include "Install/MapGeometry.h"
#include "Install/ReferenceCatalogue.h"
#include "Install/StoreUpgrades.h"

#include <array>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

namespace {

struct File {
    const char* Name;
    const char* Columns;
    bool Geometry;
};

constexpr std::array<File, 5> Files{{
    {"countries.tsv", "code\tname\n", false},
    {"places.tsv", "locode\tname\tcountry\tsubdivision\tlatitude\tlongitude\tfunctions\tdemo\n", false},
    {"terminals.tsv", "id\tlocode\tcode\tname\toperator\taddress\tlatitude\tlongitude\tdemo\n", false},
    {"cities.tsv", "geoid\tname\tstate\tcounty\tcountyGeoid\tlatitude\tlongitude\tcdp\tlocode\tdemo\n", false},
    {"features.tsv",
     "layer\tclass\tid\tname\tmin_zoom\tmax_zoom\twest\tsouth\teast\tnorth\tgeometry\tproperties\tdemo\n", true},
}};

// One store, with the catalogue and geometry tables made, for the whole run, removed at exit.
struct Install {
    Install() {
        Store = std::make_unique<Vantrel::Install::InstallStore>(Here.Path() / "install.sqlite");
        Store->RunUpgrades(Vantrel::Install::StoreUpgrades::Only({Vantrel::Install::StoreUpgrades::CatalogueTables, Vantrel::Install::StoreUpgrades::GeometryTables}));
        std::filesystem::create_directories(Files());
    }
    ~Install() { Store.reset(); }
    std::filesystem::path Files() const { return Here.Path() / "files"; }
    fuzz::Folder Here;
    std::unique_ptr<Vantrel::Install::InstallStore> Store;
};

void Write(const std::filesystem::path& path, std::string_view text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Install install;
    if (size < 1) return 0;
    const auto& picked = Files[data[0] % Files.size()];
    for (const auto& file : Files)
        Write(install.Files() / file.Name, &file == &picked
                                               ? std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1)
                                               : std::string_view(file.Columns));
    const auto generation = install.Store->Generation();
    try {
        if (picked.Geometry)
            Vantrel::Install::MapGeometry::Refresh(*install.Store, install.Files());
        else
            Vantrel::Install::ReferenceCatalogue::Refresh(*install.Store, install.Files());
    } catch (const std::runtime_error& refused) {
        const std::string_view sentence = refused.what();
        fuzz::Check(sentence.find(picked.Name) != std::string_view::npos, "a refusal that names no file");
        fuzz::Check(install.Store->Generation() == generation, "a refused load that changed the store");
    }
    return 0;
}
