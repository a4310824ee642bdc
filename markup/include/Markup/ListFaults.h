#pragma once

// How a module's faults read on the pages that list its records. The pages' kit knows no relay or
// install: the module that composes the pages says what a fault its ports threw means, and carries the
// readers to every page with its contracts.

#include <exception>
#include <functional>
#include <string>

namespace Vantrel::Markup {

// What a fault a port threw means to a list page.
struct ListFault {
    enum class Meaning {
        // Not the page's to answer: the reload or delete fails with it at once.
        Other,
        // A part of the system the page reads through is not composed: the page's AccountingMissing
        // notice, on pages that have one (on others the reload fails with it).
        Missing,
        // The install could not be reached: the sentence is the notice, and the list is emptied.
        Unreachable,
        // The install answered with a failure: the rows stay, an empty list says the sentence, and the
        // work fails with the fault.
        Failed,
        // A delete the install refused: the sentence is the rule note (empty: no reason was given).
        Refused,
    };
    Meaning What = Meaning::Other;
    std::string Sentence;
};

// How a module reads its ports' faults: one reader for a failed reload, one for a failed delete. A
// reader that is not set reads every fault as Other.
struct ListFaults {
    using Reader = std::function<ListFault(const std::exception_ptr&)>;
    Reader Reading;
    Reader Deleting;
};

} // namespace Vantrel::Markup
