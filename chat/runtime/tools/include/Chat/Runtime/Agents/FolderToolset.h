#pragma once

// The folders linked to a project, as three tools: list, read and write. Every path the model names
// goes through Resolve, which keeps it inside the linked folders, including through links: a path is
// judged by the real location of the part of it that exists, and the last step of it is never
// followed when the file is opened, so a link planted inside a linked folder cannot lead out of it.

#include "Chat/Runtime/Agents/AgentTool.h"

#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace Vantrel::Chat {

struct LinkedFolder {
    std::string Path;
    bool Write = false;
};

class FolderToolset {
public:
    explicit FolderToolset(const std::vector<LinkedFolder>& folders);

    const std::vector<LinkedFolder>& Roots() const { return *m_roots; }
    // list_files, read_file, write_file; built on the first read and kept.
    const std::vector<AgentTool>& Tools() const;

    // The full path that a path the model named stands for. Throws InvalidOperationException with
    // the sentence the model reads when no linked folder fits or the path leads outside them.
    std::string Resolve(const std::string& path, bool write) const;
    // The full path equals a root or lies below one (ordinal, case-sensitive).
    static bool Inside(const std::string& full, const std::vector<std::string>& roots);

    std::string ListFiles(const std::optional<std::string>& path) const;
    std::string ReadFile(const std::string& path) const;
    std::string WriteFile(const std::string& path, const std::string& content) const;

private:
    // Shared with the tools, which may outlive the toolset.
    std::shared_ptr<const std::vector<LinkedFolder>> m_roots;
    mutable std::once_flag m_built;
    mutable std::vector<AgentTool> m_tools;
};

} // namespace Vantrel::Chat
