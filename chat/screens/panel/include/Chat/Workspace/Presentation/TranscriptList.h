#pragma once

// The rows of a transcript as a vertical list of which only the rows in or near what the scroll view
// shows are children (attached to the scene): every message keeps its height once measured at the
// list's width, messages not measured yet take an estimate from their length, a row is made only
// when it comes near the view and let go when it leaves it (unless it was streamed into). A frame therefore lays out and draws the few rows that can be
// seen, however long the conversation. Frame thread only.

#include "Chat/Data/ChatMessage.h"

#include "Toolkit/Controls/ScrollView.h"
#include "Toolkit/Core/Panel.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Vantrel::Chat::Presentation {

class BubbleRow;

class TranscriptList : public Panel {
public:
    using RowFactory = std::function<std::shared_ptr<BubbleRow>(const ChatMessage&)>;

    explicit TranscriptList(RowFactory factory);

    size_t Count() const { return m_entries.size(); }
    // Appends a message with its row (made now for a streaming reply) or with none (made when shown).
    void Append(ChatMessage message, std::shared_ptr<BubbleRow> row = nullptr);
    void RemoveLast();
    void Clear();
    // The row of the message, made now if it was not.
    const std::shared_ptr<BubbleRow>& RowAt(size_t index);
    // The row while it is made; null otherwise.
    std::shared_ptr<BubbleRow> MadeRow(size_t index) const { return m_entries[index].row; }
    const ChatMessage& MessageAt(size_t index) const { return m_entries[index].message; }
    // Every row made so far, in order.
    std::vector<std::shared_ptr<BubbleRow>> MadeRows() const;
    // The text find searches: a streamed row's own, else the message's (shared, not copied).
    std::string SearchText(size_t index) const { return *SharedSearchText(index); }
    std::shared_ptr<const std::string> SharedSearchText(size_t index) const;
    // The message a streamed row ended with.
    void SetMessage(size_t index, ChatMessage message);

    float Spacing() const { return m_spacing; }
    void SetSpacing(float value);
    // Forgets every kept height (a new density or font scale); estimates stand in until shown again.
    void InvalidateHeights();
    void SetViewport(const std::shared_ptr<ScrollView>& value) { m_viewport = value; }
    float Overscan() const { return m_overscan; }
    void SetOverscan(float value) { m_overscan = value; }

    // Where the row lies as the list is laid out now (scene coordinates), shown or not.
    Gfx::Rect ItemBounds(size_t index);
    // The rows' heights and the spaces between them, without the padding.
    float ContentHeight();
    // Room above, below and on both sides of the rows (the pane anchors and centres its column so).
    void SetPadding(float top, float bottom, float horizontal);
    float PaddingTop() const { return m_paddingTop; }
    float PaddingHorizontal() const { return m_paddingHorizontal; }
    // The range of rows that are children now.
    size_t FirstShown() const { return m_first; }
    size_t EndShown() const { return m_end; }
    bool IsMeasured(size_t index) const { return m_entries[index].measured; }

    ChildLayoutStyle ChildLayout() const override { return ChildLayoutStyle::Stacked; }
    void Layout() override;
    Gfx::Color ResolveBackground(const ColorTokens& colors) const override;

private:
    struct Entry {
        ChatMessage message;
        std::shared_ptr<BubbleRow> row;
        std::shared_ptr<const std::string> text;
        // The row was streamed into: what it shows is not its message's text alone.
        bool live = false;
        float height = 0;
        bool measured = false;
    };

    float Estimate(const Entry& entry) const;
    void MarkFrom(size_t index) { m_topsFrom = std::min(m_topsFrom, index); }
    void ComputeTops();
    // Places and lays out the shown rows from the list's top; true when one changed height.
    bool PlaceShown(float top);
    // The rows in or near what the view shows, for the list at b.
    void Window(const Gfx::Rect& b, size_t& first, size_t& end) const;
    void Attach(size_t first, size_t end);
    Gfx::Rect Inner(const Gfx::Rect& b) const;

    RowFactory m_factory;
    std::vector<Entry> m_entries;
    // m_tops[i] is the top of entry i below the list's top; one more for the end.
    std::vector<float> m_tops{0};
    size_t m_topsFrom = 0;
    float m_paddingTop = 0;
    float m_paddingBottom = 0;
    float m_paddingHorizontal = 0;
    float m_spacing = 18;
    float m_width = -1;
    float m_overscan = 240;
    std::weak_ptr<ScrollView> m_viewport;
    size_t m_first = 0;
    size_t m_end = 0;
};

} // namespace Vantrel::Chat::Presentation
