#pragma once

// Damage to a store's file as a disk that lost pages would leave it, made while the store may be open,
// and statements run over the file as an older build or a hand would have left it.

#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace vt::testing {

// Moves what the store's log holds into its file, then writes every page past the first two over with
// noise: the records and the store's own tables are unreadable, the file still opens.
inline void OverwritePagesPastTheSecond(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) throw std::runtime_error("the store does not open");
    sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_FULL, nullptr, nullptr);
    sqlite3_close(db);
    const auto size = std::filesystem::file_size(file);
    std::FILE* out = std::fopen(file.c_str(), "r+b");
    if (!out) throw std::runtime_error("the store's file does not open");
    std::fseek(out, 8192, SEEK_SET);
    const std::string noise(size - 8192, '\x5a');
    std::fwrite(noise.data(), 1, noise.size(), out);
    std::fclose(out);
}

// Runs the statements over the store's file (made when there is none); throws with SQLite's sentence.
inline void RunSql(const std::filesystem::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) throw std::runtime_error("the store does not open");
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    const std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    if (rc != SQLITE_OK) throw std::runtime_error(message);
}

} // namespace vt::testing
