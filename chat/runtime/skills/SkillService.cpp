/*
 * Carries out the library's operations over one root: SkillCatalog and SkillFiles do the disk
 * work, and the guards around them are here. Save and Remove first turn away built-ins and entries
 * without a folder by returning false, then run RequireInLibrary before SkillFiles touches the
 * folder. The service keeps nothing but the root, so an entry from an earlier Library call is
 * checked against the disk as it stands at the time of the call.
 */
#include "Chat/Runtime/Agents/SkillService.h"

#include "Chat/Runtime/Agents/AgentSkillFrontmatter.h"
#include "Chat/Runtime/Agents/BuiltInSkills.h"
#include "Chat/Runtime/Agents/SkillCatalog.h"
#include "Chat/Runtime/Agents/SkillFiles.h"

#include "vt/exception.h"
#include "vt/io.h"

#include <filesystem>
#include <system_error>

namespace Vantrel::Chat {

namespace {

namespace fs = std::filesystem;

// The folder of a skill that is written or moved must lie below the skills root where it really leads:
// links in the existing part of both paths are resolved before the comparison, so a link in the
// library cannot send a save or a removal elsewhere.
void RequireInLibrary(const std::string& root, const std::string& folder) {
    std::error_code error;
    fs::path realRoot = fs::weakly_canonical(fs::path(root), error);
    if (error) realRoot = fs::absolute(fs::path(root)).lexically_normal();
    fs::path realFolder = fs::weakly_canonical(fs::absolute(fs::path(folder)), error);
    // A folder that cannot be resolved also falls through to the throw.
    if (!error) {
        const fs::path relative = realFolder.lexically_relative(realRoot);
        // With the root /lib, /lib/a gives "a" and passes, /other gives "../other" and is refused,
        // and /lib itself gives "." and is refused, so the whole library can be neither written as
        // a skill nor moved aside.
        if (!relative.empty() && *relative.begin() != ".." && relative != ".") return;
    }
    throw vt::UnauthorizedAccessException("The skill folder '" + folder + "' is not inside the skills library " +
                                          root + ".");
}

} // namespace

SkillScanResult SkillService::Library() const {
    std::vector<SkillEntry> builtIns;
    for (const auto& skill : BuiltInSkills::All())
        builtIns.push_back(SkillCatalog::FromBuiltIn(skill, {"layout-traps", "fluent-conventions"}));
    return SkillCatalog::Scan({m_root}, builtIns);
}

SkillDraft SkillService::Open(const SkillEntry& entry) const {
    if (entry.Source != SkillSource::BuiltIn && entry.FolderPath) return SkillFiles::Load(*entry.FolderPath);
    std::string body;
    // The entry carries no instructions, so they are looked up by exact name; without a match the
    // draft opens with an empty body.
    for (const auto& skill : BuiltInSkills::All())
        if (skill.Frontmatter.Name == entry.Name) {
            body = skill.Instructions;
            break;
        }
    return {entry.Name, entry.Description, std::nullopt, std::nullopt, std::move(body)};
}

bool SkillService::Save(const SkillEntry& entry, const SkillDraft& draft) const {
    if (entry.Source == SkillSource::BuiltIn || !entry.FolderPath) return false;
    RequireInLibrary(m_root, *entry.FolderPath);
    SkillFiles::Save(*entry.FolderPath, draft);
    return true;
}

bool SkillService::Remove(const SkillEntry& entry) const {
    if (entry.Source == SkillSource::BuiltIn || !entry.FolderPath) return false;
    RequireInLibrary(m_root, *entry.FolderPath);
    SkillFiles::Retire(*entry.FolderPath);
    return true;
}

std::string SkillService::RemovalMessage(const SkillEntry& entry) {
    std::string message = "The folder moves aside to .trash and can be restored.";
    if (entry.HasScripts())
        message += " It carries " + std::to_string(entry.Scripts.size()) +
                   (entry.Scripts.size() == 1 ? " script, which never ran." : " scripts, which never ran.");
    return message + " Agents that enable it stop seeing it on their next run.";
}

SkillCreation SkillService::Create(const std::string& name, const std::string& description) const {
    // The name becomes a folder name under the root, so it is checked before it is joined to a
    // path.
    if (auto refusal = AgentSkillFrontmatter::ValidateName(name))
        return {std::nullopt,
                refusal->empty() ? std::string("That name is not a valid skill name.") : *refusal};
    std::string folder = vt::Path::Combine(m_root, name);
    // A plain file of that name blocks the skill too. Scaffold throws when the folder exists, so
    // this test turns the usual case into an Error; a folder that appears between the two still
    // ends in the exception.
    if (vt::Directory::Exists(folder) || vt::File::Exists(folder))
        return {std::nullopt, "A skill named '" + name + "' already exists in " + m_root + "."};
    return {SkillFiles::Scaffold(m_root, name, description), std::nullopt};
}

} // namespace Vantrel::Chat
