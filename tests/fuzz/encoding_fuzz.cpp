// Feeds arbitrary bytes to the text decoders: UTF-8 repair, Base-64 (both alphabets), hexadecimal and
// Guid text. Bad input may only raise FormatException; whatever decodes must encode back to an
// equivalent text.
#include "vt/encoding.h"
#include "vt/exception.h"
#include "vt/guid.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);

    auto repaired = vt::encoding::Utf8Sanitize(text);
    Check(vt::encoding::IsValidUtf8(repaired));
    Check(vt::encoding::IsValidUtf8(text) == (repaired == text));
    Check(vt::encoding::Utf16ToUtf8(vt::encoding::Utf8ToUtf16(text)) == repaired);

    try {
        auto bytes = vt::Convert::FromBase64String(text);
        auto again = vt::Convert::FromBase64String(vt::Convert::ToBase64String(bytes));
        Check(again == bytes);
    } catch (const vt::FormatException&) {
    }
    try {
        auto bytes = vt::Base64Url::Decode(text);
        Check(vt::Base64Url::Decode(vt::Base64Url::Encode(bytes)) == bytes);
    } catch (const vt::FormatException&) {
    }
    try {
        auto bytes = vt::Convert::FromHexString(text);
        Check(vt::Convert::FromHexString(vt::Convert::ToHexStringLower(bytes)) == bytes);
    } catch (const vt::FormatException&) {
    }
    if (auto guid = vt::Guid::TryParse(text)) {
        Check(vt::Guid::Parse(guid->ToString("N")) == *guid);
        Check(vt::Guid::Parse(guid->ToString("B")) == *guid);
    }
    return 0;
}
