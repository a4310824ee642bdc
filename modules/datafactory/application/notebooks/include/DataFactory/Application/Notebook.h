/*
 * Plain records for notebooks, their cells and the snippet library, passed between the notebook
 * store and its callers. NotebookSummary is what the tree lists and searches, and NotebookDocument
 * joins one with its cells. Each struct is followed by a VT_RECORD line naming its fields, and
 * then any computed members.
 */
#pragma once

#include "vt/collections.h"
#include "vt/datetime.h"
#include "vt/enum.h"
#include "vt/record.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Vantrel::DataFactory::Application {

// NotebookService::Matches searches these names as text, so renaming one changes what a search
// finds.
VT_DEFINE_ENUM(NotebookOwner, int32_t, "Vantrel.DataFactory.Application.Notebooks.NotebookOwner",
               (Agent, Mine))

struct NotebookSummary {
    std::string Id;
    std::string Title;
    // The tree groups by it.
    std::string Folder;
    NotebookOwner Owner{};
    // Each tag is searched separately, so a search can't match across two of them.
    vt::ReadOnlyList<std::string> Tags;
    std::optional<std::string> Connection;
    // None until the notebook has run; LastRunLabel then gives its fixed phrase.
    std::optional<vt::DateTimeOffset> LastRun;
    vt::DateTimeOffset Updated;
    std::optional<vt::DateTimeOffset> Committed;

    // "dd MMM HH:mm" of the last run in its own offset, or "Not run yet.".
    std::string LastRunLabel() const;
};
VT_RECORD(NotebookSummary, "Vantrel.DataFactory.Application.Notebooks.NotebookSummary",
          (Id, Title, Folder, Owner, Tags, Connection, LastRun, Updated, Committed), (LastRunLabel))

struct NotebookSnippet {
    // Compared exactly, case included, when snippets are grouped and the known groups are put
    // first.
    std::string Group;
    std::string Label;
    std::string Body;
};
VT_RECORD(NotebookSnippet, "Vantrel.DataFactory.Application.Notebooks.NotebookSnippet", (Group, Label, Body),
          ())

struct NotebookCellSeed {
    bool IsMarkdown = false;
    std::string Source;
    // None to run against the notebook's connection.
    std::optional<std::string> ConnectionOverride;
    int32_t TimeoutSeconds = 0;
    bool Cache = false;
};
VT_RECORD(NotebookCellSeed, "Vantrel.DataFactory.Application.Notebooks.NotebookCellSeed",
          (IsMarkdown, Source, ConnectionOverride, TimeoutSeconds, Cache), ())

struct NotebookDocument {
    NotebookSummary Summary;
    vt::ReadOnlyList<NotebookCellSeed> Cells;
};
VT_RECORD(NotebookDocument, "Vantrel.DataFactory.Application.Notebooks.NotebookDocument", (Summary, Cells),
          ())

} // namespace Vantrel::DataFactory::Application
