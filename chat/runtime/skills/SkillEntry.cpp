/*
 * Labels a skill by origin: "Built-in" if it is built in or has no folder, else the name of the
 * folder above its own, so "/data/skills/demo/" gives "skills".
 */
#include "Chat/Runtime/Agents/SkillEntry.h"

#include "vt/io.h"

namespace Vantrel::Chat {

std::string SkillEntry::SourceLabel() const {
    if (Source == SkillSource::BuiltIn || !FolderPath) return "Built-in";
    std::string folder = *FolderPath;
    while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\'))
        folder.pop_back();
    return vt::Path::GetFileName(vt::Path::GetDirectoryName(folder));
}

} // namespace Vantrel::Chat
