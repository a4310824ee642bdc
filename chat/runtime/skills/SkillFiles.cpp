/*
 * Loads, saves, creates and retires skills on disk, where a skill is a folder with a SKILL.md
 * inside. Load and Save exchange a SkillDraft with the caller, and Save merges the draft into the
 * file already there so that lines the draft cannot carry survive. Scaffold creates a folder that
 * SkillCatalog can later find, and Retire moves one aside instead of deleting it. Nothing is kept
 * in memory between calls.
 */
#include "Chat/Runtime/Agents/SkillFiles.h"

#include "Chat/Runtime/Agents/AgentSkillFrontmatter.h"
#include "Chat/Runtime/Agents/SkillFrontmatter.h"
#include "Chat/Runtime/Agents/SkillFrontmatterWriter.h"

#include "vt/exception.h"
#include "vt/io.h"

#include <filesystem>
#include <system_error>

namespace Vantrel::Chat {

namespace {

constexpr std::string_view SkillFile = "SKILL.md";

std::string WithoutTrailingSeparators(std::string path) {
    // Stops at one character, so the root "/" is not reduced to an empty path.
    while (path.size() > 1 && (path.back() == '/' || path.back() == '\\'))
        path.pop_back();
    return path;
}

void Write(const std::string& folder, const SkillFrontmatter& frontmatter) {
    vt::File::WriteAllTextReplacing(vt::Path::Combine(folder, SkillFile),
                                    SkillFrontmatterWriter::Render(frontmatter));
}

} // namespace

SkillDraft SkillFiles::Load(const std::string& folder) {
    std::string text = vt::File::ReadAllText(vt::Path::Combine(folder, SkillFile));
    auto frontmatter = SkillFrontmatter::Parse(text);
    // A file without front matter still opens for editing: the folder's name stands in for the
    // skill's name and the whole text becomes the body. Saving that draft then gives the file its
    // front matter.
    if (!frontmatter)
        return {vt::Path::GetFileName(WithoutTrailingSeparators(folder)), "", std::nullopt, std::nullopt,
                std::move(text)};
    return {frontmatter->Name, frontmatter->Description, frontmatter->License, frontmatter->Compatibility,
            frontmatter->Body};
}

void SkillFiles::Save(const std::string& folder, const SkillDraft& draft) {
    std::string path = vt::Path::Combine(folder, SkillFile);
    // Starting from the parsed file keeps its UnknownLines, which a draft has no field for. If
    // there is no file, or no front matter in it, the save starts from an empty value.
    std::optional<SkillFrontmatter> existing;
    if (vt::File::Exists(path)) existing = SkillFrontmatter::Parse(vt::File::ReadAllText(path));
    SkillFrontmatter frontmatter = existing.value_or(SkillFrontmatter{});
    frontmatter.Name = draft.Name;
    frontmatter.Description = draft.Description;
    frontmatter.License = draft.License;
    frontmatter.Compatibility = draft.Compatibility;
    frontmatter.Body = draft.Body;
    Write(folder, frontmatter);
}

std::string SkillFiles::Scaffold(const std::string& root, const std::string& name,
                                 const std::string& description) {
    // Checked before the name becomes part of a path: the rules allow no separators or dots, so
    // the new folder lies directly under the root.
    if (auto refusal = AgentSkillFrontmatter::ValidateName(name))
        throw vt::ArgumentException(*refusal, "name");
    std::string folder = vt::Path::Combine(root, name);
    if (vt::Directory::Exists(folder) || vt::File::Exists(folder))
        throw vt::IOException("'" + name + "' already exists in " + root + ".");
    vt::Directory::CreateDirectory(folder);
    SkillFrontmatter frontmatter;
    frontmatter.Name = name;
    frontmatter.Description = description;
    frontmatter.Body = "# " + name + "\n\nWhen to use this skill, and the steps to follow.\n";
    try {
        Write(folder, frontmatter);
    } catch (...) {
        // A folder without its SKILL.md would only block the name: the half-made skill goes again.
        std::error_code ignored;
        // This removes only an empty folder, and the error_code form does not throw, so the
        // exception rethrown below remains the one that the caller sees.
        std::filesystem::remove(folder, ignored);
        throw;
    }
    return folder;
}

std::string SkillFiles::Retire(const std::string& folder, std::optional<vt::DateTime> utcNow) {
    std::string skill = WithoutTrailingSeparators(folder);
    // The trash folder sits beside the skill, so the move is normally a rename within one file
    // system. "/s/demo" ends up as "/s/.trash/demo-" followed by fourteen digits of UTC time.
    std::string trash = vt::Path::Combine(vt::Path::GetDirectoryName(skill), ".trash");
    vt::Directory::CreateDirectory(trash);
    std::string target =
        vt::Path::Combine(trash, vt::Path::GetFileName(skill) + "-" +
                                     vt::ToString(utcNow.value_or(vt::DateTime::UtcNow()), "yyyyMMddHHmmss"));
    // Never over another retired folder: nothing is deleted by a retirement.
    if (vt::Directory::Exists(target) || vt::File::Exists(target))
        throw vt::IOException("Cannot retire '" + skill + "': '" + target + "' already exists.");
    std::error_code error;
    std::filesystem::rename(skill, target, error);
    // If the rename fails, the skill is still in its old place.
    if (error)
        throw vt::IOException("Cannot move '" + skill + "' to '" + target + "': " + error.message() + ".");
    return target;
}

} // namespace Vantrel::Chat
