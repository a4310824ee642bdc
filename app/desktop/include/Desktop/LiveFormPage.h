#pragma once

// One of the user's form documents as a page of the home module. It reads the file and keeps what it
// read, so that a save that changes nothing is not applied again, and it shows a document's errors in
// an error bar above what it showed before.
//
// A document becomes live elements through the markup runtime. It may reference other files only
// inside its own folder: every source it names is resolved against that folder, links resolved, and
// refused when it lies outside.

#include "Toolkit/Core/Grid.h"
#include "Markup/FormDocument.h"

#include <exception>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace Vantrel {
class InfoBar;
}

namespace Vantrel::Markup {
class ControlRegistry;
}

namespace Vantrel::Desktop {

class LiveFormPage final : public Grid {
public:
    static constexpr float ErrorRowHeight = 76;

    // Empty or blank path: ArgumentException "path". The form loads through the given control registry
    // (a plain one of its own without).
    explicit LiveFormPage(std::string path, std::shared_ptr<Markup::ControlRegistry> controls = nullptr);

    const std::string& Path() const { return m_path; }
    // The file's text (UTF-8, a byte-order mark decides the encoding), or none when it cannot be read.
    std::optional<std::string> ReadFile() const;
    // Shows the document in text, or why it cannot be shown above the last version that could.
    void Apply(const std::string& text);
    // Reads the file; applies it when it reads and differs from the text read last.
    bool ReloadIfChanged();
    // Applies text read elsewhere (off the frame thread) when it differs from the text read last.
    bool ApplyIfChanged(std::optional<std::string> text);
    // A form file's text (UTF-8, byte-order mark dropped), or none when it cannot be read or is bigger
    // than a form may be. Safe on any thread.
    static std::optional<std::string> ReadFormFile(const std::string& path);
    // Whether the last applied document referenced the file.
    bool References(const std::string& path) const;
    // Tells every animation of the page that plays the file to read it again; how many do.
    int32_t ReloadAnimations(const std::string& path);
    // Shows the failure of frame work: the exception type's simple name, ": ", its message.
    void ReportDispatchError(std::exception_ptr error);
    void ShowError(const std::string& message);

    const std::optional<std::string>& LastReadText() const { return m_lastReadText; }
    void SetLastReadText(std::optional<std::string> value) { m_lastReadText = std::move(value); }
    const std::optional<std::string>& LastGoodText() const { return m_lastGoodText; }
    const std::optional<std::string>& Error() const { return m_error; }
    const std::shared_ptr<UiElement>& Content() const { return m_content; }
    // A rooted path made absolute; otherwise the text joined to the folder of Path and made absolute.
    std::string FullPath(const std::string& text) const;
    // Whether path lies inside folder: both canonicalised with links resolved, then compared component by
    // component exactly.
    static bool IsInside(const std::string& folder, const std::string& path);
    // Gives each leaf without a height one: a label 1.6 times its font size, any other leaf 28.
    static void GiveUnsizedControlsAHeight(UiElement& element);
    // How many times a document was applied (successfully or not); a save with the same text adds none.
    int32_t ApplyCount() const { return m_applyCount; }

private:
    // The folder of the form file, absolute: the only folder its documents may name files in.
    std::string Folder() const;
    void ConfineAnimations(UiElement& root) const;
    std::shared_ptr<UiElement> Render(const std::string& text) const;
    std::vector<std::string> ResolveAssetSources(Markup::MarkupNode& root);
    // Rewrites every source inside the forms folder to its canonical path (added to references) and
    // returns the ones outside, as written.
    std::vector<std::string> ResolveSources(Markup::MarkupNode& root,
                                            std::set<std::string>& references) const;
    std::vector<std::string> UnknownTypes(const Markup::MarkupNode& root) const;
    void SetContent(std::shared_ptr<UiElement> element);

    std::string m_path;
    std::shared_ptr<Markup::ControlRegistry> m_controls;
    std::shared_ptr<UiElement> m_content;
    std::optional<std::string> m_lastGoodText;
    std::optional<std::string> m_error;
    std::optional<std::string> m_lastReadText;
    std::set<std::string> m_references;
    int32_t m_applyCount = 0;
};

} // namespace Vantrel::Desktop
