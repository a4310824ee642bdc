#pragma once

// The operations of a module's ports table as the tests read it, and arguments made for each from its
// parameters' types, so that a test can call every operation the install serves without a list of its
// own that falls behind the tables.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace vt::testing {

struct TableParameter {
    std::string Name;
    std::string Type;
};

struct TableOperation {
    std::string Port;
    std::string Method;
    std::vector<TableParameter> Parameters;
};

inline std::string Trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t");
    return std::string(text.substr(first, last - first + 1));
}

// The table at the path within the source tree.
inline std::vector<TableOperation> ReadPortsTable(const std::string& relative) {
    std::ifstream file(std::filesystem::path(CARROWEN_TEST_DATA_DIR) / ".." / relative);
    std::vector<TableOperation> operations;
    std::string line, port;
    while (std::getline(file, line)) {
        if (line.starts_with("port ")) {
            std::istringstream words(line.substr(5));
            words >> port;
            continue;
        }
        if (!line.starts_with("    ") || port.empty()) continue;
        const auto open = line.find('('), close = line.rfind(')');
        if (open == std::string::npos || close == std::string::npos) continue;
        std::istringstream words(line.substr(0, open));
        TableOperation operation{.Port = port, .Method = {}, .Parameters = {}};
        words >> operation.Method;
        // Parameters split at the commas outside <...>.
        const auto list = line.substr(open + 1, close - open - 1);
        int depth = 0;
        std::string piece;
        const auto take = [&] {
            const auto colon = piece.find(':');
            if (colon != std::string::npos)
                operation.Parameters.push_back({Trimmed(piece.substr(0, colon)), Trimmed(piece.substr(colon + 1))});
            piece.clear();
        };
        for (const char c : list) {
            if (c == '<') ++depth;
            if (c == '>') --depth;
            if (c == ',' && depth == 0) take();
            else piece += c;
        }
        take();
        operations.push_back(std::move(operation));
    }
    return operations;
}

} // namespace vt::testing
