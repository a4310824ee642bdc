#pragma once

// The page-number line of a printed page: a format with {page} and {pages} tokens.

#include "Toolkit/Controls/PrintElement.h"

#include <string>
#include <vector>

namespace Vantrel {

class PageNumber : public PrintTextElement {
public:
    static constexpr const char* DefaultFormat = "Page {page} of {pages}";

    const std::string& Format() const { return m_format; }
    void SetFormat(std::string value) { m_format = std::move(value); }

    // Literal text and the two tokens (case-sensitive); any other braced text prints as written.
    std::vector<PrintRun> Runs() const override;

private:
    std::string m_format = DefaultFormat;
};

} // namespace Vantrel
