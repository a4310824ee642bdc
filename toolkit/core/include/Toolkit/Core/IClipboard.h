#pragma once

#include <string>

namespace Vantrel {

// The system clipboard's text, as the window host reaches it; text controls copy and paste through it.
class IClipboard {
public:
    virtual ~IClipboard() = default;
    virtual std::string Text() = 0;
    virtual void SetText(std::string value) = 0;
};

} // namespace Vantrel
