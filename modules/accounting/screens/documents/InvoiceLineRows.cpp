/*
 * Converts between document lines and the text cells of an invoice line editor, in the culture the
 * caller passes. Number is the parser that the rest builds on: Read uses it to turn all rows into
 * lines or to refuse them with a hint, and Counted uses it to price a single row for Amount and
 * Total. Read is strict, while Counted falls back on the stored line so that the figures hold up
 * during typing. No state is kept between calls.
 */
#include "Accounting/Presentation/InvoiceLineRows.h"

#include "vt/format.h"
#include "vt/text.h"

namespace Vantrel::Accounting::Presentation {

namespace {

// Empty text is not a number here, and only ASCII digits count, so signs, spaces and separators
// left in a part make it fail.
bool Digits(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// A missing key reads as an empty cell, so callers need not tell the two apart.
std::string Field(const InvoiceLineRows::Row& row, const char* key) {
    const auto found = row.find(key);
    return found == row.end() ? std::string() : found->second;
}

} // namespace

// Strips one sign, splits at the culture's decimal separator, checks the groups and rebuilds the
// text in invariant form. With "," for groups and "." for decimals, "1,234.5-" gives the sign "-",
// the digits "1234" and the fraction "5", and so "-1234.5".
std::optional<vt::Decimal> InvoiceLineRows::Number(std::string_view text, const vt::CultureInfo& culture) {
    std::string body = vt::text::Trim(text);
    if (body.empty()) return std::nullopt;
    std::string sign;
    if (body.front() == '-' || body.front() == '+') {
        sign = body.substr(0, 1);
        body = vt::text::Trim(std::string_view(body).substr(1));
    } else if (body.back() == '-' || body.back() == '+') {
        // A sign may also trail. Only one is taken off: "-5-" leaves "5-", which fails the digit
        // check.
        sign = body.substr(body.size() - 1);
        body = vt::text::Trim(std::string_view(body).substr(0, body.size() - 1));
    }
    const auto& format = culture.NumberFormat();
    std::string whole = body;
    std::string fraction;
    if (const auto point = body.find(format.NumberDecimalSeparator); point != std::string::npos) {
        whole = body.substr(0, point);
        fraction = body.substr(point + format.NumberDecimalSeparator.size());
        // Refuses "12.", whose fraction is empty, and "1.2.3", whose second separator ends up in
        // the fraction.
        if (!Digits(fraction)) return std::nullopt;
    }
    // Groups: one to three digits, then groups of exactly three.
    std::string digits;
    const auto& group = format.NumberGroupSeparator;
    // An empty separator would be found in any text, so it is ruled out first. "1,234" passes,
    // while "12,34" and "1234,567" are refused.
    if (!group.empty() && whole.find(group) != std::string::npos) {
        const auto parts = vt::text::Split(whole, group);
        for (size_t i = 0; i < parts.size(); ++i) {
            const auto& part = parts[i];
            if (!Digits(part) || (i == 0 ? part.size() > 3 : part.size() != 3)) return std::nullopt;
            digits += part;
        }
    } else {
        if (!whole.empty() && !Digits(whole)) return std::nullopt;
        digits = whole;
    }
    // Catches a lone sign. ".5" gets past it and becomes "0.5" below.
    if (digits.empty() && fraction.empty()) return std::nullopt;
    const std::string invariant =
        (sign == "-" ? "-" : "") + (digits.empty() ? "0" : digits) + (fraction.empty() ? "" : "." + fraction);
    return vt::Decimal::TryParseInvariant(invariant);
}

// The keys must match the ones Read and Counted look up. A line without a charge code gets a blank
// cell, which Read turns back into no code.
InvoiceLineRows::Row InvoiceLineRows::ToRow(const DocumentLine& line, const vt::CultureInfo& culture) {
    return {{"id", line.Id},
            {"description", line.Description},
            {"quantity", vt::ToString(line.Quantity, "", culture)},
            {"unitPrice", vt::ToString(line.UnitPrice, "", culture)},
            {"chargeCode", line.ChargeCodeId.value_or("")}};
}

std::optional<std::string> InvoiceLineRows::PriceRefusal(size_t line, const vt::Decimal& price,
                                                         const vt::CultureInfo& culture) {
    // Compares values: 12.50 equals its rounding and passes, 12.345 does not and is refused.
    if (vt::Decimal::Round(price, 2) == price) return std::nullopt;
    return "Line " + std::to_string(line + 1) + ": the unit price " + vt::ToString(price, "", culture) +
           " has more than the 2 decimals of the book's currency; enter it in whole cents.";
}

// All or nothing: either each completed row becomes a line, or Hint is set and Lines is empty.
// Hint and InvalidKey describe the first refused row, while Invalid collects the zero-based index
// of each refused one.
InvoiceLineRows::Reading InvoiceLineRows::Read(const std::vector<Row>& rows, const vt::CultureInfo& culture,
                                               bool typing) {
    Reading reading;
    for (size_t i = 0; i < rows.size(); ++i) {
        const auto& row = rows[i];
        const auto quantityText = Field(row, "quantity");
        const auto priceText = Field(row, "unitPrice");
        const auto quantity = Number(quantityText, culture);
        const auto price = Number(priceText, culture);
        // While typing, a line whose quantity and price are both still empty waits to be typed rather
        // than being refused; once either is typed, the other is asked for.
        const bool waits = typing && vt::text::Trim(quantityText).empty() && vt::text::Trim(priceText).empty();
        const bool quantityWaits = waits;
        const bool priceWaits = waits;
        auto refusal = price ? PriceRefusal(i, *price, culture) : std::nullopt;
        // A price with too many decimals goes first, so InvalidKey then names the price even if
        // the quantity is bad too.
        const bool badQuantity = !refusal && !quantity && !quantityWaits;
        if (!refusal && (badQuantity || (!price && !priceWaits))) {
            const auto& shown = badQuantity ? quantityText : priceText;
            refusal = "Line " + std::to_string(i + 1) + ": the " + (badQuantity ? "quantity" : "unit price") +
                      (shown.empty() ? std::string(" is empty.") : " \u201c" + shown + "\u201d is not a number.");
        }
        if (refusal) {
            if (!reading.Hint) {
                reading.InvalidKey = badQuantity ? "quantity" : "unitPrice";
                reading.Hint = std::move(refusal);
            }
            reading.Invalid.push_back(i);
            continue;
        }
        // Only a row still waiting to be typed gets here without both numbers; it is left out
        // without a refusal.
        if (!quantity || !price) continue;
        const auto code = Field(row, "chargeCode");
        reading.Lines.push_back(DocumentLine{Field(row, "id"), Field(row, "description"), *quantity, *price,
                                             code.empty() ? std::nullopt : std::optional<std::string>(code),
                                             std::nullopt});
    }
    // Drops the good rows as well, so a caller cannot store part of an invoice.
    if (reading.Hint) reading.Lines.clear();
    return reading;
}

// Prices a row while it is edited. If the stored line has quantity 3 and the quantity cell now
// reads "x", the 3 is used with the typed price.
std::optional<vt::Decimal> InvoiceLineRows::Counted(const Row& row, const vt::CultureInfo& culture,
                                                   const Stored& stored) {
    const auto found = stored.find(Field(row, "id"));
    // A row with an empty id is new and has no stored line to fall back on.
    const DocumentLine* line = found == stored.end() || found->first.empty() ? nullptr : &found->second;
    auto quantity = Number(Field(row, "quantity"), culture);
    auto price = Number(Field(row, "unitPrice"), culture);
    // A price that Read would refuse does not count either; the stored price takes its place if
    // there is one.
    if (price && PriceRefusal(0, *price, culture)) price.reset();
    if (!quantity && line) quantity = line->Quantity;
    if (!price && line) price = line->UnitPrice;
    if (!quantity || !price) return std::nullopt;
    return *quantity * *price;
}

std::string InvoiceLineRows::Amount(const Row& row, const vt::CultureInfo& culture, const Stored& stored) {
    const auto amount = Counted(row, culture, stored);
    // A row that cannot be priced shows a blank, not a zero.
    return amount ? vt::ToString(*amount, "N2", culture) : std::string();
}

std::string InvoiceLineRows::Total(const std::vector<Row>& rows, const vt::CultureInfo& culture,
                                   const Stored& stored) {
    // Adds the unrounded products and formats once at the end. Rows without an amount are skipped,
    // and an empty list totals zero.
    vt::Decimal sum;
    for (const auto& row : rows)
        if (const auto amount = Counted(row, culture, stored)) sum = sum + *amount;
    return "Total " + vt::ToString(sum, "N2", culture);
}

} // namespace Vantrel::Accounting::Presentation
