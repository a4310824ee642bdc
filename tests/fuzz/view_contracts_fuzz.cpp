// Puts arbitrary bytes into a view contract, a record form contract and a module shell document, as
// the list pages, the editors and module shells read the files carried beside the executable. A text that cannot be read is refused
// with an exception of the system's own kinds naming why; nothing else may escape and nothing may crash.

#include "Markup/Entity/MainViewContract.h"
#include "Markup/Entity/RecordFormContract.h"
#include "Markup/ShellDocument.h"

#include "vt/exception.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const auto contract = Vantrel::Markup::MainViewContract::Parse(text);
        (void)contract->EmptyTitleFor("1,204");
        for (const auto& column : contract->Columns)
            (void)column.ShowsAt(700);
    } catch (const vt::Exception& refused) {
        if (refused.Message().empty()) std::abort();
    }
    try {
        (void)Vantrel::Markup::RecordFormContract::Parse(text);
    } catch (const vt::Exception& refused) {
        if (refused.Message().empty()) std::abort();
    }
    try {
        const auto document = Vantrel::Markup::ShellJson::Deserialize(text);
        (void)Vantrel::Markup::ShellDescribe::From(document);
    } catch (const vt::Exception& refused) {
        if (refused.Message().empty()) std::abort();
    }
    return 0;
}
