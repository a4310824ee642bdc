#pragma once

// The system's open, save and folder dialogs, shown by the desktop's dialog program ("zenity")
// started as a child process with its arguments as argv (never through a shell, so no path or title
// is ever interpreted). The chosen path is read from its output. Every failure reads as nothing
// chosen; a missing dialog program is also said once on standard error.

#include "Toolkit/Core/IFileDialogService.h"

#include <optional>
#include <string>
#include <vector>

namespace Vantrel {

class ShellFileDialogService : public IFileDialogService {
public:
    // program: the dialog program, a name looked up on PATH or a path.
    explicit ShellFileDialogService(std::string program = "zenity");

    // filter uses the "Description|*.ext;*.ext2|..." form of the platform's file dialogs.
    std::optional<std::string> OpenFile(const std::string& title, const std::optional<std::string>& filter,
                                        const std::optional<std::string>& initialDirectory) override;
    std::optional<std::string> SaveFile(const std::string& title, const std::string& suggestedFileName,
                                        const std::optional<std::string>& initialDirectory) override;
    std::optional<std::string> PickFolder(const std::string& title,
                                          const std::optional<std::string>& initialDirectory) override;

    // The argument lists the operations pass to the dialog program.
    static std::vector<std::string> OpenFileArguments(const std::string& title,
                                                      const std::optional<std::string>& filter,
                                                      const std::optional<std::string>& initialDirectory);
    static std::vector<std::string> SaveFileArguments(const std::string& title,
                                                      const std::string& suggestedFileName,
                                                      const std::optional<std::string>& initialDirectory);
    static std::vector<std::string> PickFolderArguments(const std::string& title,
                                                        const std::optional<std::string>& initialDirectory);

private:
    std::optional<std::string> Show(const std::vector<std::string>& arguments);

    std::string m_program;
};

} // namespace Vantrel
