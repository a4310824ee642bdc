#pragma once

// Remembers advance widths per (text, typeface, size) so text that did not change is not measured
// again every frame. Bounded: the least recently used entry goes when it is full. The cache belongs
// to its caller and is not shared between threads.

#include "Gfx/Font.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace Vantrel::Gfx {

class TextMeasureCache {
public:
    static constexpr std::size_t DefaultCapacity = 4096;

    // A capacity of 0 is taken as 1.
    explicit TextMeasureCache(std::size_t capacity = DefaultCapacity);
    ~TextMeasureCache();
    TextMeasureCache(TextMeasureCache&&) noexcept;
    TextMeasureCache& operator=(TextMeasureCache&&) noexcept;

    // Font::MeasureText, remembered. A hit neither allocates nor touches the font's tables.
    float Measure(const Font& font, std::string_view utf8);

    std::size_t Count() const;
    std::size_t Capacity() const;
    std::uint64_t Hits() const;
    std::uint64_t Misses() const;
    void Clear();

private:
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace Vantrel::Gfx
