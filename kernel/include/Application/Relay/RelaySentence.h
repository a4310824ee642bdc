#pragma once

// What a failure says to the user: a relay fault's own sentence (its message), else the failure's.

#include <exception>
#include <string>

namespace Vantrel::Application::Relay {

std::string SentenceOf(const std::exception_ptr& failure);

} // namespace Vantrel::Application::Relay
