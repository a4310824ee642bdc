#pragma once

// The documents attached to a project, held in memory: list them and read one as text.

#include "Chat/Runtime/Agents/AgentTool.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Vantrel::Chat {

struct ProjectDocument {
    std::string Name;
    std::vector<uint8_t> Bytes;
};

class DocumentToolset {
public:
    explicit DocumentToolset(std::vector<ProjectDocument> documents);

    // list_documents, read_document.
    const std::vector<AgentTool>& Tools() const;

    std::string ListDocuments() const;
    std::string ReadDocument(const std::string& name) const;

private:
    std::shared_ptr<const std::vector<ProjectDocument>> m_documents;
    mutable std::once_flag m_built;
    mutable std::vector<AgentTool> m_tools;
};

} // namespace Vantrel::Chat
