#pragma once

// One tab-separated file of a folder the install loads demo tables from (the reference catalogues,
// the map geometry): a first line naming exactly the expected columns, then one row a line.

#include "Install/InstallStore.h"

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel::Install {

class CatalogueFile final {
public:
    // How a file's cells become values: a text, a text that is null when empty, a latitude or longitude
    // in degrees (null when empty; the Box kinds must be given, as a feature's box is), or a whole number.
    enum class CellKind { Text, OptionalText, Latitude, Longitude, BoxLatitude, BoxLongitude, Whole };

    // Reads the folder's file and folds its bytes into the fingerprint (FNV-1a), so that a changed file
    // loads again. A missing file, a first line other than the columns or a row with another number of
    // cells throws std::runtime_error naming the file and line.
    static CatalogueFile Read(const std::filesystem::path& folder, const std::string& name,
                              const std::vector<std::string>& columns, uint64_t& fingerprint);

    // Every row through the statement, its cells bound as the kinds say; a cell that does not read as
    // its kind, or a row the store refuses, throws std::runtime_error naming the file and line.
    void Load(InstallStore::Session& session, const char* statement,
              std::initializer_list<CellKind> kinds) const;

    size_t Size() const { return m_rows.size(); }

    // The folder of that name beside the running program.
    static std::filesystem::path BesideProgram(std::string_view folder);
    // Whether the store last loaded the edition (a fingerprint) under the name, and the note that it has.
    static bool Loaded(const InstallStore::Session& session, std::string_view name, int64_t edition);
    static void NoteLoaded(InstallStore::Session& session, std::string_view name, int64_t edition);

private:
    struct Row {
        size_t Line = 0;
        std::vector<std::string> Cells;
    };
    std::string m_name;
    std::vector<Row> m_rows;
};

} // namespace Vantrel::Install
