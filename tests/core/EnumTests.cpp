/*
 * Checks how the vt enum helpers turn enum values into text and back. The sample enums come first:
 * VT_ENUM and VT_FLAGS describe an enum that is already declared, while VT_DEFINE_ENUM and
 * VT_DEFINE_FLAGS declare it as well. The tests then name, parse, format and label values of these
 * enums, so the numbers and the order of the members are part of what the tests expect. A value
 * that no name fits is generally written as its number, and flags enums add comma-separated lists
 * and bit operators.
 */
#include <gtest/gtest.h>

#include "vt/enum.h"
#include "vt/exception.h"

namespace Vantrel::EnumSamples {

// The gap between 1 and 5 gives the tests values such as 2 and 3 that fit the type but have no
// member. The signed 32-bit base lets them use negative numbers and the int32_t limits.
enum class AppointmentKind : int32_t { ImportPickup = 0, ExportDrop = 1, EmptyReturn = 5 };
VT_ENUM(AppointmentKind, "Vantrel.EnumSamples.AppointmentKind", (ImportPickup, ExportDrop, EmptyReturn))

enum class KeyModifiers : int32_t { None = 0, Shift = 1, Control = 2, Alt = 4, Super = 8 };
VT_FLAGS(KeyModifiers, "Vantrel.EnumSamples.KeyModifiers", (None, Shift, Control, Alt, Super))

// No zero member, and a member that covers two bits.
enum class Access : uint8_t { Read = 1, Write = 2, ReadWrite = 3, Delete = 16 };
VT_FLAGS(Access, "Vantrel.EnumSamples.Access", (Read, Write, ReadWrite, Delete))

// Declared and described in one go: the members count up from 0, a comment may stand by each.
VT_DEFINE_ENUM(WorkShift, uint8_t, "Vantrel.EnumSamples.WorkShift",
               (Early, // starts before six
                Day,   // from six to two
                Night))

// The first member is 0, each further one the next bit, up to the top bit of the byte.
VT_DEFINE_FLAGS(Days, uint8_t, "Vantrel.EnumSamples.Days",
                (NoDay, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday, Sunday, Holiday))

} // namespace Vantrel::EnumSamples

using namespace Vantrel::EnumSamples;

TEST(EnumTests, NamesAndNumbers) {
    EXPECT_EQ(vt::EnumName(AppointmentKind::ExportDrop), "ExportDrop");
    EXPECT_EQ(vt::EnumName(static_cast<AppointmentKind>(3)), "3");
    EXPECT_EQ(vt::EnumName(static_cast<AppointmentKind>(-7)), "-7");
    EXPECT_EQ(vt::TypeName<AppointmentKind>(), "Vantrel.EnumSamples.AppointmentKind");
    // An optional takes the .NET spelling of a nullable type, with the enum's registered name
    // inside the brackets.
    EXPECT_EQ(vt::TypeName<std::optional<AppointmentKind>>(),
              "System.Nullable`1[Vantrel.EnumSamples.AppointmentKind]");
    EXPECT_TRUE(vt::IsDefined(AppointmentKind::EmptyReturn));
    EXPECT_FALSE(vt::IsDefined(static_cast<AppointmentKind>(2)));
    std::vector<AppointmentKind> expected{AppointmentKind::ImportPickup, AppointmentKind::ExportDrop,
                                          AppointmentKind::EmptyReturn};
    // The values come back in declaration order, which is ascending here.
    EXPECT_EQ(vt::EnumValues<AppointmentKind>(), expected);
    EXPECT_EQ(fmt::format("{}", AppointmentKind::EmptyReturn), "EmptyReturn");
}

