#pragma once

// The invoice editor's line rows (maps from column key to text) and the document lines they stand
// for. Quantities and prices are read in the user's culture, and a text that does not read as a
// number there is refused rather than taken as 0: with a group separator of "," the text "1,5" is
// not fifteen but unreadable, since a group always holds three digits.

#include "Accounting/Application/Settlement/DocumentLine.h"
#include "Accounting/Presentation/ApplicationNames.h"

#include "vt/culture.h"
#include "vt/decimal.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel::Accounting::Presentation {

class InvoiceLineRows final {
public:
    using Row = std::map<std::string, std::string>;

    // What reading the rows gave: the lines when every row reads, else the first unreadable row's hint.
    struct Reading {
        std::vector<DocumentLine> Lines;
        // Zero-based positions of the rows whose quantity or unit price does not read.
        std::vector<size_t> Invalid;
        // "Line 2: the quantity “1,5” is not a number." for the first invalid row; none when all read.
        std::optional<std::string> Hint;
        // The column of the first invalid row that does not read ("quantity" or "unitPrice"); empty when
        // all read.
        std::string InvalidKey;
    };

    InvoiceLineRows() = delete;

    // The number in the culture: white space and a sign around it, the culture's decimal separator,
    // and group separators only between groups of three digits; none when the text does not read so.
    static std::optional<vt::Decimal> Number(std::string_view text, const vt::CultureInfo& culture);
    static Row ToRow(const DocumentLine& line, const vt::CultureInfo& culture);
    // Rows to lines; an empty quantity or price is refused as well (a line of nothing is never meant),
    // and so is a unit price finer than the cents of the book's currency. While `typing`, a line whose
    // quantity and price are both still empty is not refused yet: a line just added says nothing until
    // something is typed in it.
    static Reading Read(const std::vector<Row>& rows, const vt::CultureInfo& culture, bool typing = false);
    // The sentence for a unit price finer than a cent, none for one in whole cents.
    static std::optional<std::string> PriceRefusal(size_t line, const vt::Decimal& price,
                                                   const vt::CultureInfo& culture);
    // The stored lines by id: what a line counts with while a value typed in it is refused.
    using Stored = std::map<std::string, DocumentLine>;
    // Quantity × unit price counting accepted values only: a quantity that does not read, or a price that
    // does not read or is finer than a cent, gives way to the stored line's (the line's id among `stored`);
    // none when the line then lacks either. A refused value never reaches an amount.
    static std::optional<vt::Decimal> Counted(const Row& row, const vt::CultureInfo& culture,
                                              const Stored& stored = {});
    // The counted amount as "N2", or empty when the line counts none.
    static std::string Amount(const Row& row, const vt::CultureInfo& culture, const Stored& stored = {});
    // "Total " and the sum of the counted amounts, as "N2": the sum of the amounts the lines show.
    static std::string Total(const std::vector<Row>& rows, const vt::CultureInfo& culture,
                             const Stored& stored = {});
};

} // namespace Vantrel::Accounting::Presentation
