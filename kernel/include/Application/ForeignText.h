#pragma once

// Text that came from outside the program (an install's fault message, a header value) made fit for a
// sentence or a log line.

#include <cstddef>
#include <string>
#include <string_view>

namespace Vantrel::Application::ForeignText {

// The text with control characters (C0, DEL, C1, line and paragraph separators, bidirectional
// embeddings, overrides and isolates) and white space collapsed into single spaces and trimmed,
// malformed UTF-8 replaced by U+FFFD, and cut to at most maxCharacters code points, the last of
// them "…" when it was cut. Only as much of the text as the result needs is read.
std::string Printable(std::string_view text, std::size_t maxCharacters);

} // namespace Vantrel::Application::ForeignText
