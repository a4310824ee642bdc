#pragma once

// The system's open, save and folder dialogs, shown by the desktop's dialog program ("zenity")
// started as a child process with its arguments as argv (never through a shell, so no path or title
// is ever interpreted). The chosen path is read from its output. Every failure reads as nothing
// chosen; a missing dialog program is also said once on standard error.

#include "Toolkit/Core/IFileDialogService.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel {

// The window the dialogs open over, as the window host describes it.
struct FileDialogParent {
    // The window's id as the dialog program takes it: the dialog opens as its modal child.
    std::string WindowId;
    // Hands the keyboard to the top-level window of the process with that id; false while it has
    // no such window yet. Asked until it answers true or the dialog has ended.
    std::function<bool(int32_t processId)> FocusWindowOf;
    // Gives the keyboard back to the parent once the dialog has closed.
    std::function<void()> Refocus;
};

class ShellFileDialogService : public IFileDialogService {
public:
    // program: the dialog program, a name looked up on PATH or a path.
    explicit ShellFileDialogService(std::string program = "zenity");

    // The window the next dialogs belong to; an empty one (the default) leaves focus to the system.
    void SetParent(FileDialogParent parent);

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
    FileDialogParent m_parent;
};

} // namespace Vantrel
