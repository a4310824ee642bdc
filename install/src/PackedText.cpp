/*
 * Keeps a long text as separately compressed blocks and hands it back whole or piece by piece. The
 * text is the head, then the blocks with a comma between neighbours, then the tail. The
 * constructor works out where each block starts in that text, and Read uses those starts to turn
 * an offset into a block, a comma, the head or the tail. A Reader holds one unpacked block at a
 * time, so reading in order unpacks each block once.
 */
#include "Install/PackedText.h"

#include <algorithm>
#include <stdexcept>

#include <zlib.h>

namespace Vantrel::Install {

PackedText::PackedText(std::string head, std::vector<std::shared_ptr<const Block>> blocks, std::string tail)
    : m_head(std::move(head)), m_tail(std::move(tail)), m_blocks(std::move(blocks)) {
    // With a head of 1 character and blocks of 5 and 3, the starts are 1 and 7: the first block
    // ends at 6, where the comma sits. A tail of 1 character then makes m_size 11.
    size_t at = m_head.size();
    m_starts.reserve(m_blocks.size());
    for (size_t b = 0; b < m_blocks.size(); ++b) {
        if (b > 0) ++at;
        m_starts.push_back(at);
        at += m_blocks[b]->Length;
    }
    m_size = at + m_tail.size();
}

std::shared_ptr<const PackedText::Block> PackedText::Pack(std::string_view plain) {
    auto block = std::make_shared<Block>();
    uLongf size = compressBound(static_cast<uLong>(plain.size()));
    block->Packed.resize(size);
    // The fastest level: the rows repeat their field names, which even it folds away, and a list is
    // packed again after every change to what it shows.
    if (compress2(reinterpret_cast<Bytef*>(block->Packed.data()), &size,
                  reinterpret_cast<const Bytef*>(plain.data()), static_cast<uLong>(plain.size()), 1) != Z_OK)
        throw std::runtime_error("A reply could not be packed.");
    block->Packed.resize(size);
    block->Packed.shrink_to_fit();
    block->Length = plain.size();
    return block;
}

std::string PackedText::Unpack(const Block& block) {
    std::string plain;
    UnpackInto(block, plain);
    return plain;
}

// The compressed stream is unpacked into exactly Length bytes, so Length must be the plain size
// noted by Pack. A stream that yields fewer bytes is refused as well.
void PackedText::UnpackInto(const Block& block, std::string& plain) {
    plain.resize(block.Length);
    uLongf size = static_cast<uLongf>(block.Length);
    if (uncompress(reinterpret_cast<Bytef*>(plain.data()), &size,
                   reinterpret_cast<const Bytef*>(block.Packed.data()),
                   static_cast<uLong>(block.Packed.size())) != Z_OK ||
        size != block.Length)
        throw std::runtime_error("A kept reply could not be unpacked.");
}

std::string PackedText::Whole() const {
    std::string text;
    text.reserve(m_size);
    text.append(m_head);
    for (size_t b = 0; b < m_blocks.size(); ++b) {
        if (b > 0) text.push_back(',');
        text.append(Unpack(*m_blocks[b]));
    }
    return text.append(m_tail);
}

size_t PackedText::PackedSize() const {
    size_t size = 0;
    for (const auto& block : m_blocks)
        size += block->Packed.size();
    return size;
}

// The piece stops at the edge of the part that holds the offset, so it can be shorter than asked,
// and a caller moves on by the size it got. A view into m_plain holds only until a Read unpacks
// another block.
std::string_view PackedText::Reader::Read(size_t offset, size_t most) {
    const auto& text = *m_text;
    const auto piece = [&](std::string_view whole, size_t from) { return whole.substr(from, most); };
    if (offset >= text.m_size) return {};
    if (offset < text.m_head.size()) return piece(text.m_head, offset);
    // The block is the last one starting at or before the offset. With starts 1 and 7, offset 6
    // gives the first block with 5 within it, which is past its 5 characters and so is the comma.
    const auto after = std::upper_bound(text.m_starts.begin(), text.m_starts.end(), offset);
    if (after == text.m_starts.begin()) return piece(text.m_tail, offset - text.m_head.size());
    const size_t b = static_cast<size_t>(after - text.m_starts.begin()) - 1;
    const size_t within = offset - text.m_starts[b];
    if (within < text.m_blocks[b]->Length) {
        if (m_unpacked != b) {
            UnpackInto(*text.m_blocks[b], m_plain);
            m_unpacked = b;
        }
        return piece(m_plain, within);
    }
    if (b + 1 < text.m_blocks.size()) return piece(",", 0);
    return piece(text.m_tail, within - text.m_blocks[b]->Length);
}

} // namespace Vantrel::Install
