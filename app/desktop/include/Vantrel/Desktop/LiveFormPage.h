#pragma once

// One of the user's form documents as a page of the home module. It reads the file and keeps what it
// read, so that a save that changes nothing is not applied again, and it shows a document's errors in
// an error bar above what it showed before.
//
// Turning a document into a working screen needs the markup runtime, which this build does not have:
// until it does, a document that parses shows the form's name and a line saying live forms are not
// available yet, and no document references other files.

#include "Vantrel/Grid.h"

#include <exception>
#include <memory>
#include <optional>
#include <string>

namespace Vantrel {
class InfoBar;
}

namespace Vantrel::Desktop {

class LiveFormPage final : public Grid {
public:
    static constexpr float ErrorRowHeight = 76;
    static constexpr std::string_view NotAvailableText = "Live forms are not available in this build yet.";

    // Empty or blank path: ArgumentException "path".
    explicit LiveFormPage(std::string path);

    const std::string& Path() const { return m_path; }
    // The file's text (UTF-8, a byte-order mark decides the encoding), or none when it cannot be read.
    std::optional<std::string> ReadFile() const;
    // Shows the document in text, or why it cannot be shown above the last version that could.
    void Apply(const std::string& text);
    // Reads the file; applies it when it reads and differs from the text read last.
    bool ReloadIfChanged();
    // Whether the last applied document referenced the file.
    bool References(const std::string& path) const;
    // Shows the failure of frame work: the exception type's simple name, ": ", its message.
    void ReportDispatchError(std::exception_ptr error);
    void ShowError(const std::string& message);

    const std::optional<std::string>& LastReadText() const { return m_lastReadText; }
    void SetLastReadText(std::optional<std::string> value) { m_lastReadText = std::move(value); }
    const std::optional<std::string>& LastGoodText() const { return m_lastGoodText; }
    const std::optional<std::string>& Error() const { return m_error; }
    const std::shared_ptr<UiElement>& Content() const { return m_content; }
    // How many times a document was applied (successfully or not); a save with the same text adds none.
    int32_t ApplyCount() const { return m_applyCount; }

private:
    std::shared_ptr<UiElement> Render(const std::string& text) const;
    void SetContent(std::shared_ptr<UiElement> element);

    std::string m_path;
    std::shared_ptr<UiElement> m_content;
    std::optional<std::string> m_lastGoodText;
    std::optional<std::string> m_error;
    std::optional<std::string> m_lastReadText;
    int32_t m_applyCount = 0;
};

} // namespace Vantrel::Desktop
