/*
 * Offers a project's documents to an agent as two read-only tools, one that lists them and one
 * that reads them by name. The documents are held in memory as a shared constant list that is set
 * at construction. The tools and the public methods go through the same free functions, so both
 * give the same text. An unknown name or a binary document is answered with a message, not an
 * exception.
 */
#include "Chat/Runtime/Agents/DocumentToolset.h"

#include "Chat/Runtime/Agents/ToolArguments.h"

#include "vt/encoding.h"

#include <algorithm>

namespace Vantrel::Chat {

namespace {

using Documents = std::vector<ProjectDocument>;

bool SameIgnoringCase(const std::string& a, const std::string& b) {
    // The sizes are compared first because std::equal reads as many bytes from b as a has.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               // Only ASCII letters fold: 'a' (97) becomes 65, the code of 'A', while the bytes of
               // a letter such as "é" have to match exactly.
               auto upper = [](unsigned char c) { return c >= 'a' && c <= 'z' ? c - 32 : c; };
               return upper(x) == upper(y);
           });
}

std::string ListDocuments(const Documents& documents) {
    if (documents.empty()) return "The project has no documents.";
    std::string text;
    for (const auto& document : documents) {
        if (!text.empty()) text += "\n";
        text += document.Name + "  (" + std::to_string(document.Bytes.size()) + " bytes)";
    }
    return text;
}

std::string ReadDocument(const Documents& documents, const std::string& name) {
    // When two names differ only in case, the first in the list wins.
    auto found = std::find_if(documents.begin(), documents.end(),
                              [&](const ProjectDocument& d) { return SameIgnoringCase(d.Name, name); });
    if (found == documents.end())
        return "ERROR: no document named '" + name + "'. Call list_documents to see what exists.";
    std::string text(found->Bytes.begin(), found->Bytes.end());
    // Text is what decodes and encodes back to the very same bytes; anything else is binary.
    if (vt::encoding::IsValidUtf8(text)) return text;
    return "'" + name + "' is a binary document (" + std::to_string(found->Bytes.size()) +
           " bytes) — it cannot be read as text.";
}

} // namespace

DocumentToolset::DocumentToolset(std::vector<ProjectDocument> documents)
    : m_documents(std::make_shared<const Documents>(std::move(documents))) {}

const std::vector<AgentTool>& DocumentToolset::Tools() const {
    // Built at the first call and only once, even with several threads; the reference returned
    // stays good as long as the toolset lives.
    std::call_once(m_built, [this] {
        // The functions hold the list through their own shared pointer, so a copied tool still
        // works after the toolset is gone.
        auto documents = m_documents;
        auto list = std::make_shared<ToolFunction>(
            "list_documents", "Lists the documents attached to this project.", std::vector<ToolParameter>{},
            [documents](const vt::json::Value&, vt::CancellationToken) -> vt::Task<ToolOutput> {
                co_return ToolOutput::FromText(Chat::ListDocuments(*documents));
            });
        auto read = std::make_shared<ToolFunction>(
            "read_document", "Reads an attached project document by name.",
            std::vector<ToolParameter>{{.Name = "name", .Description = "the document's name"}},
            [documents](const vt::json::Value& arguments, vt::CancellationToken) -> vt::Task<ToolOutput> {
                co_return ToolOutput::FromText(
                    Chat::ReadDocument(*documents, ToolArguments::TextOrEmpty(arguments, "name")));
            });
        m_tools = {AgentTool::FromFunction(list), AgentTool::FromFunction(read)};
        for (auto& tool : m_tools)
            tool.Risk = "read-only";
    });
    return m_tools;
}

std::string DocumentToolset::ListDocuments() const {
    // The Chat:: prefix picks the free function; without it the name would find this method.
    return Chat::ListDocuments(*m_documents);
}

std::string DocumentToolset::ReadDocument(const std::string& name) const {
    return Chat::ReadDocument(*m_documents, name);
}

} // namespace Vantrel::Chat
