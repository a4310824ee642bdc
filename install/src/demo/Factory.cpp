// The demo's data factory: the pipelines that feed the trucking firm's reporting (a dozen, of 3 to 40
// activities, and one of 500 filed under "benchmarks" for measuring the builder), the triggers that
// start them, the linked services they read and write, the datasets, notebooks, a run history of two
// days dated back from now with runs still under way, and the alerts that history raised.

#include "demo/Demo.h"
#include "relay/datafactory/FactoryRecords.h"

#include <array>
#include <string>

namespace Vantrel::Install::Demo {

using namespace Vantrel::DataFactory::Application;
using namespace Relay::Factory;

namespace {

// One row of the pipeline table that the other parts are derived from. Trigger holds the id of a
// row in AddTriggers, Source and Sink hold ids from AddServices, and Input and Output hold ids
// from AddDatasets. These are plain strings that the compiler cannot check against each other, so
// renaming an id means changing it in both tables.
struct PipelineSeed {
    const char* Id;
    const char* Folder;
    const char* Source;
    const char* Sink;
    const char* Trigger;
    // The size of the generated graph. It also feeds the concurrency, owner and publishing date in
    // AddPipelines, so changing it moves those as well.
    int Activities;
    const char* Input;
    const char* Output;
};

// The order matters to AddRuns, which deals its runs out in the order of this table. A row
// inserted in the middle changes which pipeline gets which run.
constexpr std::array<PipelineSeed, 13> PipelineSeeds{{
    {"sales-ledger-daily", "finance", "warehouse-sql", "lake-storage", "nightly", 12, "invoices", "ledger"},
    {"invoices-export", "finance", "erp-api", "lake-storage", "nightly", 8, "invoices", "invoices"},
    {"orders-hourly", "operations", "warehouse-sql", "lake-storage", "hourly", 6, "orders", "orders"},
    {"containers-sync", "operations", "erp-api", "warehouse-sql", "quarter-hour", 5, "containers",
     "containers"},
    {"terminal-events", "operations", "lake-storage", "warehouse-sql", "edi-drop", 20, "terminal-events",
     "gate-moves"},
    {"gate-moves-stream", "operations", "lake-storage", "warehouse-sql", "orders-changed", 15, "orders",
     "gate-moves"},
    {"appointments-feed", "operations", "partner-sftp", "warehouse-sql", "partner-files", 10, "appointments",
     "appointments"},
    {"driver-hours", "operations", "warehouse-sql", "lake-storage", "hourly", 4, "drivers", "drivers"},
    {"rates-refresh", "commercial", "erp-api", "warehouse-sql", "nightly", 7, "rates", "rates"},
    {"customer-dim", "commercial", "warehouse-sql", "lake-storage", "nightly", 25, "customers", "customers"},
    {"yard-snapshot", "operations", "warehouse-sql", "lake-storage", "quarter-hour", 3, "containers",
     "yards"},
    {"tariff-archive", "archive", "warehouse-sql", "archive-blob", "month-end", 40, "rates", "rates"},
    {"bench-flow-500", "benchmarks", "lake-storage", "lake-storage", "on-demand", 500, "orders", "orders"},
}};

// Read together with Verbs at the same position: activity k takes Kinds[k % 8] and Verbs[k % 8],
// so entry 1 pairs Notebook with "Clean". The two arrays must keep the same length and order, or
// titles and kinds drift apart.
constexpr std::array<const char*, 8> Kinds{"Copy",      "Notebook", "Lookup",   "Validate",
                                           "Transform", "Copy",     "Notebook", "Load"};
constexpr std::array<const char*, 8> Verbs{"Read",  "Clean", "Look up", "Check",
                                           "Shape", "Copy",  "Score",   "Load"};

// A graph of `count` activities: a spine with side branches, some on failure, so the layout shows
// lanes, joins and branch labels.
PipelineGraph Graph(const PipelineSeed& seed) {
    std::vector<ActivityNode> nodes;
    std::vector<ActivityEdge> edges;
    // k counts from 0 while ids and step names count from 1. For yard-snapshot, with 3 activities,
    // the nodes are a1 "Read containers", a2 "Clean step 2" and a3 "Look up yards": the first
    // title ends in the input dataset and the last in the output. With a count of 1, the title
    // would take the input, but both dataset fields would be filled.
    for (int k = 0; k < seed.Activities; ++k) {
        const auto kind = Kinds[static_cast<size_t>(k) % Kinds.size()];
        const bool first = k == 0;
        const bool last = k == seed.Activities - 1;
        // Owner and Lines are varied by arithmetic, so the same seed gives the same graph on every
        // start. Every fifth activity is a draft, beginning with a5. Lines stays between 12 and
        // 151: for k = 4, 4 * 37 = 148, 148 % 140 = 8, and 12 + 8 = 20.
        nodes.push_back(
            ActivityNode{.Id = "a" + std::to_string(k + 1),
                         .Title = std::string(Verbs[static_cast<size_t>(k) % Verbs.size()]) + " " +
                                  (first  ? seed.Input
                                   : last ? seed.Output
                                          : "step " + std::to_string(k + 1)),
                         .Kind = kind,
                         .Owner = k % 5 == 4 ? ActivityOwner::Draft : ActivityOwner::Agent,
                         .ClassName = std::string(kind) + "Activity",
                         .Lines = 12 + (k * 37) % 140,
                         .InputDataset = first ? std::optional<std::string>(seed.Input) : std::nullopt,
                         .OutputDataset = last ? std::optional<std::string>(seed.Output) : std::nullopt});
        // The first activity has no predecessor. Every later one gets one incoming edge from an
        // earlier activity, so the graph has no cycles and one edge fewer than it has nodes.
        if (first) continue;
        // Every fourth activity hangs from the one two places back, which makes the side branch.
        // For k = 3, from is 1, so a4 follows a2 beside a3; for k = 4, from is 3 and the spine
        // goes on from a4 to a5.
        const int from = k >= 3 && k % 4 == 3 ? k - 2 : k - 1;
        std::optional<std::string> branch;
        // The failure test comes first and wins where both match. k = 11 gives 11 % 6 = 5 and 11 %
        // 4 = 3, so the edge into a12 is "on failure", while k = 3 gives "on success". Where
        // neither matches, the branch stays empty.
        if (k % 6 == 5)
            branch = "on failure";
        else if (k % 4 == 3)
            branch = "on success";
        edges.push_back(ActivityEdge{
            .FromId = "a" + std::to_string(from + 1), .ToId = "a" + std::to_string(k + 1), .Branch = branch});
    }
    return PipelineGraph{.PipelineId = seed.Id,
                         .Nodes = vt::ReadOnlyList<ActivityNode>(std::move(nodes)),
                         .Edges = vt::ReadOnlyList<ActivityEdge>(std::move(edges)),
                         .TriggerLabel = seed.Trigger};
}

// Writes three records for every seed under the same id: the summary, the detail and the graph.
// The graph is built first because the detail's activity list is taken from its nodes, which keeps
// the titles in both places equal.
void AddPipelines(Session& session, vt::DateTimeOffset now) {
    for (const auto& seed : PipelineSeeds) {
        const auto graph = Graph(seed);
        // Depends on the trigger's id, not on its Enabled flag. It agrees with AddTriggers, where
        // month-end is the one disabled trigger, and with AddRuns, which gives such pipelines no
        // history. All three places have to change together.
        const bool paused = std::string_view(seed.Trigger) == "month-end";
        Put(session, Pipelines, seed.Id,
            PipelineSummary{.Id = seed.Id,
                            .Folder = seed.Folder,
                            .Source = seed.Source,
                            .Sink = seed.Sink,
                            .Trigger = seed.Trigger,
                            .State = paused ? PipelineState::Paused : PipelineState::Succeeded});
        std::vector<std::string> titles;
        for (const auto& node : graph.Nodes)
            titles.push_back(node.Title);
        // The varied values come from the activity count. For sales-ledger-daily, with 12,
        // Concurrency is 1 + 12 % 3 = 1, the owner is the data team because 12 is even, and it was
        // last published 3 + 12 % 5 = 5 days ago. Concurrency ranges over 1 to 3 and the
        // publishing age over 3 to 7 days.
        Put(session, Details, seed.Id,
            PipelineDetail{.Id = seed.Id,
                           .Folder = seed.Folder,
                           .Description = "Moves " + std::string(seed.Input) + " from " + seed.Source +
                                          " to " + seed.Sink + ".",
                           .Trigger = seed.Trigger,
                           .Container = "etl-" + std::string(seed.Folder),
                           .Concurrency = 1 + seed.Activities % 3,
                           .Timeout = vt::TimeSpan::FromHours(2),
                           .Owner = seed.Activities % 2 == 0 ? "Data team" : "Agent",
                           .LastPublishedAt = now.AddDays(-3 - seed.Activities % 5),
                           .Activities = vt::ReadOnlyList<std::string>(std::move(titles))});
        Put(session, Graphs, seed.Id, graph);
    }
    // These marks are written as raw text through session.Put, not as records through the Put
    // helper. The keys must be ids from PipelineSeeds.
    session.Put(Unpublished, "customer-dim", "true");
    session.Put(Unpublished, "rates-refresh", "true");
}

// Takes the pipelines of a trigger from PipelineSeeds and not from the store, so the two views of
// the link cannot disagree. For "nightly" the scan finds sales-ledger-daily, invoices-export,
// rates-refresh and customer-dim.
void AddTriggers(Session& session, vt::DateTimeOffset now) {
    struct Seed {
        const char* Id;
        TriggerKind Kind;
        const char* Recurrence;
        bool Enabled;
    };
    constexpr std::array<Seed, 8> Seeds{
        {{"nightly", TriggerKind::Schedule, "Daily 02:15 UTC", true},
         {"hourly", TriggerKind::Schedule, "Every hour", true},
         {"quarter-hour", TriggerKind::Tumbling, "Every 15 minutes", true},
         {"orders-changed", TriggerKind::ChangeFeed, "Each write to orders", true},
         {"edi-drop", TriggerKind::BlobCreated, "Blob created in edi-inbound/terminals", true},
         {"partner-files", TriggerKind::FileArrived, "File arrived in partner-sftp/incoming", true},
         {"on-demand", TriggerKind::Manual, "", true},
         {"month-end", TriggerKind::Schedule, "Daily 23:30 UTC", false}}};
    for (const auto& seed : Seeds) {
        std::vector<std::string> pipelines;
        // The string_view makes this a comparison of text; two const char pointers would be
        // compared by address. A trigger that no pipeline names would get an empty list.
        for (const auto& pipeline : PipelineSeeds)
            if (std::string_view(pipeline.Trigger) == seed.Id) pipelines.push_back(pipeline.Id);
        // The last firing is a fixed 50 minutes before now, whatever the recurrence says. Only the
        // manual trigger, on-demand, has none.
        Put(session, Triggers, seed.Id,
            TriggerSummary{.Id = seed.Id,
                           .Kind = seed.Kind,
                           .Recurrence = seed.Recurrence,
                           .Enabled = seed.Enabled,
                           .Pipelines = vt::ReadOnlyList<std::string>(std::move(pipelines)),
                           .LastFire = seed.Kind == TriggerKind::Manual
                                           ? std::nullopt
                                           : std::optional(now.AddMinutes(-50))});
    }
}

// Stores each service with the pipelines that read or write it, then its reachability text, and
// last the credentials. The ids in the closing loop are the four services whose Auth is something
// other than a managed identity, so a new service with a key or password has to be added there
// too.
void AddServices(Session& session, vt::DateTimeOffset now) {
    struct Seed {
        const char* Id;
        const char* Kind;
        const char* Endpoint;
        const char* Auth;
        // Serves two purposes: the exact word "reachable" means the service answers, and any other
        // text is taken as the reason why it does not.
        const char* Reach;
    };
    constexpr std::array<Seed, 6> Seeds{{
        {"warehouse-sql", "SQL database", "tcp:carrowen-dw.example.internal,1433", "Managed identity",
         "reachable"},
        {"lake-storage", "Blob storage", "https://carrowenlake.blob.core.windows.net", "Account key",
         "reachable"},
        {"erp-api", "REST API", "https://erp.example.internal/api/v2", "OAuth client credentials",
         "reachable"},
        {"partner-sftp", "SFTP", "sftp://files.partner.example:22", "Password",
         "The connection timed out after 30 seconds; the partner's firewall may not admit this install."},
        {"archive-blob", "Blob storage", "https://carrowenarchive.blob.core.windows.net",
         "Shared access signature", "reachable"},
        {"events-hub", "Event stream", "sb://carrowen-events.example.internal", "Managed identity",
         "reachable"},
    }};
    int n = 0;
    for (const auto& seed : Seeds) {
        std::vector<std::string> users;
        // Source and sink are tested in one condition, so a pipeline that uses a service for both,
        // as bench-flow-500 does with lake-storage, is listed once. events-hub is named by no
        // pipeline and gets an empty list.
        for (const auto& pipeline : PipelineSeeds)
            if (std::string_view(pipeline.Source) == seed.Id || std::string_view(pipeline.Sink) == seed.Id)
                users.push_back(pipeline.Id);
        const bool reachable = std::string_view(seed.Reach) == "reachable";
        // Must be asked before reachable when the health is chosen: the events-hub row also says
        // "reachable" and would otherwise show as tested.
        const bool untested = std::string_view(seed.Id) == "events-hub";
        // n spaces the test times an hour apart in table order: warehouse-sql was tested 1 hour
        // ago and partner-sftp, with n = 3, 4 hours ago. An untested service has no time at all.
        Put(session, Services, seed.Id,
            LinkedServiceDetail{.Id = seed.Id,
                                .Kind = seed.Kind,
                                .Endpoint = seed.Endpoint,
                                .AuthMethod = seed.Auth,
                                .Health = untested    ? ServiceHealth::Untested
                                          : reachable ? ServiceHealth::Reachable
                                                      : ServiceHealth::Unreachable,
                                .LastTested = untested ? std::nullopt : std::optional(now.AddHours(-1 - n)),
                                .UnreachableReason =
                                    reachable ? std::nullopt : std::optional<std::string>(seed.Reach),
                                .UsedBy = vt::ReadOnlyList<std::string>(std::move(users))});
        session.Put(Reachability, seed.Id, seed.Reach);
        ++n;
    }
    // The credentials are the install's alone, kept apart from the records that answers carry. The demo's
    // are made up for this store and reach nothing.
    for (const char* id : {"lake-storage", "partner-sftp", "archive-blob", "erp-api"})
        session.Put(Secrets, id,
                    "\"demo-" + std::to_string(session.Next("df.secret") * 7919 + 104729) + "\"");
}

// Stores a record for each dataset and, under the same id, the cadence at which it is expected to
// be written. The ids are those that PipelineSeeds uses as inputs and outputs.
void AddDatasets(Session& session, vt::DateTimeOffset now) {
    struct Seed {
        const char* Id;
        const char* Source;
        const char* Format;
        int64_t Rows;
        // To be read against CadenceHours: orders was written 0.4 hours ago on a cadence of 1 and
        // is within it, while appointments, at 52 hours on a cadence of 6, is far past it.
        // Changing either number can change whether the dataset counts as late.
        double HoursAgo;
        double CadenceHours;
    };
    constexpr std::array<Seed, 11> Seeds{{{"orders", "warehouse-sql", "Parquet", 1284311, 0.4, 1},
                                          {"containers", "erp-api", "JSON", 48210, 0.3, 0.25},
                                          {"customers", "warehouse-sql", "CSV", 1840, 20, 24},
                                          {"invoices", "erp-api", "JSON", 96233, 30, 24},
                                          {"ledger", "lake-storage", "Parquet", 2205117, 9, 24},
                                          {"terminal-events", "lake-storage", "JSON", 5530021, 1.5, 1},
                                          {"gate-moves", "warehouse-sql", "Parquet", 880412, 3.5, 1},
                                          {"appointments", "partner-sftp", "CSV", 12044, 52, 6},
                                          {"drivers", "warehouse-sql", "CSV", 212, 2, 1},
                                          {"rates", "erp-api", "XML", 6402, 14, 24},
                                          {"yards", "lake-storage", "Parquet", 3320, 0.2, 0.25}}};
    for (const auto& seed : Seeds) {
        // Built anew for every dataset because the vectors are moved into the record below. The
        // fields of the nested struct carry Depth 1, one level below the columns that hold them.
        std::vector<SchemaField> address{
            SchemaField{.Name = "street", .Type = "string", .Nullable = true, .Depth = 1},
            SchemaField{.Name = "city", .Type = "string", .Depth = 1},
            SchemaField{.Name = "postal", .Type = "string", .Nullable = true, .Depth = 1}};
        std::vector<SchemaField> schema{
            SchemaField{.Name = "id", .Type = "string"},
            SchemaField{.Name = "changed_at", .Type = "timestamp"},
            SchemaField{.Name = "amount", .Type = "decimal(18,2)", .Nullable = true},
            SchemaField{.Name = "address",
                        .Type = "struct",
                        .Nullable = true,
                        .Children = vt::ReadOnlyList<SchemaField>(std::move(address))}};
        // A std::string, so that the comparisons below look at the text and not at pointers. XML
        // is the fallback: a format not listed here would also get the .xml extension.
        const std::string format = seed.Format;
        const auto extension = format == "Parquet" ? ".parquet"
                               : format == "JSON"  ? ".json"
                               : format == "CSV"   ? ".csv"
                                                   : ".xml";
        Put(session, Datasets, seed.Id,
            DatasetDetail{.Id = seed.Id,
                          .Source = seed.Source,
                          .Format = seed.Format,
                          .Path = "/" + std::string(seed.Source) + "/" + seed.Id + "/*" + extension,
                          .Rows = seed.Rows,
                          .LastWrite = now.AddHours(-seed.HoursAgo),
                          .Schema = vt::ReadOnlyList<SchemaField>(std::move(schema)),
                          .DriftNote = std::string_view(seed.Id) == "appointments"
                                           ? std::optional<std::string>(
                                                 "The partner added a column \"gate\" on the last "
                                                 "file; it is not read yet.")
                                           : std::nullopt});
        // Fractions of an hour are allowed: 0.25 for containers and yards is 15 minutes.
        Put(session, Cadences, seed.Id, vt::TimeSpan::FromHours(seed.CadenceHours));
    }
}

// Shared by AddNotebooks, which stores the notebooks, and AddNotebookCells, which fills them. An
// empty Folder or Connection means there is none; the code looks at the first character, so these
// pointers must not be null.
struct NotebookSeed {
    // Has to begin with a prefix of three characters such as "nb-", because AddNotebookCells cuts
    // off the first three to form the name it reads.
    const char* Id;
    const char* Title;
    const char* Folder;
    NotebookOwner Owner;
    const char* Connection;
    const char* Tag;
};
constexpr std::array<NotebookSeed, 7> NotebookSeeds{
    {{"nb-ledger-checks", "Ledger checks", "finance", NotebookOwner::Agent, "warehouse-sql", "checks"},
     {"nb-invoice-aging", "Invoice ageing", "finance", NotebookOwner::Mine, "warehouse-sql", "report"},
     {"nb-gate-dwell", "Gate dwell times", "operations/terminals", NotebookOwner::Agent, "lake-storage",
      "analysis"},
     {"nb-edi-parse", "EDI 315 parsing", "operations/terminals", NotebookOwner::Mine, "lake-storage",
      "parsing"},
     {"nb-driver-hours", "Driver hours", "operations", NotebookOwner::Mine, "warehouse-sql", "report"},
     {"nb-rate-drift", "Rate drift", "commercial", NotebookOwner::Agent, "erp-api", "analysis"},
     {"nb-scratch", "Scratch", "", NotebookOwner::Mine, "", "scratch"}}};

} // namespace

// Each demo notebook opens on a heading that says what it is for and the code that does it; a notebook
// that has cells already, or is no longer there, is left as it is.
void AddNotebookCells(Session& session) {
    for (const auto& seed : NotebookSeeds) {
        // Makes the function repeatable: a second call finds the cells in place and changes
        // nothing. It also means that the notebooks must be stored before the first call, or every
        // seed is skipped.
        if (!session.Get(Notebooks, seed.Id) || session.Get(NotebookCells, seed.Id)) continue;
        const std::string title = seed.Title;
        // The general set of cells. For nb-ledger-checks the code cell reads "ledger-checks", the
        // id without its prefix, and for nb-scratch the empty folder is written as "no folder".
        std::vector<NotebookCellSeed> cells{
            {.IsMarkdown = true,
             .Source = "# " + title + "\nFiled under " + (*seed.Folder ? seed.Folder : "no folder") +
                       ", tagged " + seed.Tag + "."},
            {.Source = "var rows = Read(\"" + std::string(seed.Id).substr(3) + "\");", .TimeoutSeconds = 120},
            {.Source = "Show(rows.Take(20));", .TimeoutSeconds = 120}};
        // Replaces the general cells completely. The script inside divides whole days by 30 and
        // caps the result at 3: 45 days past due falls in bucket 1, and 200 days gives 6 and lands
        // in bucket 3, which the last heading describes.
        if (std::string_view(seed.Id) == "nb-invoice-aging")
            cells = {
                {.IsMarkdown = true,
                 .Source = "# Invoice ageing\nOpen invoices by customer, in buckets of 30 days past due."},
                {.Source = "var open = Read(\"invoices\").Where(i => i.Paid == null);",
                 .TimeoutSeconds = 120},
                {.Source = "var buckets = open.GroupBy(i => Math.Min(3, (Today - i.Due).Days / 30));",
                 .TimeoutSeconds = 120},
                {.IsMarkdown = true, .Source = "Bucket 3 is 90 days and more; chase those first."},
                {.Source = "Show(buckets.OrderByDescending(b => b.Key));", .TimeoutSeconds = 120}};
        Put(session, NotebookCells, seed.Id, vt::ReadOnlyList<NotebookCellSeed>(std::move(cells)));
    }
}

namespace {

// n counts from 1 and spreads the times. The second notebook, nb-invoice-aging, ran 4 hours ago,
// was updated 2 hours ago and was committed 2 days ago. Every third notebook has no last run, and
// those at odd places have no commit.
void AddNotebooks(Session& session, vt::DateTimeOffset now) {
    int n = 0;
    for (const auto& seed : NotebookSeeds) {
        ++n;
        const bool connected = *seed.Connection != '\0';
        Put(session, Notebooks, seed.Id,
            NotebookSummary{.Id = seed.Id,
                            .Title = seed.Title,
                            .Folder = seed.Folder,
                            .Owner = seed.Owner,
                            .Tags = vt::ReadOnlyList<std::string>({std::string(seed.Tag)}),
                            .Connection =
                                connected ? std::optional<std::string>(seed.Connection) : std::nullopt,
                            .LastRun = n % 3 == 0 ? std::nullopt : std::optional(now.AddHours(-2 * n)),
                            .Updated = now.AddHours(-n),
                            .Committed = n % 2 == 0 ? std::optional(now.AddDays(-n)) : std::nullopt});
    }
    // Has to follow the loop, since AddNotebookCells passes over notebooks that are not in the
    // store yet.
    AddNotebookCells(session);
    struct Snippet {
        const char* Group;
        const char* Label;
        const char* Body;
    };
    constexpr std::array<Snippet, 6> SnippetSeeds{
        {{"Read", "Read a dataset", "df = read_dataset(\"orders\")"},
         {"Read", "Read yesterday's partition", "df = read_dataset(\"orders\", day=yesterday())"},
         {"Check", "Count nulls", "df.isnull().sum()"},
         {"Check", "Row count", "len(df)"},
         {"Write", "Write to the lake", "write_dataset(df, \"orders\", mode=\"append\")"},
         {"Write", "Upsert by id", "upsert_dataset(df, \"customers\", key=\"id\")"}}};
    int index = 0;
    for (const auto& snippet : SnippetSeeds) {
        // The zero-padded number makes the keys 001 to 006 sort as text in the order of the list;
        // unpadded, a 10 would come before a 2. The buffer holds seven digits and the terminator.
        char key[8];
        std::snprintf(key, sizeof key, "%03d", ++index);
        Put(session, Snippets, key,
            NotebookSnippet{.Group = snippet.Group, .Label = snippet.Label, .Body = snippet.Body});
    }
}

// Two days of history, a run every 40 minutes or so in rotation, finished by the clock as it goes; the
// last ones are still running now.
void AddRuns(Session& session, vt::DateTimeOffset now) {
    // The benchmark and the paused month-end pipeline are left out, which leaves 11 of the 13 in
    // rotation.
    std::vector<std::string> rotation;
    for (const auto& seed : PipelineSeeds)
        if (std::string_view(seed.Folder) != "benchmarks" && std::string_view(seed.Trigger) != "month-end")
            rotation.push_back(seed.Id);
    // 72 runs at 40 minutes apart make 2880 minutes, the two days.
    constexpr int Count = 72;
    for (int i = 0; i < Count; ++i) {
        // Runs are started from oldest to newest: i = 0 starts 2850 minutes before now and i = 71
        // starts 10 minutes before it.
        const auto started = now.AddMinutes(-40.0 * (Count - i) + 30);
        // The rotation ignores the pipelines' own triggers: each comes round again after 11 runs,
        // or 440 minutes. The first six get seven runs and the other five get six.
        const auto& pipeline = rotation[static_cast<size_t>(i) % rotation.size()];
        // Over the 72 runs this gives 8 manual ones, from i = 4 on, 4 by the agent, from i = 8 on,
        // and 60 scheduled.
        const char* by = i % 9 == 4 ? "Manual" : i % 17 == 8 ? "Agent" : "Schedule";
        StartRun(session, pipeline, by, started);
        // Moves the history forward before the next run is started. The 39 minutes stay one short
        // of the spacing, so the clock does not pass the next start.
        Advance(session, started.AddMinutes(39), vt::TimeSpan::MaxValue());
    }
    // Runs under way while the client first looks.
    StartRun(session, "orders-hourly", "Schedule", now.AddSeconds(-20));
    // Both pipelines are in the rotation too, where they last started 130 and 90 minutes before
    // now, so these runs come on top of their earlier history.
    StartRun(session, "containers-sync", "Schedule", now.AddSeconds(-5));
    Advance(session, now, vt::TimeSpan::MaxValue());
}

// The alerts no run raises: a service that cannot be reached, a drift in a partner's file, and a slow
// run since cleared. The install raises and clears the alerts of failed runs and stale datasets itself,
// as the history moves on.
void AddAlerts(Session& session, vt::DateTimeOffset now) {
    // Has to agree with AddServices, where partner-sftp is the one service with a reason for being
    // unreachable. The key is repeated as the alert's Id, and Target names the service's id.
    Put(session, Alerts, "alert-sftp-unreachable",
        Alert{.Id = "alert-sftp-unreachable",
              .Severity = AlertSeverity::Error,
              .Title = "partner-sftp is unreachable",
              .Why = "The last three tests timed out, so appointments-feed reads nothing new.",
              .Target = "partner-sftp",
              .Raised = now.AddHours(-5)});
    Put(session, Alerts, "alert-schema-drift",
        Alert{.Id = "alert-schema-drift",
              .Severity = AlertSeverity::Info,
              .Title = "Schema drift in appointments",
              .Why = "A new column \"gate\" arrived in the partner's file.",
              .Target = "appointments",
              .Raised = now.AddDays(-1)});
    // The only alert here that is already over: it sets both Acknowledged and Cleared, which the
    // two before it leave at their defaults.
    Put(session, Alerts, "alert-rates-cleared",
        Alert{.Id = "alert-rates-cleared",
              .Severity = AlertSeverity::Warning,
              .Title = "rates-refresh was slow",
              .Why = "It took three times its median.",
              .Target = "rates-refresh",
              .Raised = now.AddDays(-2),
              .Acknowledged = true,
              .Cleared = true});
}

} // namespace

// Runs the parts in an order to keep: the runs refer to pipelines by id, so AddPipelines comes
// well before AddRuns, and the alerts come last, beside whatever the history has raised. All parts
// get the same now, so their relative times fit together.
void AddDataFactory(Session& session, vt::DateTimeOffset now) {
    AddPipelines(session, now);
    AddTriggers(session, now);
    AddServices(session, now);
    AddDatasets(session, now);
    AddNotebooks(session, now);
    AddRuns(session, now);
    AddAlerts(session, now);
}

} // namespace Vantrel::Install::Demo
