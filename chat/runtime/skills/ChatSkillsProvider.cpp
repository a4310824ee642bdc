/*
 * Decides at construction which skills a chat may use, then offers them in two ways: as prompt
 * text listing names and descriptions, and as two tools that fetch a skill's instructions or one
 * of its resources on request. Built-in skills that suit the chat's tools and folder skills
 * enabled by the mount end up in m_skills, the only state, which later calls just read. Built-in
 * content is answered from memory, while folder content is read from disk at each call.
 */
#include "Chat/Runtime/Agents/ChatSkillsProvider.h"

#include "Chat/Runtime/Agents/BuiltInSkills.h"
#include "Chat/Runtime/Agents/SkillCatalog.h"
#include "Chat/Runtime/Agents/SkillFrontmatter.h"

#include "vt/exception.h"
#include "vt/text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <set>
#include <sstream>

namespace Vantrel::Chat {

namespace fs = std::filesystem;

namespace {

std::string Lower(std::string text) {
    // The character goes in as unsigned char because std::tolower is undefined for negative
    // values, which bytes above 127 can be in a plain char.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::optional<std::string> ReadWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    std::string content = text.str();
    // A UTF-8 byte order mark is dropped, as SkillFrontmatter::Parse accepts only text that begins
    // with "---".
    if (content.rfind("\xEF\xBB\xBF", 0) == 0) content.erase(0, 3);
    return content;
}

// The instructions of a skill on disk: its "SKILL.md" after the front matter.
std::optional<std::string> BodyOf(const SkillEntry& skill) {
    // FolderPath is dereferenced unchecked, so this is for folder skills, whose path
    // SkillCatalog::Scan sets; LoadSkill deals with built-in ones first.
    auto content = ReadWhole(fs::path(*skill.FolderPath) / "SKILL.md");
    auto frontmatter = content ? SkillFrontmatter::Parse(*content) : std::nullopt;
    if (!frontmatter) return std::nullopt;
    return frontmatter->Body;
}

// Returns nullptr for a folder skill, so callers use the result to choose between memory and disk.
// An exact comparison is enough, since FromBuiltIn copied the name from the same list.
const InlineSkill* BuiltIn(const SkillEntry& skill) {
    if (skill.Source != SkillSource::BuiltIn) return nullptr;
    for (const auto& builtIn : BuiltInSkills::All())
        if (builtIn.Frontmatter.Name == skill.Name) return &builtIn;
    return nullptr;
}

// Compares whole path components, so "/s/demo-2" is not taken to be inside "/s/demo", as a plain
// text prefix would suggest. Equal paths count as inside, which is why ReadResource refuses the
// folder itself separately. Both paths must already be resolved, because ".." is not interpreted
// here.
bool Inside(const fs::path& folder, const fs::path& candidate) {
    auto f = folder.begin();
    auto c = candidate.begin();
    for (; f != folder.end(); ++f, ++c) {
        if (f->empty()) continue;
        if (c == candidate.end() || *f != *c) return false;
    }
    return true;
}

// A missing or non-string argument becomes empty text, so a bad tool call ends in the ordinary
// unknown-skill or refused-resource answer.
std::string ArgumentText(const vt::json::Value& arguments, std::string_view name) {
    const vt::json::Value* value = arguments.TryGetProperty(name);
    return value && value->ValueKind() == vt::json::JsonValueKind::String ? value->GetString()
                                                                          : std::string();
}

} // namespace

ChatSkillsProvider::ChatSkillsProvider(const SkillMount& mount, const std::vector<std::string>& toolNames) {
    std::vector<SkillEntry> builtIns;
    std::set<std::string> builtInNames;
    for (const auto& skill : BuiltInSkills::All()) {
        // A built-in skill left out here does not claim its name either, so a folder skill may use
        // that name.
        if (!BuiltInSkills::AppliesTo(skill, toolNames)) continue;
        std::vector<std::string> resources;
        for (const auto& resource : skill.Resources)
            resources.push_back(resource.Name);
        builtIns.push_back(SkillCatalog::FromBuiltIn(skill, std::move(resources)));
        builtInNames.insert(Lower(skill.Frontmatter.Name));
    }
    // The order of the roots is their precedence: Scan gives a name to the first folder that
    // claims it, so a project's skill wins over a global one of the same name.
    std::vector<std::string> roots;
    for (const auto& root : mount.ProjectRoots)
        roots.push_back(root.string());
    if (mount.GlobalRoot && !vt::text::IsNullOrWhiteSpace(mount.GlobalRoot->string()))
        roots.push_back(mount.GlobalRoot->string());
    for (const auto& skill : SkillCatalog::Scan(roots, builtIns).Skills) {
        // Built-in skills are on without being listed, while a folder skill must be in
        // EnabledFileSkills under its exact name. A folder skill cannot slip through on a
        // built-in's name, because Scan has already shadowed it.
        bool enabled = builtInNames.count(Lower(skill.Name)) > 0 ||
                       std::find(mount.EnabledFileSkills.begin(), mount.EnabledFileSkills.end(),
                                 skill.Name) != mount.EnabledFileSkills.end();
        if (enabled) m_skills.push_back(skill);
    }
}

std::string ChatSkillsProvider::Instructions() const {
    // Without skills the text is empty, so no prompt speaks of skills and tools that have nothing
    // to offer.
    if (m_skills.empty()) return std::string();
    std::string list;
    for (const auto& skill : m_skills) {
        list += "- " + skill.Name + ": " + skill.Description;
        if (!skill.Resources.empty()) {
            list += " (resources:";
            for (const auto& resource : skill.Resources)
                list += " " + resource;
            list += ")";
        }
        list += "\n";
    }
    return "You have skills: packaged instructions for specific jobs.\n\n<available_skills>\n" + list +
           "</available_skills>\n\nWhen a task matches a skill's description:\n- Call `load_skill` to read "
           "its "
           "instructions, then follow them.\n- Call `read_skill_resource` for any resource the instructions "
           "name, using the name\n  exactly as listed.\nLoad only what the task needs, when it needs it. "
           "Skills "
           "you have not loaded are only\nnames and descriptions — do not guess at their contents.";
}

// Ignores case, so a model that writes "Demo" still finds "demo"; at most one entry can match, as
// Scan admits each name once regardless of case. The pointer leads into m_skills and lasts as long
// as this provider.
const SkillEntry* ChatSkillsProvider::Find(const std::string& name) const {
    for (const auto& skill : m_skills)
        if (Lower(skill.Name) == Lower(name)) return &skill;
    return nullptr;
}

// Failures come back as ordinary sentences that the model can read, whereas ReadResource throws. A
// folder skill's file is read anew each time, so edits to its instructions made after construction
// are seen.
std::string ChatSkillsProvider::LoadSkill(const std::string& name) const {
    const SkillEntry* skill = Find(name);
    if (!skill) return "There is no skill named '" + name + "'.";
    if (const InlineSkill* builtIn = BuiltIn(*skill)) return builtIn->Instructions;
    auto body = BodyOf(*skill);
    if (!body) return "The skill '" + name + "' could not be read.";
    return *body;
}

std::string ChatSkillsProvider::ReadResource(const std::string& skillName,
                                             const std::string& resource) const {
    const SkillEntry* skill = Find(skillName);
    if (!skill) return "There is no skill named '" + skillName + "'.";
    if (const InlineSkill* builtIn = BuiltIn(*skill)) {
        if (const InlineSkillResource* found = builtIn->Resource(resource)) return found->Content;
        throw vt::FileNotFoundException("The skill '" + skill->Name + "' has no resource '" + resource +
                                        "'.");
    }
    fs::path relative(resource);
    // An absolute name must be refused before the join below, because the path operator / drops
    // the left side when the right side is absolute. An empty name would mean the folder itself.
    if (resource.empty() || relative.is_absolute())
        throw vt::UnauthorizedAccessException("The resource '" + resource +
                                              "' is not inside the skill's folder.");
    // The real paths: links in the folder and in the existing part of the name are resolved before the
    // inside-the-folder check, so a link cannot lead out of it.
    std::error_code error;
    fs::path folder = fs::canonical(fs::path(*skill->FolderPath), error);
    if (error) throw vt::DirectoryNotFoundException("The skill's folder is gone.");
    // The weak form tolerates a last part that does not exist, so a missing file gets as far as
    // the open and is reported as not found, while "../other/x.md" resolves outside the folder and
    // is refused here.
    fs::path target = fs::weakly_canonical(folder / relative, error);
    if (error || !Inside(folder, target) || target == folder)
        throw vt::UnauthorizedAccessException("The resource '" + resource +
                                              "' is not inside the skill's folder.");
    // Opened without following a final link, so a link put there after the check is refused too.
    int descriptor = ::open(target.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0) {
        if (errno == ELOOP)
            throw vt::UnauthorizedAccessException("The resource '" + resource + "' is a link.");
        throw vt::FileNotFoundException("The skill '" + skill->Name + "' has no resource '" + resource +
                                        "'.");
    }
    struct stat status {};
    // Asks about the open descriptor rather than the path, so the file checked is the file read. A
    // directory can be opened for reading too, and is turned away here.
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(descriptor);
        throw vt::FileNotFoundException("The skill '" + skill->Name + "' has no resource '" + resource +
                                        "'.");
    }
    std::string content;
    char buffer[8192];
    // A read may deliver fewer bytes than the buffer holds, so exactly the number received is
    // appended each time.
    for (ssize_t got; (got = ::read(descriptor, buffer, sizeof buffer)) > 0;)
        content.append(buffer, static_cast<size_t>(got));
    ::close(descriptor);
    return content;
}

