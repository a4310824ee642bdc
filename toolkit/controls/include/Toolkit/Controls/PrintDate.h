#pragma once

// The print-date line of a printed page: an optional prefix and the print time in a custom date and
// time pattern.

#include "Toolkit/Controls/PrintElement.h"

#include "vt/culture.h"

#include <string>
#include <vector>

namespace Vantrel {

class PrintDate : public PrintTextElement {
public:
    static constexpr const char* DefaultFormat = "MMM d, yyyy h:mm tt";

    // Empty means DefaultFormat.
    const std::string& Format() const { return m_format; }
    void SetFormat(std::string value) { m_format = std::move(value); }
    const std::string& Prefix() const { return m_prefix; }
    void SetPrefix(std::string value) { m_prefix = std::move(value); }
    // Month names and the AM/PM designators; the invariant culture unless set.
    const vt::CultureInfo& Culture() const { return m_culture; }
    void SetCulture(vt::CultureInfo value) { m_culture = std::move(value); }

    // The prefix, then the date (or the braced format as a placeholder without a context). A format
    // the formatter rejects prints as its own text.
    std::vector<PrintRun> Runs() const override;

private:
    std::string m_format = DefaultFormat;
    std::string m_prefix;
    vt::CultureInfo m_culture = vt::CultureInfo::InvariantCulture();
};

} // namespace Vantrel
