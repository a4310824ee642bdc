#pragma once

// SVG path data drawn fitted into the bounds with its aspect ratio kept. Data that does not parse
// draws nothing; the failure is reported once, when the data is set, never from the frame. The
// stroke width is on screen, whatever the scale the path is drawn at.

#include "Toolkit/Controls/ShapeElement.h"

#include "Gfx/Path.h"

#include "vt/event.h"

#include <optional>
#include <string>

namespace Vantrel {

class VectorPath : public FilledShapeElement {
public:
    VectorPath() : FilledShapeElement(1) {}

    // For example "M 10 10 L 90 50 Z". Setting the same text does nothing; other text is parsed now.
    const std::string& Data() const { return m_data; }
    void SetData(std::string value);
    // The parsed path of Data; unset when the data is empty or does not parse.
    const std::optional<Gfx::Path>& ParsedPath() const { return m_path; }
    // Why the current data did not parse; unset when it did (or is empty).
    const std::optional<std::string>& ParseError() const { return m_parseError; }
    // Raised with the parser's message each time new data fails to parse.
    vt::Event<std::string> ParseFailed;

    // The path's scale and the offset that centres it in the bounds; unset when nothing is drawn.
    struct Fit {
        float Scale = 1;
        float Dx = 0;
        float Dy = 0;
    };
    std::optional<Fit> FitToBounds() const;

    void OnDraw(Gfx::Canvas& canvas) override;

private:
    std::string m_data;
    std::optional<Gfx::Path> m_path;
    std::optional<std::string> m_parseError;
};

} // namespace Vantrel
