// Puts arbitrary text into what a record editor reads from its form contract besides the layout: the
// conditions that show or require a field ("<driver> == '<value>'", "... is set") and the pickers'
// filters ("not already linked", "<field> is set"), then applies what was read to a row. A text that
// is none of them reads as nothing; one that is must hold or pass the same way each time it is asked,
// and nothing crashes.
//
// Input: byte 0 picks which reader, the rest is the text.

#include "Markup/Entity/RecordFormContract.h"

#include "vt/exception.h"

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace Vantrel::Markup;
    if (size < 1) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 3) {
    case 0:
        if (const auto predicate = RecordFormPredicate::Parse(text)) {
            if (predicate->Driver.empty()) std::abort();
            // The compared text is held here: a view of a temporary would end with its statement.
            const std::string compared(predicate->Value.value_or("x"));
            for (std::optional<std::string_view> value :
                 {std::optional<std::string_view>(), std::optional<std::string_view>(""),
                  std::optional<std::string_view>(compared)})
                if (predicate->Holds(value) != predicate->Holds(value)) std::abort();
        }
        break;
    case 1:
        if (const auto filter = RecordFormPickerFilter::Parse(text)) {
            const std::set<std::string, std::less<>> linked{"k-1"};
            auto fieldOf = [&](std::string_view name) -> std::optional<std::string> {
                return name.empty() ? std::nullopt : std::optional<std::string>(std::string(name));
            };
            (void)filter->Passes(fieldOf, std::string("k-1"), linked);
            (void)filter->Passes(fieldOf, std::nullopt, linked);
        }
        break;
    default:
        try {
            (void)RecordFormContract::Parse(text);
        } catch (const vt::Exception& refused) {
            if (refused.Message().empty()) std::abort();
        }
        break;
    }
    return 0;
}
