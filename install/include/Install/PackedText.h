#pragma once

// A large reply kept compressed: a head, runs of rows each compressed on its own (a block), commas
// between the blocks, and a tail. A kept list of a hundred thousand rows costs a tenth of its size
// while it waits to be asked for, a block whose rows did not change is shared by the next answer as
// it stands, and a reader unpacks one block at a time as the answer goes out.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel::Install {

class PackedText {
public:
    // One run of text, compressed.
    struct Block {
        std::string Packed;
        // Its length unpacked.
        size_t Length = 0;
    };

    PackedText(std::string head, std::vector<std::shared_ptr<const Block>> blocks, std::string tail);

    static std::shared_ptr<const Block> Pack(std::string_view plain);
    static std::string Unpack(const Block& block);
    // The same into `plain`, whose room is used again.
    static void UnpackInto(const Block& block, std::string& plain);

    // The text's length unpacked.
    size_t Size() const { return m_size; }
    // The whole text unpacked.
    std::string Whole() const;
    const std::vector<std::shared_ptr<const Block>>& Blocks() const { return m_blocks; }
    // What the blocks hold packed, head and tail aside.
    size_t PackedSize() const;

    // Reads the text from front to back (or anywhere), keeping the one block it last unpacked.
    class Reader {
    public:
        explicit Reader(std::shared_ptr<const PackedText> text) : m_text(std::move(text)) {}
        // The text from `offset` to the end of the piece it is in (a block, a comma, the head or the
        // tail), at most `most` bytes; empty at the end. It stands until the next read.
        std::string_view Read(size_t offset, size_t most);

    private:
        std::shared_ptr<const PackedText> m_text;
        size_t m_unpacked = static_cast<size_t>(-1);
        std::string m_plain;
    };

private:
    std::string m_head, m_tail;
    std::vector<std::shared_ptr<const Block>> m_blocks;
    // Where each block starts in the unpacked text.
    std::vector<size_t> m_starts;
    size_t m_size = 0;
};

} // namespace Vantrel::Install
