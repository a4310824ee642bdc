/*
 * Lets the user choose a file through the dialog service, reads it and hands it to a ChatPanel as
 * a pending attachment. Pick passes the chosen path to Read, which fills either Text or Bytes with
 * Mime, and DeliverTo branches on whether Text is set. A missing service, no chosen path or a
 * failed read gives nullopt.
 */
#include "Chat/Workspace/Presentation/AttachmentPicker.h"

#include "Chat/Workspace/Presentation/ChatPanel.h"

#include "Toolkit/Core/IFileDialogService.h"

#include "vt/io.h"
#include "vt/text.h"

namespace Vantrel::Chat::Presentation {

namespace {

bool EndsWith(std::string_view path, std::string_view ending) {
    // The length test comes first because a path shorter than the ending would make the
    // subtraction wrap and substr throw.
    return path.size() >= ending.size() &&
           vt::text::EqualsIgnoreCase(path.substr(path.size() - ending.size()), ending);
}

} // namespace

std::optional<AttachmentPicker::Picked> AttachmentPicker::Pick(IFileDialogService* fileDialogs) {
    if (!fileDialogs) return std::nullopt;
    auto path = fileDialogs->OpenFile(std::string(DialogTitle), std::nullopt, std::nullopt);
    if (!path) return std::nullopt;
    return Read(*path);
}

std::optional<AttachmentPicker::Picked> AttachmentPicker::Read(const std::string& path) {
    try {
        Picked picked;
        picked.Name = vt::Path::GetFileName(path);
        for (auto ending : TextExtensions)
            if (EndsWith(path, ending)) {
                picked.Text = vt::File::ReadAllText(path);
                return picked;
            }
        picked.Bytes = vt::ReadOnlyList<uint8_t>(vt::File::ReadAllBytes(path));
        // The name alone decides the label, ignoring case: PHOTO.JPG becomes image/jpeg.
        picked.Mime = EndsWith(path, ".jpg") || EndsWith(path, ".jpeg") ? "image/jpeg" : "image/png";
        return picked;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

void AttachmentPicker::DeliverTo(ChatPanel& pane, const Picked& picked) {
    if (picked.Text)
        pane.AddPendingDocument(picked.Name, *picked.Text);
    else
        pane.AddPendingImage(ChatImage{.Data = picked.Bytes, .MimeType = picked.Mime.value_or("image/png")},
                             picked.Name);
}

} // namespace Vantrel::Chat::Presentation
