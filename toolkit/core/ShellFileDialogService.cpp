/*
 * Shows file dialogs by running an external program and reading the chosen path from its standard
 * output. OpenFile, SaveFile and PickFolder each build an argument list and hand it to Show, which
 * adds the parent window, starts the process and blocks until it exits. A failed start, a
 * cancelled dialog and an empty answer all come back as nullopt, so a caller can't tell them
 * apart. The parent set by SetParent is read anew at each Show.
 */
#include "Toolkit/Core/ShellFileDialogService.h"

#include "vt/exception.h"
#include "vt/io.h"
#include "vt/process.h"
#include "vt/text.h"

#include <atomic>
#include <cstdio>

namespace Vantrel {

namespace {

// The folder the dialog opens in: only an existing one, made absolute; otherwise the system chooses.
std::optional<std::string> UsableDirectory(const std::optional<std::string>& initialDirectory) {
    if (!initialDirectory || initialDirectory->empty()) return std::nullopt;
    // The folder is a convenience, so an exception from the path calls costs the starting place
    // and not the dialog.
    try {
        if (!vt::Directory::Exists(*initialDirectory)) return std::nullopt;
        std::string full = vt::Path::GetFullPath(*initialDirectory);
        // The closing slash marks the path as a folder to open rather than a file to select, and
        // SaveFileArguments relies on it when it appends a name.
        if (!full.ends_with('/')) full += '/';
        return full;
    } catch (...) {
        return std::nullopt;
    }
}

// "Images|*.png;*.jpg|All files|*.*" → one "Images | *.png *.jpg" per pair, as the dialog program
// takes its filters. A pattern list without a description names itself.
std::vector<std::string> FilterArguments(const std::optional<std::string>& filter) {
    std::vector<std::string> arguments;
    if (!filter || filter->empty()) return arguments;
    const auto pieces = vt::text::Split(*filter, "|");
    // Pieces are taken in twos, description then patterns. The sample above gives
    // "--file-filter=Images | *.png *.jpg" and "--file-filter=All files | *".
    for (std::size_t i = 0; i < pieces.size(); i += 2) {
        const std::string description = vt::text::Trim(pieces[i]);
        // A last piece without a partner serves as its own pattern list, so "*.txt" alone becomes
        // "*.txt | *.txt".
        const std::string patterns = i + 1 < pieces.size() ? pieces[i + 1] : pieces[i];
        std::string joined;
        for (const auto& pattern : vt::text::Split(patterns, ";",
                                                   vt::StringSplitOptions::RemoveEmptyEntries |
                                                       vt::StringSplitOptions::TrimEntries)) {
            if (!joined.empty()) joined += ' ';
            // As a glob, "*.*" would miss names without a dot, so it is widened to "*".
            joined += pattern == "*.*" ? "*" : pattern;
        }
        // A pair such as "Images| ; " leaves no pattern after trimming and yields no filter.
        if (joined.empty()) continue;
        arguments.push_back("--file-filter=" + (description.empty() ? joined : description) + " | " + joined);
    }
    return arguments;
}

void SayOnce(const std::string& sentence) {
    static std::atomic<bool> said{false};
    // The exchange returns the earlier value, so one caller gets through even when several threads
    // arrive together; later sentences are dropped, even different ones.
    if (said.exchange(true)) return;
    const std::string line = "[Vantrel] " + sentence + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

} // namespace

ShellFileDialogService::ShellFileDialogService(std::string program) : m_program(std::move(program)) {}

void ShellFileDialogService::SetParent(FileDialogParent parent) { m_parent = std::move(parent); }

std::vector<std::string>
ShellFileDialogService::OpenFileArguments(const std::string& title, const std::optional<std::string>& filter,
                                          const std::optional<std::string>& initialDirectory) {
    // Option and title form one element, so a title that begins with dashes is still read as the
    // option's value.
    std::vector<std::string> arguments{"--file-selection", "--title=" + title};
    if (auto directory = UsableDirectory(initialDirectory)) arguments.push_back("--filename=" + *directory);
    for (auto& argument : FilterArguments(filter))
        arguments.push_back(std::move(argument));
    return arguments;
}

std::vector<std::string>
ShellFileDialogService::SaveFileArguments(const std::string& title, const std::string& suggestedFileName,
                                          const std::optional<std::string>& initialDirectory) {
    // Asking about an existing file is left to the dialog program; nothing here checks whether the
    // returned path exists.
    std::vector<std::string> arguments{"--file-selection", "--save", "--confirm-overwrite",
                                       "--title=" + title};
    auto directory = UsableDirectory(initialDirectory);
    // Folder and name share one option: "/data/" and "a.png" give "--filename=/data/a.png". If one
    // is absent the other stands alone, and with neither the option is left out.
    if (directory || !suggestedFileName.empty())
        arguments.push_back("--filename=" + directory.value_or(std::string()) + suggestedFileName);
    return arguments;
}

std::vector<std::string>
ShellFileDialogService::PickFolderArguments(const std::string& title,
                                            const std::optional<std::string>& initialDirectory) {
    std::vector<std::string> arguments{"--file-selection", "--directory", "--title=" + title};
    if (auto directory = UsableDirectory(initialDirectory)) arguments.push_back("--filename=" + *directory);
    return arguments;
}

std::optional<std::string>
ShellFileDialogService::OpenFile(const std::string& title, const std::optional<std::string>& filter,
                                 const std::optional<std::string>& initialDirectory) {
    return Show(OpenFileArguments(title, filter, initialDirectory));
}

std::optional<std::string>
ShellFileDialogService::SaveFile(const std::string& title, const std::string& suggestedFileName,
                                 const std::optional<std::string>& initialDirectory) {
    return Show(SaveFileArguments(title, suggestedFileName, initialDirectory));
}

std::optional<std::string>
ShellFileDialogService::PickFolder(const std::string& title,
                                   const std::optional<std::string>& initialDirectory) {
    return Show(PickFolderArguments(title, initialDirectory));
}

std::optional<std::string> ShellFileDialogService::Show(const std::vector<std::string>& arguments) {
    std::vector<std::string> withParent = arguments;
    // An empty window id means no parent, and the dialog then runs unattached.
    if (!m_parent.WindowId.empty()) {
        withParent.push_back("--modal");
        withParent.push_back("--attach=" + m_parent.WindowId);
    }
    std::shared_ptr<vt::Process> process;
    try {
        process = vt::Process::Start(vt::ProcessStartInfo{.FileName = m_program,
                                                          .ArgumentList = withParent,
                                                          .RedirectStandardOutput = true,
                                                          .RedirectStandardError = true});
    } catch (...) {
        SayOnce("The file dialog could not be shown because the program \"" + m_program +
                "\" could not be started (" + vt::MessageOf(std::current_exception()) +
                "); install zenity to choose files.");
        return std::nullopt;
    }
    // From here on a process exists, so an exception must also dispose of it, which the handler
    // below does before answering as for a cancelled dialog.
    try {
        // The dialog operations are synchronous by contract: the caller waits until the user chose.
        auto output = process->StandardOutput().ReadToEndAsync();
        // The error text isn't used but must be drained: a full pipe would block the program on
        // writing while this thread waits for it to exit.
        auto errors = process->StandardError().ReadToEndAsync();
        // The dialog takes the keyboard as soon as its window is up, so typing a name, the arrows,
        // Enter and Escape reach it at once rather than the blocked window behind it.
        bool focused = !m_parent.FocusWindowOf;
        // The window may not be up yet, so the callback is tried about every 40 ms until it
        // succeeds or the process ends. Without a callback, focused starts true and the loop is
        // skipped.
        while (!focused && !process->WaitForExit(vt::TimeSpan::FromMilliseconds(40)))
            focused = m_parent.FocusWindowOf(process->Id());
        // This is the long wait for the user, unless the loop above already saw the process exit.
        process->WaitForExit();
        // Comes before the result is judged, so a cancelled dialog gives the focus back too.
        if (m_parent.Refocus) m_parent.Refocus();
        // The program ends its answer with a line break, which isn't part of the path.
        std::string chosen = vt::text::Trim(output.GetResult());
        errors.Wait();
        // Taken before Dispose, while the process object is still usable.
        const int32_t exitCode = process->ExitCode();
        process->Dispose();
        // Cancelling shows as a non-zero exit code; an empty answer counts as no choice even with
        // code 0.
        if (exitCode != 0 || chosen.empty()) return std::nullopt;
        return chosen;
    } catch (...) {
        process->Dispose();
        return std::nullopt;
    }
}

} // namespace Vantrel