std::vector<AgentTool> ChatSkillsProvider::Tools() const {
    // The tools keep a copy of the provider, so they may outlive it.
    auto self = std::make_shared<const ChatSkillsProvider>(*this);
    auto load = std::make_shared<ToolFunction>(
        "load_skill", "Reads a skill's instructions.",
        std::vector<ToolParameter>{{"name", "string", "the skill's name"}},
        [self](const vt::json::Value& arguments, vt::CancellationToken) -> vt::Task<ToolOutput> {
            co_return ToolOutput::FromText(self->LoadSkill(ArgumentText(arguments, "name")));
        });
    auto read = std::make_shared<ToolFunction>(
        "read_skill_resource", "Reads one resource file of a skill, by the name its instructions give.",
        std::vector<ToolParameter>{{"skill", "string", "the skill's name"},
                                   {"resource", "string", "the resource's name, relative to the skill"}},
        [self](const vt::json::Value& arguments, vt::CancellationToken) -> vt::Task<ToolOutput> {
            co_return ToolOutput::FromText(
                self->ReadResource(ArgumentText(arguments, "skill"), ArgumentText(arguments, "resource")));
        });
    AgentTool loadTool = AgentTool::FromFunction(load);
    AgentTool readTool = AgentTool::FromFunction(read);
    loadTool.Risk = readTool.Risk = "read-only";
    return {loadTool, readTool};
}

} // namespace Vantrel::Chat
