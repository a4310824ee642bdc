// A kept reply packed in blocks reads back as the text it was made from, whole or a piece at a time as
// the install sends it, with the commas between blocks and its head and tail in their places.

#include "Install/PackedText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Vantrel::Install::PackedText;

// The text as the install sends it: read from the front in pieces of at most `most` bytes.
std::string Sent(const std::shared_ptr<const PackedText>& text, size_t most) {
    PackedText::Reader reader(text);
    std::string sent;
    for (auto piece = reader.Read(0, most); !piece.empty(); piece = reader.Read(sent.size(), most))
        sent.append(piece);
    return sent;
}

TEST(PackedText, ReadsBackAsItsRowsJoined) {
    struct Case {
        const char* Name;
        std::vector<std::string> Blocks;
        std::string Expected;
    };
    const std::string large(300000, 'r');
    const std::vector<Case> cases{
        {"no rows", {}, "{\"value\":[]}"},
        {"one block", {"{\"a\":1},{\"a\":2}"}, "{\"value\":[{\"a\":1},{\"a\":2}]}"},
        {"three blocks", {"1", "22", "333"}, "{\"value\":[1,22,333]}"},
        {"a large block", {large, "x"}, "{\"value\":[" + large + ",x]}"},
    };
    for (const auto& c : cases) {
        std::vector<std::shared_ptr<const PackedText::Block>> blocks;
        for (const auto& block : c.Blocks)
            blocks.push_back(PackedText::Pack(block));
        const auto text = std::make_shared<const PackedText>("{\"value\":[", std::move(blocks), "]}");
        EXPECT_EQ(text->Size(), c.Expected.size()) << c.Name;
        EXPECT_EQ(text->Whole(), c.Expected) << c.Name;
        // Pieces that end inside a block, on its edge and past a comma, and the sender's own size.
        for (size_t most : {size_t(1), size_t(2), size_t(7), size_t(1) << 20})
            EXPECT_EQ(Sent(text, most), c.Expected) << c.Name << " in pieces of " << most;
        // A reader asked again from anywhere (a sender that resumes) reads on from there.
        PackedText::Reader reader(text);
        for (size_t at : {c.Expected.size() - 1, size_t(3), c.Expected.size() / 2})
            EXPECT_EQ(reader.Read(at, 1), c.Expected.substr(at, 1)) << c.Name << " at " << at;
        EXPECT_TRUE(reader.Read(c.Expected.size(), 10).empty()) << c.Name;
    }
}

TEST(PackedText, RepeatedRowsPackSmall) {
    std::string rows;
    for (int i = 0; i < 128; ++i)
        rows += (i ? "," : "") + std::string("{\"num\":\"BNCU") + std::to_string(1000000 + i) +
                "\",\"size\":\"40HC\",\"status\":\"OnVessel\",\"line\":\"org-line-msc\"}";
    const auto block = PackedText::Pack(rows);
    EXPECT_LT(block->Packed.size() * 4, rows.size());
    EXPECT_EQ(PackedText::Unpack(*block), rows);
}

} // namespace
