#pragma once

// Entries added to this process's environment as they stand, written in ways setenv() never writes
// them (no "=", an empty name, a name twice), for the tests of what a child inherits. The environment
// is put back as it was at the end; nothing may call setenv() or unsetenv() meanwhile.

#include <string>
#include <vector>

extern char** environ;

namespace vt::testing {

class EnvironmentEntries {
public:
    explicit EnvironmentEntries(std::vector<std::string> entries)
        : m_entries(std::move(entries)), m_saved(environ) {
        for (char** entry = environ; entry && *entry; ++entry)
            m_table.push_back(*entry);
        for (auto& entry : m_entries)
            m_table.push_back(entry.data());
        m_table.push_back(nullptr);
        environ = m_table.data();
    }
    ~EnvironmentEntries() { environ = m_saved; }
    EnvironmentEntries(const EnvironmentEntries&) = delete;
    EnvironmentEntries& operator=(const EnvironmentEntries&) = delete;

private:
    std::vector<std::string> m_entries;
    char** m_saved;
    std::vector<char*> m_table;
};

} // namespace vt::testing
