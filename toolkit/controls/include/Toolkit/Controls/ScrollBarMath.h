#pragma once

// The thumb geometry every scrolling control shares, so that the scroll view and the data grid's bars
// move their thumbs the same way.

namespace Vantrel {

class ScrollBarMath final {
public:
    ScrollBarMath() = delete;

    struct ThumbSpan {
        float Start = 0;
        float Length = 0;
        friend bool operator==(const ThumbSpan&, const ThumbSpan&) = default;
    };

    // The thumb along a track: the whole track when everything fits (or there is no track), else a
    // thumb in proportion to the visible share, at least minThumb long, placed by the offset's share of
    // the scrollable range (clamped to the track).
    static ThumbSpan Thumb(float trackStart, float trackLength, float viewport, float content, float offset,
                           float minThumb);
};

} // namespace Vantrel
