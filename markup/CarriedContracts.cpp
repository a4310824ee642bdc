#include "Markup/CarriedContracts.h"

#include "vt/exception.h"
#include "vt/io.h"
#include "vt/json_reader.h"
#include "vt/text.h"

#include <unordered_set>

#ifndef CARROWEN_DESIGN_REF
#define CARROWEN_DESIGN_REF ""
#endif

namespace Vantrel::Markup {

namespace {

bool IsModuleCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
}

bool EndsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// A manifest entry is a bare file name: no folder or drive part.
bool HasFolderPart(std::string_view entry) {
    return entry.find('/') != std::string_view::npos || entry.find('\\') != std::string_view::npos ||
           (entry.size() >= 2 && entry[1] == ':');
}

} // namespace

const std::optional<std::string>& CarriedContracts::DesignRef() {
    static const std::optional<std::string> ref = []() -> std::optional<std::string> {
        std::string value = CARROWEN_DESIGN_REF;
        if (value.size() != 40) return std::nullopt;
        return value;
    }();
    return ref;
}

const std::string& CarriedContracts::CopiedFrom() {
    static const std::string text = DesignRef() ? "this build carries from Vantrel.Design " + *DesignRef()
                                                : std::string("this build has no design.ref");
    return text;
}

CarriedContracts::CarriedContracts(std::string_view module, std::optional<std::vector<std::string>> manifest,
                                   std::string_view baseDirectory, ListFaults faults,
                                   std::shared_ptr<ControlRegistry> controls)
    : m_faults(std::move(faults)), m_controls(std::move(controls)) {
    if (vt::text::IsNullOrWhiteSpace(module))
        throw vt::ArgumentException("The module folder is required.", "module");
    if (!manifest) throw vt::ArgumentNullException("manifest");
    for (char c : module)
        if (!IsModuleCharacter(c))
            throw vt::ArgumentException("The module folder '" + std::string(module) +
                                            "' must be lowercase letters, digits and hyphens.",
                                        "module");
    if (manifest->empty())
        throw vt::ArgumentException("A manifest with no carried files guards nothing.", "manifest");
    for (const auto& entry : *manifest)
        if (vt::text::IsNullOrWhiteSpace(entry) || HasFolderPart(entry) || !EndsWith(entry, ".json"))
            throw vt::ArgumentException("The manifest entry '" + entry + "' is not a .json file name.",
                                        "manifest");
    std::unordered_set<std::string> seen;
    for (const auto& entry : *manifest)
        if (!seen.insert(entry).second)
            throw vt::ArgumentException("The manifest names " + entry + " twice.", "manifest");
    if (vt::text::IsNullOrWhiteSpace(baseDirectory))
        throw vt::ArgumentException("The folder the contracts are read below is required.", "baseDirectory");
    m_names.insert(manifest->begin(), manifest->end());
    m_module = std::string(module);
    m_manifest = std::move(*manifest);
    m_folder = vt::Path::Combine(std::string(baseDirectory), "contracts", m_module);
}

std::shared_ptr<const CarriedContracts>
CarriedContracts::Carrying(ListFaults faults, std::shared_ptr<ControlRegistry> controls) const {
    auto carrying = std::make_shared<CarriedContracts>(*this);
    carrying->m_faults = std::move(faults);
    carrying->m_controls = std::move(controls);
    return carrying;
}

void CarriedContracts::Require(std::string_view name) const {
    if (vt::text::IsNullOrWhiteSpace(name)) throw vt::ArgumentException("A contract name is required.", "name");
    if (m_names.find(name) == m_names.end())
        throw vt::InvalidOperationException(
            std::string(name) + " is not in contracts/" + m_module +
            "/'s manifest. Carry it from the Design package and add it to the manifest, " +
            "so the mirror walks it; " + CopiedFrom() + ".");
}

std::string CarriedContracts::PathOf(std::string_view name) const {
    Require(name);
    return vt::Path::Combine(m_folder, name);
}

std::string CarriedContracts::Read(std::string_view name) const {
    std::string path = PathOf(name);
    if (!vt::File::Exists(path))
        throw vt::FileNotFoundException("The carried design contract " + std::string(name) +
                                        " is not beside the binary in contracts/" + m_module +
                                        "/. It ships in the package's contentFiles/any/any/contracts/" +
                                        m_module + "; " + CopiedFrom() + ".");
    return vt::File::ReadAllText(path);
}

std::optional<std::string> CarriedContracts::Keyed(std::string_view name, std::optional<std::string_view> key,
                                                   std::optional<std::string_view> subkey) const {
    if (!key || !subkey) throw vt::ArgumentNullException("propertyName");
    vt::json::Value root = vt::json::Parse(Read(name));
    const vt::json::Value* outer = root.TryGetProperty(*key);
    if (!outer || outer->ValueKind() != vt::json::JsonValueKind::Object) return std::nullopt;
    const vt::json::Value* inner = outer->TryGetProperty(*subkey);
    if (!inner || inner->ValueKind() != vt::json::JsonValueKind::String) return std::nullopt;
    return inner->GetString();
}

} // namespace Vantrel::Markup
