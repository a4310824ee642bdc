#pragma once

// The skills library over one skills root, as the skills section works with it: the list of skills (the
// built-in ones first), a skill opened into the editor and saved from it, a folder skill removed (moved
// aside, never deleted) and a new one created. Built-in skills read but are never written. Every listing
// reads the disk again.

#include "Chat/Runtime/Agents/SkillEntry.h"

#include <optional>
#include <string>

namespace Vantrel::Chat {

struct SkillCreation {
    std::optional<std::string> Folder;
    std::optional<std::string> Error;

    bool Created() const { return Folder.has_value(); }
};

class SkillService {
public:
    explicit SkillService(std::string root) : m_root(std::move(root)) {}

    const std::string& Root() const { return m_root; }

    SkillScanResult Library() const;
    SkillDraft Open(const SkillEntry& entry) const;
    // False for a built-in, which is not written.
    bool Save(const SkillEntry& entry, const SkillDraft& draft) const;
    // False for a built-in; otherwise the folder moves to ".trash".
    bool Remove(const SkillEntry& entry) const;
    static std::string RemovalMessage(const SkillEntry& entry);
    // Refusals (a bad name, a folder that exists) come back as the error; nothing is written then.
    SkillCreation Create(const std::string& name, const std::string& description) const;

private:
    std::string m_root;
};

} // namespace Vantrel::Chat
