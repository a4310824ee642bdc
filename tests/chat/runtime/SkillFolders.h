#pragma once

// Writing skill folders for the tests: any file with its folders made, and a "SKILL.md" of a name.

#include <filesystem>
#include <fstream>
#include <string>

namespace Vantrel::Chat::Testing {

inline void WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// A valid skill file in the folder, with the body after its front matter.
inline void WriteSkill(const std::filesystem::path& folder, const std::string& name,
                       const std::string& description, const std::string& body) {
    WriteFile(folder / "SKILL.md",
              "---\nname: " + name + "\ndescription: " + description + "\n---\n\n" + body);
}

} // namespace Vantrel::Chat::Testing
