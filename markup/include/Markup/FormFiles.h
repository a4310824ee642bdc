#pragma once

// The files of the user's own documents: forms and the animations and pictures they name. A document
// is read whole only up to the size any document anybody typed could have, and may name other files
// only inside its own folder: every name is resolved against that folder, links resolved, and refused
// when it lies outside.

#include <optional>
#include <string>
#include <vector>

namespace Vantrel::Markup {

class FormFiles final {
public:
    FormFiles() = delete;

    // The file's text (UTF-8, byte-order mark dropped), or none when it cannot be read or is bigger than
    // a form may be. Safe on any thread.
    static std::optional<std::string> Read(const std::string& path);
    // The path with links resolved as far as it exists, made absolute and normal; what does not exist
    // yet is appended as written (normalised), so ".." cannot climb past a resolved link.
    static std::string Canonical(const std::string& path);
    // A rooted text made absolute; otherwise the text joined to the folder and made absolute.
    static std::string FullPath(const std::string& folder, const std::string& text);
    // Whether path lies strictly inside folder: both canonicalised with links resolved, then compared
    // component by component exactly.
    static bool IsInside(const std::string& folder, const std::string& path);
    // The sentence that refuses sources outside the folder, as written; empty for none.
    static std::string OutsideMessage(const std::vector<std::string>& rejected);
};

} // namespace Vantrel::Markup
