/*
 * Derives a record form's column width, gap and column limit from the pixel columns of the
 * "entity-main-form" pattern. The public methods read these through Get, which measures once and
 * then serves the same numbers. SpanWidth turns a column count into a width, and ColumnsFor goes
 * the other way by testing counts from the largest down.
 */
#include "Markup/Entity/RecordFormGrid.h"

#include "Markup/PatternDocument.h"

#include "vt/exception.h"
#include "vt/culture.h"
#include "vt/format.h"
#include "vt/text.h"

#include <algorithm>
#include <exception>
#include <vector>

namespace Vantrel::Markup {

namespace {

struct Metrics {
    float Column = 0;
    float Gap = 0;
    int32_t MaxColumns = 0;
};

Metrics Measure() {
    const PatternDocument pattern = PatternLibrary::LoadPattern("entity-main-form");
    std::vector<float> pixels;
    for (const auto& track : PatternRules::Columns(&pattern))
        if (track.Type == GridUnitType::Pixel) pixels.push_back(track.Value);
    if (pixels.empty()) throw vt::InvalidOperationException("entity-main-form states no fixed section column.");
    // NaN compares unequal to everything, itself included, so it counts as a disagreement.
    if (std::any_of(pixels.begin(), pixels.end(), [&](float v) { return !(v == pixels.front()); })) {
        std::vector<std::string> values;
        for (float v : pixels)
            values.push_back(vt::ToString(v, {}, vt::CultureInfo::InvariantCulture()));
        throw vt::InvalidOperationException("entity-main-form's section columns disagree (" +
                                            vt::text::Join(", ", values) + "); a record's column is one number.");
    }
    // The count is at least 1, since an empty list threw above; the clamp in SpanWidth relies on
    // that.
    return {pixels.front(), pattern.Grid.Gap, static_cast<int32_t>(pixels.size())};
}

// Computed once (the static's initialisation is thread-safe); a failure is kept and raised again.
const Metrics& Get() {
    static const std::pair<Metrics, std::exception_ptr> measured = []() -> std::pair<Metrics, std::exception_ptr> {
        // An exception escaping the initialiser would leave the static unset and make the next
        // call measure again, so it is caught and stored.
        try {
            return {Measure(), nullptr};
        } catch (...) {
            return {Metrics{}, std::current_exception()};
        }
    }();
    if (measured.second) std::rethrow_exception(measured.second);
    return measured.first;
}

} // namespace

int32_t RecordFormGrid::MaxColumns() {
    return Get().MaxColumns;
}

float RecordFormGrid::Column() {
    return Get().Column;
}

float RecordFormGrid::Gap() {
    return Get().Gap;
}

float RecordFormGrid::SpanWidth(int32_t n) {
    const Metrics& m = Get();
    const int32_t k = std::clamp(n, 1, m.MaxColumns);
    // k columns enclose k - 1 gaps: with Column 300 and Gap 20, two columns take 620.
    return m.Column * static_cast<float>(k) + m.Gap * static_cast<float>(k - 1);
}

int32_t RecordFormGrid::ColumnsFor(float width) {
    // With those numbers and three columns, a width of 700 fails 940 + 32, passes 620 + 32 and
    // gives 2.
    for (int32_t n = MaxColumns(); n >= 2; --n)
        if (width >= SpanWidth(n) + 32) return n;
    return 1;
}

} // namespace Vantrel::Markup
