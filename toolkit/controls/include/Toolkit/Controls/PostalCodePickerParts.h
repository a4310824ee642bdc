#pragma once

// The two private companions of the postal code picker: the outer frame with its header band, and
// the code list that draws the picker's rows, sizes itself to them and toggles a code on a click.

#include "Toolkit/Controls/PostalCodePicker.h"

#include "Gfx/Point.h"

namespace Vantrel {

class PostalCodePicker::Frame : public UiElement {
public:
    void OnDraw(Gfx::Canvas& canvas) override;
};

class PostalCodePicker::CodeList : public UiElement {
public:
    // The picker owns its list as a part, so the plain pointer back to it never dangles.
    explicit CodeList(PostalCodePicker& owner) : m_owner(&owner) {}

    static float Height(const PostalCodePickerRow& row);
    // Rebuilds the owner's rows first; 32 when there are none.
    float ContentHeight() const;

    void Layout() override;
    void OnPointerDown(const PointerEvent& e) override;
    void OnClick() override;
    void OnDraw(Gfx::Canvas& canvas) override;

private:
    PostalCodePicker* m_owner;
    Gfx::Point m_downAt;
};

} // namespace Vantrel
