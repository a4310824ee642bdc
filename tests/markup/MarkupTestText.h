#pragma once

// Texts the markup tests compare: the message of a failure, and grid tracks written as a pattern
// writes them.

#include <functional>
#include <string>
#include <vector>

#include "Toolkit/Core/GridLength.h"
#include "vt/exception.h"

namespace Vantrel::Markup::Testing {

inline std::string Message(const std::function<void()>& action) {
    try {
        action();
    } catch (const vt::Exception& e) {
        return e.Message();
    }
    return "(no failure)";
}

inline std::string Tracks(const std::vector<GridLength>& lengths) {
    std::string text;
    for (const auto& length : lengths) {
        if (!text.empty()) text += " ";
        if (length.Type == GridUnitType::Star) text += "*";
        else if (length.Type == GridUnitType::Auto) text += "auto";
        else text += std::to_string(static_cast<int>(length.Value));
    }
    return text;
}

} // namespace Vantrel::Markup::Testing
