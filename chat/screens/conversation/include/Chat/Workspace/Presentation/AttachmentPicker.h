#pragma once

// The attach action of the composer and the home page: asks the user for one file, reads it whole as
// text (by its ending) or as an image, and hands it to a chat pane as a pending attachment. Pick blocks
// the calling thread while the open-file dialog is shown.

#include "vt/collections.h"
#include "vt/record.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Vantrel {
class IFileDialogService;
}

namespace Vantrel::Chat::Presentation {

class ChatPanel;

class AttachmentPicker final {
public:
    AttachmentPicker() = delete;

    struct Picked {
        // The file's name without its folders.
        std::string Name;
        // The whole file, for a text file.
        std::optional<std::string> Text;
        // The whole file, for an image.
        vt::ReadOnlyList<uint8_t> Bytes;
        std::optional<std::string> Mime;
        bool IsText() const { return Text.has_value(); }
    };

    static constexpr std::string_view DialogTitle = "Attach an image or text file";
    static constexpr std::array<std::string_view, 9> TextExtensions = {".txt", ".md",   ".json", ".cs", ".csv",
                                                                       ".xml", ".yaml", ".yml",  ".log"};

    // Nothing without a dialog service, when the user cancels, or when the file cannot be read.
    static std::optional<Picked> Pick(IFileDialogService* fileDialogs);
    // Reads a chosen path as Pick does.
    static std::optional<Picked> Read(const std::string& path);
    static void DeliverTo(ChatPanel& pane, const Picked& picked);
};

VT_RECORD(AttachmentPicker::Picked, "Vantrel.Chat.Presentation.AttachmentPicker+Picked", (Name, Text, Bytes, Mime),
          (IsText))

} // namespace Vantrel::Chat::Presentation
