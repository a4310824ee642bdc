#pragma once

#include <memory>
#include <vector>

namespace Vantrel {

class UiElement;

// A container that takes children from markup documents. AddMarkupChild puts the child where the
// container keeps such children, and refuses (InvalidOperationException) one it has no room for.
class IMarkupChildren {
public:
    virtual ~IMarkupChildren() = default;
    virtual void AddMarkupChild(std::shared_ptr<UiElement> child) = 0;
    virtual std::vector<std::shared_ptr<UiElement>> MarkupChildren() const = 0;
};

} // namespace Vantrel
