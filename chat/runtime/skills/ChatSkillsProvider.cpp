#include "Chat/Agent/ChatSkillsProvider.h"

#include "vt/exception.h"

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
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string Trimmed(std::string text) {
    size_t start = text.find_first_not_of(" \t\r");
    if (start == std::string::npos) return std::string();
    size_t end = text.find_last_not_of(" \t\r");
    text = text.substr(start, end - start + 1);
    if (text.size() >= 2 && (text.front() == '"' || text.front() == '\'') && text.back() == text.front())
        text = text.substr(1, text.size() - 2);
    return text;
}

std::optional<std::string> ReadWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    std::string content = text.str();
    if (content.rfind("\xEF\xBB\xBF", 0) == 0) content.erase(0, 3);
    return content;
}

struct SkillFile {
    std::string Name;
    std::string Description;
    std::string Body;
};

// "---" line, key: value lines, "---" line, then the body.
std::optional<SkillFile> ParseSkillFile(const std::string& content) {
    if (content.rfind("---\n", 0) != 0 && content.rfind("---\r\n", 0) != 0) return std::nullopt;
    size_t close = content.find("\n---", 3);
    if (close == std::string::npos) return std::nullopt;
    SkillFile file;
    std::istringstream lines(content.substr(content.find('\n') + 1, close - content.find('\n')));
    std::string line;
    while (std::getline(lines, line)) {
        size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        std::string key = Trimmed(line.substr(0, colon));
        if (key == "name") file.Name = Trimmed(line.substr(colon + 1));
        if (key == "description") file.Description = Trimmed(line.substr(colon + 1));
    }
    size_t bodyStart = content.find('\n', close + 1);
    file.Body = bodyStart == std::string::npos ? std::string() : content.substr(bodyStart + 1);
    file.Body.erase(0, file.Body.find_first_not_of("\r\n") == std::string::npos
                           ? file.Body.size()
                           : file.Body.find_first_not_of("\r\n"));
    if (file.Name.empty() || file.Description.empty()) return std::nullopt;
    return file;
}

bool Inside(const fs::path& folder, const fs::path& candidate) {
    auto f = folder.begin();
    auto c = candidate.begin();
    for (; f != folder.end(); ++f, ++c) {
        if (f->empty()) continue;
        if (c == candidate.end() || *f != *c) return false;
    }
    return true;
}

std::string ArgumentText(const vt::json::Value& arguments, std::string_view name) {
    const vt::json::Value* value = arguments.TryGetProperty(name);
    return value && value->ValueKind() == vt::json::JsonValueKind::String ? value->GetString()
                                                                          : std::string();
}

} // namespace

ChatSkillsProvider::ChatSkillsProvider(const SkillMount& mount) {
    std::vector<fs::path> roots = mount.ProjectRoots;
    if (mount.GlobalRoot && !Trimmed(mount.GlobalRoot->string()).empty()) roots.push_back(*mount.GlobalRoot);
    std::set<std::string> seen;
    for (const auto& root : roots) {
        std::error_code error;
        std::vector<fs::path> folders;
        for (fs::directory_iterator it(root, error), end; !error && it != end; it.increment(error))
            if (it->is_directory(error)) folders.push_back(it->path());
        std::sort(folders.begin(), folders.end());
        for (const auto& folder : folders) {
            auto content = ReadWhole(folder / "SKILL.md");
            if (!content) continue;
            auto file = ParseSkillFile(*content);
            // A skill is named as its folder is.
            if (!file || file->Name != folder.filename().string()) continue;
            if (std::find(mount.EnabledFileSkills.begin(), mount.EnabledFileSkills.end(), file->Name) ==
                mount.EnabledFileSkills.end())
                continue;
            if (!seen.insert(Lower(file->Name)).second) continue;
            m_skills.push_back({file->Name, file->Description, folder});
        }
    }
}

std::string ChatSkillsProvider::Instructions() const {
    if (m_skills.empty()) return std::string();
    std::string list;
    for (const auto& skill : m_skills)
        list += "- " + skill.Name + ": " + skill.Description + "\n";
    return "You have skills: packaged instructions for specific jobs.\n\n<available_skills>\n" + list +
           "</available_skills>\n\nWhen a task matches a skill's description:\n- Call `load_skill` to read "
           "its "
           "instructions, then follow them.\n- Call `read_skill_resource` for any resource the instructions "
           "name, using the name\n  exactly as listed.\nLoad only what the task needs, when it needs it. "
           "Skills "
           "you have not loaded are only\nnames and descriptions — do not guess at their contents.";
}

const SkillEntry* ChatSkillsProvider::Find(const std::string& name) const {
    for (const auto& skill : m_skills)
        if (Lower(skill.Name) == Lower(name)) return &skill;
    return nullptr;
}

std::string ChatSkillsProvider::LoadSkill(const std::string& name) const {
    const SkillEntry* skill = Find(name);
    if (!skill) return "There is no skill named '" + name + "'.";
    auto content = ReadWhole(skill->Folder / "SKILL.md");
    auto file = content ? ParseSkillFile(*content) : std::nullopt;
    if (!file) return "The skill '" + name + "' could not be read.";
    return file->Body;
}

std::string ChatSkillsProvider::ReadResource(const std::string& skillName,
                                             const std::string& resource) const {
    const SkillEntry* skill = Find(skillName);
    if (!skill) return "There is no skill named '" + skillName + "'.";
    fs::path relative(resource);
    if (resource.empty() || relative.is_absolute())
        throw vt::UnauthorizedAccessException("The resource '" + resource +
                                              "' is not inside the skill's folder.");
    // The real paths: links in the folder and in the existing part of the name are resolved before the
    // inside-the-folder check, so a link cannot lead out of it.
    std::error_code error;
    fs::path folder = fs::canonical(skill->Folder, error);
    if (error) throw vt::DirectoryNotFoundException("The skill's folder is gone.");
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
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(descriptor);
        throw vt::FileNotFoundException("The skill '" + skill->Name + "' has no resource '" + resource +
                                        "'.");
    }
    std::string content;
    char buffer[8192];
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
