/*
 * Gives the markdown blocks value equality, hash codes and a printable form. Equality between
 * blocks starts with the dynamic type and the Source text, then compares the members a type adds;
 * the hash codes build on the base hash in the same way, so the two must change together. ToString
 * writes the shared frame and lets AppendMembers fill in the rest. List items and documents have
 * no Source here and use free functions instead.
 */
#include "Toolkit/Views/Markdown/MarkdownModel.h"

#include <functional>
#include <typeinfo>

namespace Vantrel::Markdown {

namespace {

// Printed in place of a list's elements, in the form .NET gives a generic list, so nested content
// never shows in the text form.
constexpr std::string_view RunListName = "System.Collections.Generic.List`1[Vantrel.RichTextRun]";
constexpr std::string_view BlockListName = "System.Collections.Generic.List`1[Vantrel.Markdown.MdBlock]";

// The result depends on order, so swapping two members gives a different chain of values. The
// added constant makes a zero value change even a zero seed.
size_t Combine(size_t seed, size_t value) {
    return seed ^ (value + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2));
}

// Null means not equal. The cast is sound because both objects have the same dynamic type and
// callers pass their own class as T.
template <class T> const T* Same(const MdBlock& self, const MdBlock& other) {
    if (typeid(self) != typeid(other) || self.Source != other.Source) return nullptr;
    return static_cast<const T*>(&other);
}

} // namespace

bool MdBlock::Equals(const MdBlock& other) const {
    return typeid(*this) == typeid(other) && Source == other.Source;
}

size_t MdBlock::GetHashCode() const {
    // The type name is part of the hash, so two kinds of block with the same source start from
    // different seeds.
    return Combine(std::hash<std::string_view>{}(TypeShortName()), std::hash<std::string>{}(Source));
}

std::string MdBlock::ToString() const {
    std::string out(TypeShortName());
    out += " { Source = ";
    out += Source;
    // Source is already written here, so an override must begin its text with a comma: a heading
    // "# A" gives "{ Source = # A, Level = 1, Inlines = ...".
    AppendMembers(out);
    out += " }";
    return out;
}

void MdBlock::AppendMembers(std::string&) const {}

bool operator==(const MdBlock& a, const MdBlock& b) {
    return a.Equals(b);
}

std::ostream& operator<<(std::ostream& stream, const MdBlock& block) {
    return stream << block.ToString();
}

bool MdHeading::Equals(const MdBlock& other) const {
    const auto* o = Same<MdHeading>(*this, other);
    return o && Level == o->Level && Inlines == o->Inlines;
}

// Covers exactly the members Equals compares. A member hashed here but not compared there would
// let equal headings have different hashes.
size_t MdHeading::GetHashCode() const {
    return Combine(Combine(MdBlock::GetHashCode(), std::hash<int32_t>{}(Level)), Inlines.GetHashCode());
}

void MdHeading::AppendMembers(std::string& out) const {
    out += ", Level = " + std::to_string(Level) + ", Inlines = ";
    out += RunListName;
}

bool MdParagraph::Equals(const MdBlock& other) const {
    const auto* o = Same<MdParagraph>(*this, other);
    return o && Inlines == o->Inlines;
}

size_t MdParagraph::GetHashCode() const {
    return Combine(MdBlock::GetHashCode(), Inlines.GetHashCode());
}

void MdParagraph::AppendMembers(std::string& out) const {
    out += ", Inlines = ";
    out += RunListName;
}

bool MdCodeBlock::Equals(const MdBlock& other) const {
    const auto* o = Same<MdCodeBlock>(*this, other);
    return o && Language == o->Language && Literal == o->Literal;
}

size_t MdCodeBlock::GetHashCode() const {
    return Combine(Combine(MdBlock::GetHashCode(), std::hash<std::string>{}(Language)),
                   std::hash<std::string>{}(Literal));
}

void MdCodeBlock::AppendMembers(std::string& out) const {
    // Both strings go in unescaped, so a literal of several lines makes the output span several
    // lines.
    out += ", Language = " + Language + ", Literal = " + Literal;
}

bool MdBlockquote::Equals(const MdBlock& other) const {
    const auto* o = Same<MdBlockquote>(*this, other);
    return o && Blocks == o->Blocks;
}

size_t MdBlockquote::GetHashCode() const {
    return Combine(MdBlock::GetHashCode(), Blocks.GetHashCode());
}

void MdBlockquote::AppendMembers(std::string& out) const {
    out += ", Blocks = ";
    out += BlockListName;
}

bool operator==(const MdListItem& a, const MdListItem& b) {
    return a.Blocks == b.Blocks;
}

// The argument is not read: every item prints the same text, whatever its blocks.
std::string ToString(const MdListItem&) {
    return "MdListItem { Blocks = " + std::string(BlockListName) + " }";
}

std::ostream& operator<<(std::ostream& stream, const MdListItem& item) {
    return stream << ToString(item);
}

bool MdList::Equals(const MdBlock& other) const {
    const auto* o = Same<MdList>(*this, other);
    return o && Ordered == o->Ordered && Start == o->Start && Items == o->Items;
}

size_t MdList::GetHashCode() const {
    return Combine(Combine(Combine(MdBlock::GetHashCode(), Ordered ? 1u : 0u), std::hash<int32_t>{}(Start)),
                   Items.GetHashCode());
}

void MdList::AppendMembers(std::string& out) const {
    out += ", Ordered = ";
    // Capitalised as .NET prints a Boolean, unlike the stream output of C++.
    out += Ordered ? "True" : "False";
    out += ", Start = " + std::to_string(Start) +
           ", Items = System.Collections.Generic.List`1[Vantrel.Markdown.MdListItem]";
}

bool MdTable::Equals(const MdBlock& other) const {
    const auto* o = Same<MdTable>(*this, other);
    return o && Alignments == o->Alignments && HeaderCells == o->HeaderCells && Rows == o->Rows;
}

size_t MdTable::GetHashCode() const {
    return Combine(Combine(Combine(MdBlock::GetHashCode(), Alignments.GetHashCode()), HeaderCells.GetHashCode()),
                   Rows.GetHashCode());
}

void MdTable::AppendMembers(std::string& out) const {
    // Rows is nested one level deeper than HeaderCells, since the header is a single row: a row
    // holds cells and a cell holds runs.
    out += ", Alignments = System.Collections.Generic.List`1[Vantrel.Markdown.MdAlign]"
           ", HeaderCells = System.Collections.Generic.List`1[System.Collections.Generic.IReadOnlyList`1["
           "Vantrel.RichTextRun]], Rows = System.Collections.Generic.List`1[System.Collections.Generic."
           "IReadOnlyList`1[System.Collections.Generic.IReadOnlyList`1[Vantrel.RichTextRun]]]";
}

bool operator==(const MdDocument& a, const MdDocument& b) {
    return a.Blocks == b.Blocks;
}

std::string ToString(const MdDocument&) {
    return "MdDocument { Blocks = " + std::string(BlockListName) + " }";
}

std::ostream& operator<<(std::ostream& stream, const MdDocument& document) {
    return stream << ToString(document);
}

} // namespace Vantrel::Markdown
