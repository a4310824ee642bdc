#pragma once

// The print element that prints a value as a Code 128 barcode with the value under the bars. It never
// fails while drawing: an empty value, a value Code 128 cannot carry, an unsupported symbology and a
// text-only printer each draw a labelled box instead.

#include "Toolkit/Controls/PrintElement.h"

#include "vt/enum.h"

#include <cstdint>
#include <string>

namespace Vantrel {

VT_DEFINE_ENUM(BarcodeSymbology, int32_t, "Vantrel.BarcodeSymbology", (Code128, Qr))

VT_DEFINE_ENUM(BarcodeState, int32_t, "Vantrel.BarcodeState", (Bars, Empty, Invalid, TextMode))

class Barcode : public PrintElement {
public:
    // Modules of blank space kept on either side of the symbol for the scanner.
    static constexpr int32_t QuietZoneModules = 10;

    const std::string& Value() const { return m_value; }
    void SetValue(std::string value) { m_value = std::move(value); }
    BarcodeSymbology Symbology() const { return m_symbology; }
    void SetSymbology(BarcodeSymbology value) { m_symbology = value; }
    bool ShowText() const { return m_showText; }
    void SetShowText(bool value) { m_showText = value; }

    // What the element draws now.
    BarcodeState State() const;
    // Why the value cannot print as bars.
    std::string Reason() const;

    // The width of one module for the current value in the current bounds: whole pixels from 1 up,
    // fractional below so that a narrow element still shows every bar. 0 when there are no bars.
    float ModuleWidth() const;
    // Where the first bar starts.
    float SymbolLeft() const;

    void OnDraw(Gfx::Canvas& canvas) override;

private:
    void DrawBars(Gfx::Canvas& canvas) const;
    void DrawBox(Gfx::Canvas& canvas, BarcodeState state) const;

    std::string m_value;
    BarcodeSymbology m_symbology = BarcodeSymbology::Code128;
    bool m_showText = true;
};

} // namespace Vantrel
