#pragma once

// Where the builds of the outside tool programs (the MCP tool server, the simulation harness) are found:
// walking up from this program's folder, so a development checkout that holds this program's build
// output and the tool builds needs no configuration.

#include <optional>
#include <string>
#include <string_view>

namespace Vantrel::Chat {

// A tool program found: its file and the folder above it that holds designer/.
struct ToolBuild {
    std::string Program;
    std::string Root;
};

// The folder the tools' builds write their output to for their target runtime.
inline constexpr std::string_view ToolOutputFolder = "net10.0";

// From the base folder upward, eight folders at most: in each, the Release build of the tool, else its
// Debug build, at <folder>/<toolFolder>/bin/<configuration>/<output folder>/<fileName>.
std::optional<ToolBuild> FindToolBuild(const std::string& baseFolder, std::string_view toolFolder,
                                       std::string_view fileName);

} // namespace Vantrel::Chat