TEST(EnumTests, FlagsText) {
    struct Case {
        KeyModifiers value;
        const char* text;
    };
    // Names follow the order of the bits, not of the operands: Control | Shift is 3 and reads
    // "Shift, Control". For 17, Shift covers 1 but nothing covers 16, so the whole value is
    // written as a number instead of a partial list.
    const Case cases[] = {
        {KeyModifiers::None, "None"},
        {KeyModifiers::Control | KeyModifiers::Shift, "Shift, Control"},
        {KeyModifiers::Super | KeyModifiers::Alt | KeyModifiers::Shift, "Shift, Alt, Super"},
        {static_cast<KeyModifiers>(16), "16"},
        {static_cast<KeyModifiers>(17), "17"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vt::EnumName(c.value), c.text);

    // With no member for zero, an empty set has just its number to show.
    EXPECT_EQ(vt::EnumName(static_cast<Access>(0)), "0");
    // 1 | 2 is 3, which has a member of its own, so that name wins over "Read, Write".
    EXPECT_EQ(vt::EnumName(Access::Read | Access::Write), "ReadWrite");
    // The value is 19: ReadWrite accounts for 3 and Delete for the remaining 16, so Read and Write
    // are not listed again.
    EXPECT_EQ(vt::EnumName(Access::ReadWrite | Access::Delete), "ReadWrite, Delete");
    EXPECT_EQ(vt::EnumName(static_cast<Access>(0x80)), "128");
}

TEST(EnumTests, FlagOperators) {
    auto both = KeyModifiers::Shift | KeyModifiers::Control;
    EXPECT_TRUE(vt::HasFlag(both, KeyModifiers::Shift));
    EXPECT_FALSE(vt::HasFlag(both, KeyModifiers::Alt));
    // A zero flag asks for no bits, so the answer is true for any value.
    EXPECT_TRUE(vt::HasFlag(both, KeyModifiers::None));
    // The complement also sets bits that have no name; the & with both clears them again, leaving
    // 2.
    EXPECT_EQ(both & ~KeyModifiers::Shift, KeyModifiers::Control);
    EXPECT_EQ(both ^ KeyModifiers::Control, KeyModifiers::Shift);
    auto mods = KeyModifiers::None;
    mods |= KeyModifiers::Alt;
    mods &= KeyModifiers::Alt | KeyModifiers::Super;
    EXPECT_EQ(mods, KeyModifiers::Alt);
    // Within a byte the complement of 16 is 0xEF, which keeps both low bits of ReadWrite.
    EXPECT_EQ(~Access::Delete & Access::ReadWrite, Access::ReadWrite);
}

TEST(EnumTests, ParseAcceptsNamesNumbersAndFlagLists) {
    EXPECT_EQ(vt::EnumParse<AppointmentKind>("ExportDrop"), AppointmentKind::ExportDrop);
    EXPECT_EQ(vt::EnumParse<AppointmentKind>("  EmptyReturn \t"), AppointmentKind::EmptyReturn);
    EXPECT_EQ(vt::EnumParse<AppointmentKind>("exportdrop", true), AppointmentKind::ExportDrop);
    EXPECT_EQ(vt::EnumParse<AppointmentKind>("1"), AppointmentKind::ExportDrop);
    // A number needs no matching member, so a successful parse does not prove that the value is
    // defined; IsDefined answers that.
    EXPECT_EQ(vt::EnumParse<AppointmentKind>("42"), static_cast<AppointmentKind>(42));
    EXPECT_EQ(vt::EnumParse<AppointmentKind>("-3"), static_cast<AppointmentKind>(-3));
    EXPECT_EQ(vt::EnumParse<KeyModifiers>("Shift, Alt"), KeyModifiers::Shift | KeyModifiers::Alt);
    // White space is trimmed around each part of the list, and ignoreCase applies to every part.
    EXPECT_EQ(vt::EnumParse<KeyModifiers>("control ,SUPER", true),
              KeyModifiers::Control | KeyModifiers::Super);
    // An unknown name gives an empty optional here, where EnumParse throws.
    EXPECT_EQ(vt::EnumTryParse<AppointmentKind>("Nope"), std::nullopt);
    EXPECT_EQ(vt::EnumTryParse<AppointmentKind>("ImportPickup"), AppointmentKind::ImportPickup);
}

TEST(EnumTests, ParseFailures) {
    try {
        vt::EnumParse<AppointmentKind>("exportdrop");
        FAIL() << "case matters unless ignoreCase";
    } catch (const vt::ArgumentException& e) {
        EXPECT_EQ(e.Message(), "Requested value 'exportdrop' was not found.");
    }
    // Both names exist, but a list is accepted for flags enums alone.
    EXPECT_THROW(vt::EnumParse<AppointmentKind>("ExportDrop, ImportPickup"), vt::ArgumentException);
    // An empty part, like an unknown name in the next check, fails the whole list; the valid parts
    // are not returned.
    EXPECT_THROW(vt::EnumParse<KeyModifiers>("Shift,,Alt"), vt::ArgumentException);
    EXPECT_THROW(vt::EnumParse<KeyModifiers>("Shift, Meta"), vt::ArgumentException);
    try {
        // Blank input is reported against the parameter, which sets it apart from a name that was
        // not found.
        vt::EnumParse<AppointmentKind>("   ");
        FAIL();
    } catch (const vt::ArgumentException& e) {
        EXPECT_EQ(e.ParamName(), "value");
    }
    // One past INT32_MAX. A well-formed number out of range raises a different exception from an
    // unknown name.
    EXPECT_THROW(vt::EnumParse<AppointmentKind>("2147483648"), vt::OverflowException);
    // The magnitude is the one just refused, so the range check has to take the sign into account.
    EXPECT_EQ(vt::EnumParse<AppointmentKind>("-2147483648"), static_cast<AppointmentKind>(INT32_MIN));
    // The limits come from the underlying type: Access is a uint8_t and takes 0 to 255.
    EXPECT_THROW(vt::EnumParse<Access>("256"), vt::OverflowException);
    EXPECT_THROW(vt::EnumParse<Access>("-1"), vt::OverflowException);
    // Leading digits do not make a number; the text as a whole must be one.
    EXPECT_THROW(vt::EnumParse<AppointmentKind>("1x"), vt::ArgumentException);
}

TEST(EnumTests, CompositeFormats) {
    EXPECT_EQ(vt::ToString(AppointmentKind::EmptyReturn), "EmptyReturn");
    EXPECT_EQ(vt::ToString(AppointmentKind::EmptyReturn, "G"), "EmptyReturn");
    EXPECT_EQ(vt::ToString(AppointmentKind::EmptyReturn, "D"), "5");
    // Hex is padded to the size of the underlying type, eight digits for int32_t and two for
    // uint8_t. The case of the format letter sets the case of the digits, and -1 appears in two's
    // complement.
    EXPECT_EQ(vt::ToString(AppointmentKind::EmptyReturn, "X"), "00000005");
    EXPECT_EQ(vt::ToString(Access::Delete, "x"), "10");
    EXPECT_EQ(vt::ToString(static_cast<AppointmentKind>(-1), "x"), "ffffffff");
    // Taking ExportDrop out of 3 would leave 2, which no member covers, so the number stays.
    EXPECT_EQ(vt::ToString(static_cast<AppointmentKind>(3), "F"), "3");
    // 17 lacks the bit for 2, so ReadWrite does not fit and Read is named instead.
    EXPECT_EQ(vt::ToString(static_cast<Access>(1 | 16), "G"), "Read, Delete");
    EXPECT_EQ(vt::ToString(KeyModifiers::Shift | KeyModifiers::Alt, "d"), "5");
    EXPECT_THROW(vt::ToString(AppointmentKind::ExportDrop, "N2"), vt::FormatException);
}

TEST(EnumTests, DeclaringForms) {
    static_assert(std::is_same_v<std::underlying_type_t<WorkShift>, uint8_t>);
    static_assert(std::is_same_v<std::underlying_type_t<Days>, uint8_t>);
    // Being inside static_assert, IsFlagsEnum has to stay usable in constant expressions.
    static_assert(!vt::IsFlagsEnum<WorkShift>() && vt::IsFlagsEnum<Days>());
    EXPECT_EQ(vt::TypeName<WorkShift>(), "Vantrel.EnumSamples.WorkShift");
    EXPECT_EQ(vt::TypeName<Days>(), "Vantrel.EnumSamples.Days");

    const std::vector<WorkShift> shifts{WorkShift::Early, WorkShift::Day, WorkShift::Night};
    EXPECT_EQ(vt::EnumValues<WorkShift>(), shifts);
    // Ties each position to its number and checks that every name parses back to the value it came
    // from.
    for (size_t i = 0; i < shifts.size(); ++i) {
        EXPECT_EQ(static_cast<size_t>(shifts[i]), i);
        EXPECT_EQ(vt::EnumParse<WorkShift>(vt::EnumName(shifts[i])), shifts[i]);
    }
    EXPECT_EQ(vt::EnumName(WorkShift::Night), "Night");
    EXPECT_EQ(vt::EnumName(static_cast<WorkShift>(3)), "3");

    const auto& days = vt::EnumValues<Days>();
    // ASSERT ends the test on a wrong count, before the indexing below relies on it.
    ASSERT_EQ(days.size(), 9u);
    EXPECT_EQ(static_cast<int>(days[0]), 0);
    // Monday at index 1 is 1 << 0, and Holiday at index 8 is 1 << 7, or 128, the last bit that
    // fits the byte.
    for (size_t i = 1; i < days.size(); ++i)
        EXPECT_EQ(static_cast<int>(days[i]), 1 << (i - 1));
    EXPECT_EQ(vt::EnumName(Days::Holiday | Days::Monday), "Monday, Holiday");
    // Parts may come in any order when parsing; this gives 64 | 2.
    EXPECT_EQ(vt::EnumParse<Days>("Sunday, Tuesday"), Days::Tuesday | Days::Sunday);
    EXPECT_EQ(vt::ToString(Days::Holiday, "X"), "80");
    EXPECT_EQ(vt::EnumName(Days::NoDay), "NoDay");
}

TEST(EnumTests, LabelsFromATable) {
    struct Case {
        WorkShift value;
        // Expected result without a fallback text: a value absent from the table gets what
        // EnumName gives, its member name or else its number.
        const char* withNames;
        // Expected result with a fallback text, which replaces both the member name and the number
        // but never a label found in the table.
        const char* withOtherwise;
    };
    const Case cases[] = {
        {WorkShift::Early, "Early shift", "Early shift"},
        {WorkShift::Day, "Day", "off rota"},          // left out of the table
        {static_cast<WorkShift>(7), "7", "off rota"}, // no member at all
    };
    for (const auto& c : cases) {
        EXPECT_EQ(vt::EnumLabel(c.value, {{WorkShift::Early, "Early shift"}, {WorkShift::Night, "Nights"}}),
                  c.withNames);
        EXPECT_EQ(vt::EnumLabel(c.value, {{WorkShift::Early, "Early shift"}, {WorkShift::Night, "Nights"}},
                                "off rota"),
                  c.withOtherwise);
    }
    // The first row of a value wins.
    EXPECT_EQ(vt::EnumLabel(WorkShift::Night, {{WorkShift::Night, "Nights"}, {WorkShift::Night, "Late"}}),
              "Nights");
}
