#pragma once

// The reader of one module's carried contract files: the ".view.json", ".form.json" and settings files
// that ship beside the executable under contracts/<module>/. A module names the files it expects in a
// manifest written in its code; only those names can be read, and a file that is missing says where it
// comes from and which design revision this build carries. Beside the files it carries how the
// module's faults read on its list pages (ListFaults) and the composition's control registry that the
// module's pages build their frames and forms with. Everything it carries is given when it is made and
// never changes (Carrying makes another with other readers or another registry); share it freely. The
// composition makes one per module for the program and hands it down; nothing reads a folder by default.

#include "Markup/ListFaults.h"

#include <memory>

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Vantrel::Markup {

class ControlRegistry;

class CarriedContracts {
public:
    static constexpr std::string_view FullName = "Vantrel.Markup.CarriedContracts";

    // The files are read from <baseDirectory>/contracts/<module>/: the program's folder, or a folder a
    // test gives. A blank base directory is refused (ArgumentException naming "baseDirectory").
    CarriedContracts(std::string_view module, std::optional<std::vector<std::string>> manifest,
                     std::string_view baseDirectory, ListFaults faults = {},
                     std::shared_ptr<ControlRegistry> controls = nullptr);

    // The same files with other fault readers and another registry.
    std::shared_ptr<const CarriedContracts> Carrying(ListFaults faults,
                                                     std::shared_ptr<ControlRegistry> controls) const;

    // "this build carries from Vantrel.Design <ref>", or "this build has no design.ref".
    static const std::string& CopiedFrom();
    // The design reference the build was made with: 40 characters, or nothing.
    static const std::optional<std::string>& DesignRef();

    const std::string& Module() const { return m_module; }
    const std::vector<std::string>& Manifest() const { return m_manifest; }
    const std::string& Folder() const { return m_folder; }

    // Refuses a blank name (ArgumentException) and a name outside the manifest
    // (InvalidOperationException saying how to carry it).
    void Require(std::string_view name) const;
    std::string PathOf(std::string_view name) const;
    // The whole file as UTF-8; FileNotFoundException naming where the file ships when it is absent.
    std::string Read(std::string_view name) const;
    // The string at root[key][subkey], or nothing when either level is missing or of another kind.
    std::optional<std::string> Keyed(std::string_view name, std::optional<std::string_view> key,
                                     std::optional<std::string_view> subkey) const;

    // How the module's faults read on its list pages; unset readers read every fault as Other.
    const ListFaults& Faults() const { return m_faults; }

    // The control registry of the composition the module runs in, or none. The kit's pages refuse
    // contracts without one (ArgumentNullException naming "registry"), so that no page quietly builds
    // with controls other than its host's.
    const std::shared_ptr<ControlRegistry>& Controls() const { return m_controls; }

private:
    std::set<std::string, std::less<>> m_names;
    std::string m_module;
    std::vector<std::string> m_manifest;
    std::string m_folder;
    ListFaults m_faults;
    std::shared_ptr<ControlRegistry> m_controls;
};

} // namespace Vantrel::Markup
