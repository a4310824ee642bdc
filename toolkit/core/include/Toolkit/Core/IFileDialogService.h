#pragma once

#include <optional>
#include <string>

namespace Vantrel {

// The system's open, save and folder dialogs. Each answers the chosen path, or nothing when the user
// cancelled or the dialog could not be shown; a failure never escapes as an exception.
class IFileDialogService {
public:
    virtual ~IFileDialogService() = default;
    virtual std::optional<std::string> OpenFile(const std::string& title,
                                                const std::optional<std::string>& filter,
                                                const std::optional<std::string>& initialDirectory) = 0;
    virtual std::optional<std::string> SaveFile(const std::string& title,
                                                const std::string& suggestedFileName,
                                                const std::optional<std::string>& initialDirectory) = 0;
    virtual std::optional<std::string> PickFolder(const std::string& title,
                                                  const std::optional<std::string>& initialDirectory) = 0;
};

} // namespace Vantrel
