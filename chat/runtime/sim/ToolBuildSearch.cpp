#include "Chat/Runtime/Agents/ToolBuildSearch.h"

#include <filesystem>
#include <system_error>

namespace Vantrel::Chat {

namespace fs = std::filesystem;

std::optional<ToolBuild> FindToolBuild(const std::string& baseFolder, std::string_view toolFolder,
                                       std::string_view fileName) {
    fs::path folder = fs::absolute(fs::path(baseFolder)).lexically_normal();
    for (int i = 0; i < 8; ++i) {
        for (const char* build : {"Release", "Debug"}) {
            fs::path program = folder / toolFolder / "bin" / build / ToolOutputFolder / fileName;
            std::error_code error;
            if (fs::is_regular_file(program, error)) {
                std::string root = folder.string();
                while (root.size() > 1 && root.back() == '/')
                    root.pop_back();
                return ToolBuild{program.string(), root};
            }
        }
        if (!folder.has_relative_path()) break;
        folder = folder.parent_path();
    }
    return std::nullopt;
}

} // namespace Vantrel::Chat
