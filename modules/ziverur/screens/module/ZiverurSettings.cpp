/*
 * Turns the fields of a carried record-form contract into setting definitions and registers them
 * in a schema. Contribute parses the contract, From walks its tabs, sections and fields in order,
 * and Define makes one definition for each field. The field's control, options and format decide
 * the kind of setting and where its default comes from.
 */
#include "Ziverur/Presentation/ZiverurSettings.h"

#include "Ziverur/Presentation/PageHelpers.h"

#include "vt/culture.h"
#include "vt/encoding.h"
#include "vt/exception.h"
#include "vt/number_parse.h"
#include "vt/text.h"

namespace Vantrel::Ziverur::Presentation {

using Vantrel::Settings::SettingDefinition;
using Vantrel::Settings::SettingKind;

namespace {

// Every contributed setting carries this level.
constexpr int32_t ContributedLevel = 1;

// The pieces of a text between spaces, hyphens and middle dots, each reduced to its letters and digits.
std::vector<std::u32string> Pieces(std::string_view text) {
    // Characters that are neither separators nor letters or digits are dropped without ending a
    // piece, so "Driver's pay - rate" gives "Drivers", "pay" and "rate". Runs of separators yield
    // no empty pieces.
    std::vector<std::u32string> pieces;
    std::u32string current;
    auto close = [&] {
        if (!current.empty()) pieces.push_back(std::move(current));
        // A moved-from string has an unspecified value, so it is cleared before the next piece
        // starts.
        current.clear();
    };
    for (size_t pos = 0; pos < text.size();) {
        const char32_t c = vt::encoding::DecodeUtf8(text, pos);
        if (c == U' ' || c == U'-' || c == U'\u00B7')
            close();
        else if (vt::text::IsLetterOrDigit(c))
            current.push_back(c);
    }
    // The last piece has no separator after it to close it.
    close();
    return pieces;
}

std::string Utf8(const std::u32string& text) {
    std::string out;
    for (char32_t c : text)
        vt::encoding::AppendUtf8(out, c);
    return out;
}

} // namespace

// Joins the pieces in camel case: "Driver's pay - rate" becomes "driversPayRate". Text without
// letters or digits gives an empty slug.
std::string ZiverurSettings::Slug(std::string_view text) {
    std::string slug;
    bool first = true;
    for (const auto& piece : Pieces(text)) {
        if (first) {
            slug += vt::text::ToLowerInvariant(Utf8(piece));
            first = false;
            continue;
        }
        // Pieces are never empty and hold whole code points, so the first letter is not cut inside
        // a UTF-8 sequence. A piece of one letter leaves an empty rest.
        slug += vt::text::ToUpperInvariant(Utf8(piece.substr(0, 1)));
        slug += vt::text::ToLowerInvariant(Utf8(piece.substr(1)));
    }
    return slug;
}

// Takes the text between the first two single quotes: "x = 'EUR'" gives "EUR", and two adjacent
// quotes give an empty string. Text without a pair comes back whole.
std::optional<std::string> ZiverurSettings::Quoted(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    const size_t open = text->find('\'');
    if (open == std::string::npos) return text;
    const size_t close = text->find('\'', open + 1);
    if (close == std::string::npos) return text;
    return text->substr(open + 1, close - open - 1);
}

std::shared_ptr<SettingDefinition> ZiverurSettings::Define(const std::string& sectionLabel,
                                                           const Markup::RecordFormField& field) {
    auto definition = std::make_shared<SettingDefinition>();
    // Without a key the id follows from the labels, so rewording a label changes the id, and two
    // such fields in one section need labels with different slugs.
    definition->Id = field.Key ? *field.Key
                               : std::string(ModuleKey) + "." + Slug(sectionLabel) + "." + Slug(field.Label);
    definition->Label = field.Label;
    definition->Category = sectionLabel;
    definition->Level = ContributedLevel;
    const std::string description = field.Hint ? *field.Hint : field.Label;

    // An empty list does not count as literal, so front() below has an element to return.
    const bool literal = field.Options && field.Options->Literal && !field.Options->Literal->empty();
    // Tested first, so a read-only field stays a string even when it has options or an integer
    // format.
    if (field.Control == "ReadOnly") {
        definition->Kind = SettingKind::String;
        definition->Default = Quoted(field.Derive).value_or(std::string());
        definition->Description = field.Label;
        definition->ReadOnly = true;
    } else if (literal) {
        definition->Kind = SettingKind::Enum;
        definition->Default = field.Default ? *field.Default : field.Options->Literal->front();
        definition->Description = description;
        definition->Choices = *field.Options->Literal;
    } else if (field.Format && *field.Format == "integer") {
        definition->Kind = SettingKind::Int;
        // The placeholder is used only when there is no default at all. A default of "abc" with a
        // placeholder of "30" gives 0, because the text that fails to parse is not replaced by the
        // other.
        const auto& text = field.Default ? field.Default : field.Placeholder;
        std::optional<int32_t> number;
        if (text) number = vt::Int32::TryParse(*text, vt::NumberStyles::Integer, vt::CultureInfo::CurrentCulture());
        definition->Default = number.value_or(0);
        definition->Description = description;
    } else {
        definition->Kind = SettingKind::String;
        // A field with options ignores its placeholder here and starts out empty unless it has a
        // default.
        if (field.Default)
            definition->Default = *field.Default;
        else if (!field.Options && field.Placeholder)
            definition->Default = *field.Placeholder;
        else
            definition->Default = std::string();
        definition->Description = description;
    }
    return definition;
}

ZiverurSettings::Definitions ZiverurSettings::From(const Markup::RecordFormContract& contract) {
    Definitions definitions;
    for (const auto& tab : contract.Tabs)
        for (const auto& section : tab.Sections)
            for (const auto& field : section.Fields)
                definitions.push_back(Define(section.Label, field));
    return definitions;
}

ZiverurSettings::ZiverurSettings(std::shared_ptr<const Markup::CarriedContracts> contracts)
    : m_contracts(std::move(contracts)) {
    if (!m_contracts) throw vt::ArgumentNullException("contracts");
}

void ZiverurSettings::Contribute(Vantrel::Settings::SettingsSchema& schema) {
    auto contract = Markup::RecordFormContract::Parse(m_contracts->Read(ContractFile));
    // The returned vector lives until the loop ends, so its pointers can be moved into the schema.
    for (auto& definition : From(*contract))
        schema.Register(std::move(definition));
}

} // namespace Vantrel::Ziverur::Presentation
