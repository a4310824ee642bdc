/*
 * Turns tab-separated text into store rows and remembers which edition of the text was last
 * loaded. Read checks the shape of a file and keeps its cells as text with their line numbers;
 * Load later converts them by kind and runs one statement a row. The fingerprint passes through
 * Read by reference, so several files can share one, and Loaded and NoteLoaded compare and keep it
 * as a number in the meta table. NoteLoaded belongs after the last Load, since an edition noted
 * earlier would count as loaded even if a row then failed.
 */
#include "CatalogueFile.h"

#include <array>
#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string_view>

namespace Vantrel::Install {

namespace {

using SqlValue = InstallStore::SqlValue;

// Binary mode keeps the bytes as they are on disk, so the fingerprint sees line endings too and
// Read strips any carriage return itself.
std::string ReadWhole(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw std::runtime_error("The catalogue file " + path.string() + " could not be read.");
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Empty cells are kept, so columns never shift: "a\t\tb" gives three cells and "a\t" gives two. A
// line without a tab gives one cell.
std::vector<std::string> Split(std::string_view line) {
    std::vector<std::string> cells;
    size_t start = 0;
    while (true) {
        const auto tab = line.find('\t', start);
        cells.emplace_back(
            line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
        if (tab == std::string_view::npos) return cells;
        start = tab + 1;
    }
}

std::string Where(const std::string& file, size_t line) {
    return "The catalogue file " + file + " on line " + std::to_string(line);
}

// A coordinate's cell: a finite number of degrees within its range.
SqlValue DegreesOf(const std::string& text, bool latitude, const std::string& file, size_t line) {
    const double limit = latitude ? 90 : 180;
    try {
        size_t used = 0;
        const double value = std::stod(text, &used);
        // std::stod stops at the first character it can't use, so the length test refuses "12abc";
        // it also accepts "inf" and "nan", which isfinite refuses. "-118.2" passes as a longitude
        // but not as a latitude.
        if (used == text.size() && std::isfinite(value) && std::abs(value) <= limit) return value;
    } catch (const std::exception&) {
    }
    // Reached both when std::stod throws, as it does for an empty text, and when the value fails
    // the test above.
    throw std::runtime_error(Where(file, line) + " holds '" + text + "' where a " +
                             (latitude ? "latitude of at most 90 degrees north or south"
                                       : "longitude of at most 180 degrees east or west") +
                             " belongs.");
}

SqlValue ValueOf(const std::string& text, CatalogueFile::CellKind kind, const std::string& file, size_t line) {
    using enum CatalogueFile::CellKind;
    switch (kind) {
    case Text:
        return text;
    case OptionalText:
        if (text.empty()) return std::monostate{};
        return text;
    case Latitude:
    case Longitude:
        if (text.empty()) return std::monostate{};
        return DegreesOf(text, kind == Latitude, file, line);
    case BoxLatitude:
    // No test for an empty text here: it goes on to DegreesOf, which throws, and that is what
    // makes the Box kinds required.
    case BoxLongitude:
        return DegreesOf(text, kind == BoxLatitude, file, line);
    case Whole:
        break;
    }
    try {
        size_t used = 0;
        const long long value = std::stoll(text, &used);
        // "12.5" stops the parse after two characters and is refused rather than cut to 12.
        if (used == text.size()) return static_cast<int64_t>(value);
    } catch (const std::exception&) {
    }
    throw std::runtime_error(Where(file, line) + " holds '" + text + "' where a whole number belongs.");
}

} // namespace

CatalogueFile CatalogueFile::Read(const std::filesystem::path& folder, const std::string& name,
                                  const std::vector<std::string>& columns, uint64_t& fingerprint) {
    const auto path = folder / name;
    const auto text = ReadWhole(path);
    // FNV-1a over the bytes: a changed file loads again.
    for (const unsigned char c : text)
        fingerprint = (fingerprint ^ c) * 1099511628211ull;
    CatalogueFile table;
    table.m_name = name;
    size_t start = 0, lineNumber = 0;
    while (start < text.size()) {
        auto end = text.find('\n', start);
        // The last line may end without a newline.
        if (end == std::string::npos) end = text.size();
        std::string_view line(text.data() + start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        start = end + 1;
        // Counted before blank lines are skipped, so the numbers in messages match those an editor
        // shows.
        ++lineNumber;
        if (line.empty()) continue;
        auto cells = Split(line);
        if (lineNumber == 1) {
            // Names, order and count must all match, because Load picks cells by position.
            if (cells != columns)
                throw std::runtime_error("The catalogue file " + path.string() +
                                         " does not start with its columns.");
            continue;
        }
        if (cells.size() != columns.size())
            throw std::runtime_error("The catalogue file " + path.string() + " has " +
                                     std::to_string(cells.size()) + " cells on line " +
                                     std::to_string(lineNumber) + " where it has " +
                                     std::to_string(columns.size()) + " columns.");
        table.m_rows.push_back(Row{.Line = lineNumber, .Cells = std::move(cells)});
    }
    return table;
}

void CatalogueFile::Load(InstallStore::Session& session, const char* statement,
                         std::initializer_list<CellKind> kinds) const {
    std::vector<SqlValue> values(kinds.size());
    for (const auto& row : m_rows) {
        size_t column = 0;
        for (const auto kind : kinds) {
            // The kinds follow the column order and must not outnumber the columns given to Read,
            // as the index is not checked. The values vector is reused, each slot being
            // overwritten for every row.
            values[column] = ValueOf(row.Cells[column], kind, m_name, row.Line);
            ++column;
        }
        try {
            session.Execute(statement, values);
        } catch (const std::exception& refused) {
            throw std::runtime_error(Where(m_name, row.Line) + " holds a row the store refuses: " +
                                     refused.what());
        }
    }
}

// Resolves the running executable through Linux's /proc, so the working directory has no
// influence. An unreadable link gives an empty path instead of an exception.
std::filesystem::path CatalogueFile::BesideProgram(std::string_view folder) {
    std::error_code error;
    const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return {};
    return program.parent_path() / folder;
}

bool CatalogueFile::Loaded(const InstallStore::Session& session, std::string_view name, int64_t edition) {
    const std::array<SqlValue, 1> key{std::string(name)};
    const auto kept = session.Query("SELECT value FROM meta WHERE name = ?1", key);
    if (kept.empty()) return false;
    const auto& value = kept.front().front();
    // A missing note or a value that isn't an integer counts as not loaded, which leads to another
    // load rather than an error.
    if (const auto* number = std::get_if<int64_t>(&value)) return *number == edition;
    return false;
}

void CatalogueFile::NoteLoaded(InstallStore::Session& session, std::string_view name, int64_t edition) {
    const std::array<SqlValue, 2> values{std::string(name), edition};
    // The upsert keeps one row a name, so a new edition replaces the one before it.
    session.Execute("INSERT INTO meta(name, value) VALUES(?1, ?2) "
                    "ON CONFLICT(name) DO UPDATE SET value = excluded.value",
                    values);
}

} // namespace Vantrel::Install
