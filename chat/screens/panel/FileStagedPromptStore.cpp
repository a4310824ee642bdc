/*
 * Stores the staged prompts as a JSON array of strings in a single file. Load decides through
 * m_saveBlocked whether Save may write, so it should run before the first Save: a file that could
 * be neither read nor moved aside must not be overwritten. A file that reads but has the wrong
 * content is renamed, which frees the path for new saves. The failures Load handles give an empty
 * list, with the reason in m_problem and on standard output.
 */
#include "Chat/Workspace/Presentation/FileStagedPromptStore.h"

#include "vt/datetime.h"
#include "vt/exception.h"
#include "vt/io.h"
#include "vt/json.h"
#include "vt/json_reader.h"
#include "vt/json_writer.h"

#include <iostream>
#include <string>

namespace Vantrel::Chat::Presentation {

std::string FileStagedPromptStore::Serialize(const std::vector<std::string>& prompts) {
    vt::json::Writer writer({.Indented = true, .NewLine = "\n"});
    writer.WriteStartArray();
    for (const auto& prompt : prompts)
        writer.WriteString(prompt);
    writer.WriteEndArray();
    return writer.TakeOutput();
}

// The UTC tick count in the name keeps copies from different times apart. After a successful move
// m_saveBlocked stays false, so the next Save creates a fresh file at m_path.
void FileStagedPromptStore::SetAside(const std::string& why) {
    const std::string aside = m_path + ".damaged-" + std::to_string(vt::DateTime::UtcNow().Ticks());
    try {
        vt::File::Move(m_path, aside, true);
        m_problem = "The staged prompts in '" + m_path + "' could not be read (" + why + "); the file was kept as '" +
                    aside + "'.";
    } catch (const vt::Exception&) {
        // What cannot be moved aside must not be overwritten either: the prompts stay in memory only.
        m_saveBlocked = true;
        m_problem = "The staged prompts in '" + m_path + "' could not be read (" + why +
                    "); the file is left as it is and new staged prompts are not saved.";
    }
    std::cout << "vantrel-chat: " << m_problem << std::endl;
}

std::vector<std::string> FileStagedPromptStore::Load() {
    m_problem.clear();
    // Each Load judges the file anew, so a block from an earlier failed read is lifted once the
    // file can be read.
    m_saveBlocked = false;
    if (!vt::File::Exists(m_path)) return {};
    std::string text;
    try {
        text = vt::File::ReadAllText(m_path);
    } catch (const vt::IOException& e) {
        // A failed read says nothing about the content, which may be intact, so the file is not
        // renamed; only saving is stopped.
        m_saveBlocked = true;
        m_problem = "The staged prompts in '" + m_path + "' could not be read: " + e.Message();
        std::cout << "vantrel-chat: " << m_problem << std::endl;
        return {};
    } catch (const vt::UnauthorizedAccessException& e) {
        m_saveBlocked = true;
        m_problem = "The staged prompts in '" + m_path + "' could not be read: " + e.Message();
        std::cout << "vantrel-chat: " << m_problem << std::endl;
        return {};
    }
    vt::json::Value document;
    try {
        document = vt::json::Parse(text);
    } catch (const vt::JsonException&) {
        SetAside("it is not valid JSON");
        return {};
    }
    if (document.IsNull()) return {};
    if (document.ValueKind() != vt::json::JsonValueKind::Array) {
        SetAside("it does not hold a list");
        return {};
    }
    std::vector<std::string> prompts;
    for (const auto& element : document.EnumerateArray()) {
        // Null entries are skipped, but one entry of another type rejects the whole list: ["a",
        // null] loads a, while ["a", 5] loads nothing and the file is set aside.
        if (element.IsNull()) continue;
        if (element.ValueKind() != vt::json::JsonValueKind::String) {
            SetAside("it holds an entry that is not text");
            return {};
        }
        prompts.push_back(element.GetString());
    }
    return prompts;
}

void FileStagedPromptStore::Save(const std::vector<std::string>& prompts) {
    if (m_saveBlocked) return;
    try {
        const auto folder = vt::Path::GetDirectoryName(m_path);
        // A bare file name has no directory part, and then there is no folder to create.
        if (!folder.empty()) vt::Directory::CreateDirectory(folder);
        vt::File::WriteAllTextReplacing(m_path, Serialize(prompts));
    } catch (const vt::IOException&) {
        // The old file stays as it was; the caller's list is untouched.
    } catch (const vt::UnauthorizedAccessException&) {
    }
}

} // namespace Vantrel::Chat::Presentation
