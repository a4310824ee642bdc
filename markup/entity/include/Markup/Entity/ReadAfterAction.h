#pragma once

// The read a page makes after an action of its own was done: the list, the totals or the record again.
// That read failing is not the action failing. The user is told the action was done and the page could
// not be read again, so that nobody does it a second time (a second payment, a second sending); the
// page keeps the rows it showed and what the user typed, and the task ends without a fault.

#include "vt/task.h"

#include <exception>
#include <functional>
#include <string>
#include <string_view>

namespace Vantrel::Markup {

// "<done>; the <what> could not be read again: <reason>." (without the reason: "… read again.").
std::string NotReadAgain(std::string_view done, std::string_view what, std::string_view reason);

// The failure's own sentence: its what(), or none.
std::string FailureText(const std::exception_ptr& failure);

// Awaits the read; when it fails (a cancellation aside, which goes on), tell hears NotReadAgain with the
// reason the failure reads as (FailureText unless reason is given) and the task completes.
vt::Task<> ReadAgainAfter(vt::Task<> read, std::string done, std::string what,
                          std::function<void(const std::string&)> tell,
                          std::function<std::string(const std::exception_ptr&)> reason = {});

} // namespace Vantrel::Markup
