#pragma once

namespace Vantrel {

// A dialog body that knows how tall it wants to be; the dialog sizes itself around it.
class IDialogContent {
public:
    virtual ~IDialogContent() = default;
    virtual float PreferredHeight() const = 0;
};

} // namespace Vantrel
