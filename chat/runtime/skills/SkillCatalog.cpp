/*
 * Finds skills below a list of root folders and merges them with the built-in ones into one list,
 * in which a name occurs once regardless of case. Each folder with a SKILL.md is parsed, validated
 * and compared with its directory name, and becomes either an entry or an issue that says why it
 * was left out. Precedence is purely a matter of order: built-ins first, then the roots as given,
 * and the first to claim a name keeps it.
 */
#include "Chat/Runtime/Agents/SkillCatalog.h"

#include "Chat/Runtime/Agents/AgentSkillFrontmatter.h"
#include "Chat/Runtime/Agents/SkillFrontmatter.h"

#include "vt/exception.h"
#include "vt/io.h"
#include "vt/text.h"

#include <algorithm>
#include <set>

namespace Vantrel::Chat {

namespace {

// Two levels reach both "root/demo" and "root/group/demo", but nothing deeper.
constexpr int32_t SkillDepth = 2;
constexpr std::string_view SkillFile = "SKILL.md";

void Descend(const std::string& folder, int32_t depth, std::vector<std::string>& found) {
    if (depth == 0) return;
    for (const auto& child : vt::Directory::EnumerateDirectories(folder)) {
        if (vt::File::Exists(vt::Path::Combine(child, SkillFile))) found.push_back(child);
        // The search goes on below a folder that is itself a skill. A parent is recorded before
        // its children, so it also comes first when names are claimed.
        Descend(child, depth - 1, found);
    }
}

// Only the file's extension is lowered, so the entries in the list must be lower case with their
// dot: "NOTES.MD" matches ".md".
bool HasExtension(const std::string& file, const std::vector<std::string_view>& extensions) {
    std::string extension = vt::text::ToLowerInvariant(vt::Path::GetExtension(file));
    return std::find(extensions.begin(), extensions.end(), extension) != extensions.end();
}

// Take returns true the first time a name is offered and false after that, ignoring case, so
// testing and claiming are a single step.
struct TakenNames {
    bool Take(const std::string& name) { return m_names.insert(vt::text::ToLowerInvariant(name)).second; }

private:
    std::set<std::string> m_names;
};

} // namespace

const std::vector<std::string_view>& SkillCatalog::ResourceExtensions() {
    static const std::vector<std::string_view> extensions{".md",  ".json", ".yaml", ".yml",
                                                          ".csv", ".xml",  ".txt"};
    return extensions;
}

const std::vector<std::string_view>& SkillCatalog::ScriptExtensions() {
    static const std::vector<std::string_view> extensions{".py", ".js", ".sh", ".ps1", ".cs", ".csx"};
    return extensions;
}

std::vector<std::string> SkillCatalog::SkillFolders(const std::string& root) {
    std::vector<std::string> found;
    Descend(root, SkillDepth, found);
    return found;
}

// Covers the folder itself and its direct subfolders, and gives names relative to the folder, such
// as "notes.md" or "references/guide.md". Files nested deeper are not listed.
std::vector<std::string> SkillCatalog::Discover(const std::string& folder,
                                                const std::vector<std::string_view>& extensions,
                                                bool leaveOutSkillFile) {
    std::vector<std::string> relative;
    for (const auto& file : vt::Directory::EnumerateFiles(folder)) {
        std::string name = vt::Path::GetFileName(file);
        if (leaveOutSkillFile && vt::text::EqualsIgnoreCase(name, SkillFile)) continue;
        if (HasExtension(name, extensions)) relative.push_back(name);
    }
    for (const auto& sub : vt::Directory::EnumerateDirectories(folder))
        for (const auto& file : vt::Directory::EnumerateFiles(sub)) {
            std::string name = vt::Path::GetFileName(file);
            if (HasExtension(name, extensions)) relative.push_back(vt::Path::GetFileName(sub) + "/" + name);
        }
    for (auto& path : relative)
        std::replace(path.begin(), path.end(), '\\', '/');
    // Sorting makes the list independent of the order in which the file system returns files, so
    // the prompt text built from it stays stable.
    std::sort(relative.begin(), relative.end());
    return relative;
}

// FolderPath stays unset, as the content lives in the program; code that handles entries must
// check Source before using the path.
SkillEntry SkillCatalog::FromBuiltIn(const InlineSkill& skill, std::vector<std::string> resourceNames) {
    SkillEntry entry;
    entry.Name = skill.Frontmatter.Name;
    entry.Description = skill.Frontmatter.Description;
    entry.Source = SkillSource::BuiltIn;
    entry.Resources = vt::ReadOnlyList<std::string>(std::move(resourceNames));
    entry.Scripts = vt::ReadOnlyList<std::string>::Empty();
    entry.ReadOnly = true;
    return entry;
}

// A bad skill never stops the scan: its folder gets an issue and the loop moves on. Blank or
// missing roots are passed over without an issue.
SkillScanResult SkillCatalog::Scan(const std::vector<std::string>& roots,
                                   const std::optional<std::vector<SkillEntry>>& builtIns) {
    std::vector<SkillEntry> skills;
    std::vector<SkillIssue> issues;
    TakenNames taken;
    if (builtIns)
        for (const auto& builtIn : *builtIns)
            if (taken.Take(builtIn.Name)) skills.push_back(builtIn);
    for (const auto& root : roots) {
        if (vt::text::IsNullOrWhiteSpace(root) || !vt::Directory::Exists(root)) continue;
        for (const auto& folder : SkillFolders(root)) {
            auto invalid = [&](std::string message) {
                issues.push_back({folder, SkillIssueKind::Invalid, std::move(message)});
            };
            std::optional<SkillFrontmatter> frontmatter;
            try {
                frontmatter =
                    SkillFrontmatter::Parse(vt::File::ReadAllText(vt::Path::Combine(folder, SkillFile)));
            } catch (const vt::IOException& failure) {
                invalid(failure.what());
                continue;
            }
            if (!frontmatter) {
                invalid("SKILL.md has no YAML frontmatter block.");
                continue;
            }
            // Each later check runs only if the earlier ones passed, so a folder reports its first
            // problem, not all of them.
            auto refusal = AgentSkillFrontmatter::ValidateName(frontmatter->Name);
            if (!refusal) refusal = AgentSkillFrontmatter::ValidateDescription(frontmatter->Description);
            if (!refusal) refusal = AgentSkillFrontmatter::ValidateCompatibility(frontmatter->Compatibility);
            if (refusal) {
                invalid(refusal->empty() ? std::string("invalid frontmatter") : *refusal);
                continue;
            }
            if (!frontmatter->MatchesDirectory(folder)) {
                invalid("name '" + frontmatter->Name +
                        "' does not match its directory — MAF requires they agree.");
                continue;
            }
            // The name is claimed only after every other check, so an invalid folder cannot block
            // a valid one of the same name in a later root.
            if (!taken.Take(frontmatter->Name)) {
                issues.push_back(
                    {folder, SkillIssueKind::Shadowed,
                     "'" + frontmatter->Name + "' is already provided by a higher-precedence source."});
                continue;
            }
            SkillEntry entry;
            entry.Name = frontmatter->Name;
            entry.Description = frontmatter->Description;
            entry.Source = SkillSource::Folder;
            entry.FolderPath = folder;
            // SKILL.md is left out of the resources because load_skill already delivers its text.
            entry.Resources = vt::ReadOnlyList<std::string>(Discover(folder, ResourceExtensions(), true));
            entry.Scripts = vt::ReadOnlyList<std::string>(Discover(folder, ScriptExtensions(), false));
            entry.ReadOnly = false;
            skills.push_back(std::move(entry));
        }
    }
    return {vt::ReadOnlyList<SkillEntry>(std::move(skills)), vt::ReadOnlyList<SkillIssue>(std::move(issues))};
}

} // namespace Vantrel::Chat
