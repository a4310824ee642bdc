#pragma once

// What the data-and-sync section says about synchronisation, and how it shows a storage connection:
// the shape of the connection string stays, user information, parameter values and fragments never
// show.

#include "Toolkit/Controls/IconGlyph.h"
#include "Toolkit/Core/UiElement.h"

#include "vt/record.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel::Chat::Presentation {

class DataSyncPolicy final {
public:
    DataSyncPolicy() = delete;

    static const std::vector<std::string>& SyncedItems();
    static const std::vector<std::string>& NeverSyncedItems();
    static std::string SyncCaption();
    // "a", "a and b", "a, b and c".
    static std::string Join(const std::vector<std::string>& items);
    static std::string Mask(const std::optional<std::string>& value);
};

struct GroundingCorpus {
    std::string Name;
    std::string Size;
    IconGlyph Glyph = IconGlyph::None;
};
VT_RECORD(GroundingCorpus, "Vantrel.Chat.Presentation.GroundingCorpus", (Name, Size, Glyph), ())

class GroundingCorpusRow : public UiElement {
public:
    explicit GroundingCorpusRow(GroundingCorpus corpus) : m_corpus(std::move(corpus)) {}
    const GroundingCorpus& Corpus() const { return m_corpus; }
    void OnDraw(Gfx::Canvas& canvas) override;

private:
    GroundingCorpus m_corpus;
};

} // namespace Vantrel::Chat::Presentation
