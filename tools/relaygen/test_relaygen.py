#!/usr/bin/env python3
"""Self-test of the relay-client generator: the table's grammar, its error sentences, the order of
registration and the files it writes. Run directly or through CTest (relaygen.selftest)."""

import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, HERE)

import relaygen  # noqa: E402

HEADER = """module ziverur
namespace Vantrel::Ziverur::Application
registry ZiverurRelayJson
options Vantrel::Ziverur::Application::ZiverurRelayJsonOptions Ziverur/Application/ZiverurRelayJsonOptions.h
registration ZiverurRelayRegistration AddRelayedZiverurPorts
exception AccountingNotComposedException Vantrel::Ziverur::Application::AccountingNotComposedException Ziverur/Application/ZiverurExceptions.h
type Booking Vantrel::Ziverur::Application::Booking Ziverur/Application/Booking.h
type BookingStatus Vantrel::Ziverur::Application::BookingStatus Ziverur/Application/Booking.h
"""


def parse(body, header=HEADER):
    return relaygen.parse("ports.relay", header + body)


class Grammar(unittest.TestCase):
    def test_operations_of_every_shape(self):
        table = parse("""
port IBookingQueries maps AccountingNotComposedException
    ListAsync 91bc2080bc4441b9 () -> list<Booking>
    ContainersAsync f3adfac66a654832 (reference: text) -> list<text>
    DeleteAsync 1a6a6d6a06f78511 (reference: text?) -> text?
    MoveAsync 0f865bfa969ccb59 (reference: text, target: BookingStatus, at: instant?) -> void
    SlotsAsync 0000000000000001 (blocks: map<BookingStatus, integer>) -> map<text, list<time>>
""")
        port = table.ports[0]
        self.assertEqual(port.maps, ["AccountingNotComposedException"])
        self.assertEqual([op.name for op in port.operations],
                         ["ListAsync", "ContainersAsync", "DeleteAsync", "MoveAsync", "SlotsAsync"])
        move = port.operations[3]
        self.assertIsNone(move.result)
        self.assertEqual([(n, t.cpp(table)) for n, t in move.params],
                         [("reference", "std::string"), ("target", "BookingStatus"),
                          ("at", "std::optional<vt::DateTimeOffset>")])
        self.assertEqual(port.operations[4].result.cpp(table),
                         "vt::ReadOnlyMap<std::string, vt::ReadOnlyList<vt::TimeOnly>>")
        # Types in the order of first use, parameters before the result.
        self.assertEqual([t.text() for t in port.distinct_types()],
                         ["list<Booking>", "text", "list<text>", "text?", "BookingStatus", "instant?",
                          "map<BookingStatus, integer>", "map<text, list<time>>"])

    def test_errors_name_the_line_and_the_problem(self):
        cases = [
            ("port IBooking\n    ListAsync 91BC2080BC4441B9 () -> text\n", ":10: the contract id '91BC2080BC4441B9' of ListAsync is not 16 lower-case hexadecimal digits or 'none'."),
            ("port IBooking\n    ListAsync 91bc2080bc4441b () -> text\n", "is not 16 lower-case hexadecimal digits or 'none'."),
            ("port IBooking\n    List 91bc2080bc4441b9 () -> text\n", "the operation name 'List' does not end in Async."),
            ("port IBooking\n    ListAsync 91bc2080bc4441b9 () -> Lane\n", "the type 'Lane' is neither a type word nor declared with 'type'."),
            ("port IBooking\n    ListAsync 91bc2080bc4441b9 () -> text\n    ListAsync 91bc2080bc4441b8 () -> text\n", "the operation 'IBooking.ListAsync' is listed twice (first on line 10)."),
            ("port IBooking\nport IBooking\n", "the port 'IBooking' is listed twice (first on line 9)."),
            ("port Booking\n", "the port name 'Booking' does not begin with I and a capital."),
            ("port IBooking maps MissingException\n", "the exception 'MissingException' is not declared with 'exception'."),
            ("port IBooking maps AccountingNotComposedException AccountingNotComposedException\n", "is mapped twice."),
            ("    ListAsync 91bc2080bc4441b9 () -> text\n", "an operation must follow a 'port' line."),
            ("port IBooking\n    ListAsync 91bc2080bc4441b9 (cancellation: text) -> text\n", "the parameter name 'cancellation' of ListAsync is reserved"),
            ("port IBooking\n    ListAsync 91bc2080bc4441b9 (a: text, a: text) -> text\n", "the parameter 'a' of ListAsync is listed twice."),
            ("port IBooking\n    ListAsync 91bc2080bc4441b9 (text) -> text\n", "the parameter 'text' of ListAsync reads 'name: type'."),
            ("port IBooking\n    ListAsync 91bc2080bc4441b9 () -> text??\n", "is optional twice."),
            ("port IBooking\n    ListAsync 91bc2080bc4441b9 () -> map<integer, text>\n", "a map key is text or a declared enum"),
            ("port IBooking\n    ListAsync 91bc2080bc4441b9 () -> list<text\n", "the type 'list<text' has unbalanced '<' and '>'."),
            ("port IBooking\n    ListAsync 91bc2080bc4441b9 -> text\n", "an operation reads 'NameAsync contract (name: type, ...) -> result'."),
            ("ports IBooking\n", "'ports' is not a keyword of the table."),
            ("port IBooking\nmodule other\n", "'module' belongs before the first port."),
            ("type text std::string x.h\n", "'text' is a type word and cannot be declared."),
            ("type Booking X x.h\n", "the type 'Booking' is declared twice."),
            ("type timespan vt::TimeSpan x.h\n", "'timespan' is a type word and cannot be declared."),
            ("type Outcome Outcome<A x.h\n", "'Outcome<A' is not a C++ name."),
            ("order alphabetical\n", "'order' is 'ordinal' or 'table'."),
            ("port IBooking\norder table\n", "'order' belongs before the first port."),
            ("requires Owner\n", "'requires' names one role: User or Admin."),
            ("port IBooking requires\n", "'requires' names one role: User or Admin."),
            ("port IBooking maps AccountingNotComposedException requires Admin\n", "is not declared with 'exception'."),
            ("port IBooking\nrequires Admin\n", "'requires' belongs before the first port."),
            ("caller yes\n", "'caller' takes no value."),
            ("port IBooking\n    ListAsync 91bc2080bc4441b9 (caller: text) -> text\n", "the parameter name 'caller' of ListAsync is reserved"),
        ]
        for body, expected in cases:
            with self.subTest(body=body):
                with self.assertRaises(relaygen.TableError) as caught:
                    parse(body)
                self.assertIn(expected, str(caught.exception))
                self.assertTrue(str(caught.exception).startswith("ports.relay:"))

    def test_missing_heading_is_named(self):
        with self.assertRaises(relaygen.TableError) as caught:
            relaygen.parse("ports.relay", "module ziverur\n")
        self.assertEqual(str(caught.exception), "ports.relay: the table names no 'namespace'.")

    def test_nesting_is_bounded(self):
        deep = "list<" * 20 + "text" + ">" * 20
        with self.assertRaises(relaygen.TableError) as caught:
            parse("port IBooking\n    ListAsync 91bc2080bc4441b9 () -> %s\n" % deep)
        self.assertIn("nests more than 16 levels", str(caught.exception))


class Output(unittest.TestCase):
    def test_registration_follows_ordinal_order_of_port_names(self):
        table = parse("port IPlaceQueries\nport IPartyViews\nport IBookingQueries\nport IBookingContainerReads\n"
                      "port IBookingCommands\n")
        text = relaygen.write_registration_source(table)
        order = [line.split("<")[1].split(">")[0] for line in text.splitlines() if "AddSingleton<" in line]
        self.assertEqual(order, ["IBookingCommands", "IBookingContainerReads", "IBookingQueries", "IPartyViews",
                                 "IPlaceQueries"])

    def test_registration_follows_the_table_where_it_fixes_the_order(self):
        table = parse("port IPlaceQueries\nport IPartyViews\nport IBookingQueries\n", HEADER + "order table\n")
        text = relaygen.write_registration_source(table)
        order = [line.split("<")[1].split(">")[0] for line in text.splitlines() if "AddSingleton<" in line]
        self.assertEqual(order, ["IPlaceQueries", "IPartyViews", "IBookingQueries"])
        self.assertIn("in the order of the ports table", relaygen.write_registration_header(table))

    def test_time_spans_are_declared_only_where_used(self):
        plain = parse("port IBookingQueries\n    ListAsync 91bc2080bc4441b9 () -> text\n")
        self.assertNotIn("vt::TimeSpan", relaygen.write_registry_header(plain))
        table = parse("port IBookingQueries\n    WaitAsync 91bc2080bc4441b9 (wait: timespan?) -> timespan\n")
        op = table.ports[0].operations[0]
        self.assertEqual(op.params[0][1].cpp(table), "std::optional<vt::TimeSpan>")
        registry = relaygen.write_registry_header(table)
        self.assertIn("    vt::TimeSpan,\n    std::optional<vt::TimeSpan>,", registry)

    def test_an_alias_names_one_instance_of_a_generic_record(self):
        table = parse("type OffsetOutcome Vantrel::Ziverur::Application::Outcome<Vantrel::Ziverur::Application::Booking> "
                      "Ziverur/Application/Outcome.h\n"
                      "port IBookingCommands\n    PostAsync 91bc2080bc4441b9 (booking: Booking) -> OffsetOutcome\n")
        op = table.ports[0].operations[0]
        self.assertEqual(op.result.cpp(table),
                         "Vantrel::Ziverur::Application::Outcome<Vantrel::Ziverur::Application::Booking>")
        source = relaygen.write_client_source(table, table.ports[0])
        self.assertIn("RelayJsonTypes::Require<Vantrel::Ziverur::Application::Outcome<"
                      "Vantrel::Ziverur::Application::Booking>>(ZiverurRelayJson()),  // OffsetOutcome", source)

    def test_port_without_types_holds_no_type_information(self):
        table = parse("port IBookingCommands\n    TouchAsync 00000000000000ff () -> void\n")
        text = relaygen.write_client_source(table, table.ports[0])
        self.assertNotIn("ClientTypes", text)
        self.assertIn("vt::Task<> BookingCommandsRelayClient::TouchAsync(vt::CancellationToken cancellation) {\n"
                      "    return m_relay->InvokeAsync(\n", text)

    def test_files_are_listed_written_once_and_stale_ones_removed(self):
        with tempfile.TemporaryDirectory() as folder:
            table_path = os.path.join(folder, "ports.relay")
            out = os.path.join(folder, "out")
            with open(table_path, "w") as f:
                f.write(HEADER + "port IBookingQueries\n    ListAsync 91bc2080bc4441b9 () -> list<Booking>\nport IZoneReads\n")
            script = os.path.join(HERE, "relaygen.py")
            listed = subprocess.run([sys.executable, script, "--list", table_path, out], check=True,
                                    capture_output=True, text=True).stdout.split(";")
            subprocess.run([sys.executable, script, table_path, out], check=True)
            written = sorted(os.path.join(d, n) for d, _, names in os.walk(out) for n in names
                             if n != "relaygen.stamp")
            self.assertEqual(written, sorted(listed))
            self.assertIn(os.path.join(out, "include/Ziverur/Application/IBookingQueries.h"), written)
            self.assertIn(os.path.join(out, "src/ZoneReadsRelayClient.cpp"), written)

            client = os.path.join(out, "src/BookingQueriesRelayClient.cpp")
            before = os.stat(client).st_mtime_ns
            os.utime(client, ns=(before - 10**9, before - 10**9))
            subprocess.run([sys.executable, script, table_path, out], check=True)
            self.assertEqual(os.stat(client).st_mtime_ns, before - 10**9)

            with open(table_path, "w") as f:
                f.write(HEADER + "port IBookingQueries\n")
            subprocess.run([sys.executable, script, table_path, out], check=True)
            self.assertFalse(os.path.exists(os.path.join(out, "src/ZoneReadsRelayClient.cpp")))

    def test_bad_table_ends_the_run_with_its_sentence(self):
        with tempfile.TemporaryDirectory() as folder:
            table_path = os.path.join(folder, "ports.relay")
            with open(table_path, "w") as f:
                f.write(HEADER + "port IBooking\n    ListAsync nothex () -> text\n")
            run = subprocess.run([sys.executable, os.path.join(HERE, "relaygen.py"), table_path, folder],
                                 capture_output=True, text=True)
            self.assertEqual(run.returncode, 1)
            self.assertIn("ports.relay:10: the contract id 'nothex'", run.stderr)


class ZiverurTable(unittest.TestCase):
    def test_ports_and_their_refusal_mappings(self):
        table = relaygen.load(os.path.join(ROOT, "modules/ziverur/contracts/ports/ZiverurPorts.relay"))
        self.assertEqual(len(table.ports), 84)
        names = [p.name for p in table.ports]
        self.assertEqual(len(set(names)), 84)
        maps = {p.name: p.maps for p in table.ports if p.maps}
        accounting = ["AccountingNotComposedException"]
        expected = {name: accounting for name in (
            "IBookingQueries", "IBillingQueries", "IChargedRecordQueries", "IContainerQueries", "IDriverQueries", "IOrderQueries",
            "IPartyViews", "IQuoteQueries", "IRateQueries", "IShippingLineQueries", "ITariffQueries",
            "ITripQueries")}
        expected["ITerminalQueries"] = accounting + ["TerminalCatalogueUnavailableException"]
        expected["IPlaceQueries"] = ["CountryDirectoryUnavailableException", "LocodeDirectoryUnavailableException"]
        expected["IPlaceCommands"] = ["LocodeDirectoryUnavailableException"]
        for name in ("ICityQueries", "IServiceAreaCities", "IServiceAreaQueries"):
            expected[name] = ["PostalCodeDirectoryUnavailableException"]
        self.assertEqual(maps, expected)
        for exception in table.exceptions.values():
            self.assertEqual(exception.cpp, "Vantrel::Ziverur::Application::" + exception.name)


class Serving(unittest.TestCase):
    """The install's side: per port a handler interface with the table's types and a dispatch entry
    keyed by the same contract ids and argument names as the client."""

    def test_handler_and_dispatch_follow_the_table(self):
        table = parse("""
port IBookingQueries maps AccountingNotComposedException
    ListAsync 91bc2080bc4441b9 () -> list<Booking>
    MoveAsync 0f865bfa969ccb59 (reference: text, target: BookingStatus, at: instant?) -> void
""")
        port = table.ports[0]
        header = relaygen.write_handler_header(table, port)
        self.assertIn("class BookingQueriesHandler {", header)
        self.assertIn("    virtual Vantrel::Install::RelayAnswer<vt::ReadOnlyList<Booking>> ListAsync() = 0;", header)
        # Past 110 columns the parameters stand one a line.
        self.assertIn("    virtual void MoveAsync(\n            std::string reference,\n            BookingStatus target,\n"
                      "            std::optional<vt::DateTimeOffset> at) = 0;", header)
        self.assertIn('#include "Ziverur/Application/Booking.h"', header)
        self.assertIn("void ServeBookingQueries(Vantrel::Install::RelayDispatch& dispatch, "
                      "std::shared_ptr<BookingQueriesHandler> handler);", header)
        source = relaygen.write_handler_source(table, port)
        self.assertIn('dispatch.Add("IBookingQueries", "ListAsync", "91bc2080bc4441b9", '
                      'Vantrel::Install::InstallRole::User,\n'
                      '                 [handler, &wire](const Vantrel::Install::RelayCaller&, '
                      'const vt::json::Value&) {\n'
                      '        return RelayDispatch::Answer(handler->ListAsync(), wire);', source)
        self.assertIn('        auto reference = RelayDispatch::Arg<std::string>(args, "reference", wire);\n'
                      '        auto target = RelayDispatch::Arg<BookingStatus>(args, "target", wire);\n'
                      '        auto at = RelayDispatch::Arg<std::optional<vt::DateTimeOffset>>(args, "at", wire);\n'
                      '        handler->MoveAsync(std::move(reference), std::move(target), std::move(at));\n'
                      '        return RelayDispatch::Done();', source)
        self.assertIn("const vt::json::SerializerOptions& wire = ZiverurRelayJson().Options();", source)

    def test_contract_ids_are_named_and_a_port_may_carry_none(self):
        table = parse("""
port IBookingQueries
    ListAsync 91bc2080bc4441b9 () -> list<Booking>
    GetAsync none (key: text) -> text?
""")
        port = table.ports[0]
        self.assertEqual([op.contract for op in port.operations], ["91bc2080bc4441b9", ""])
        named = ('    struct Contract {\n'
                 '        static constexpr std::string_view ListAsync = "91bc2080bc4441b9";\n'
                 '        static constexpr std::string_view GetAsync = "";\n'
                 '    };')
        self.assertIn(named, relaygen.write_handler_header(table, port))
        self.assertIn(named, relaygen.write_client_header(table, port))
        # A call without a contract id: the client sends none, the install's entry takes it without.
        self.assertIn('Module, Port, "GetAsync", std::nullopt, args.Build(),', relaygen.write_client_source(table, port))
        self.assertIn('Module, Port, "ListAsync", std::string("91bc2080bc4441b9"),', relaygen.write_client_source(table, port))
        self.assertIn('dispatch.Add("IBookingQueries", "GetAsync", "", ', relaygen.write_handler_source(table, port))
        with self.assertRaises(relaygen.TableError) as refused:
            parse("port IBookingQueries\n    GetAsync None (key: text) -> text?\n")
        self.assertIn("is not 16 lower-case hexadecimal digits or 'none'.", str(refused.exception))

    def test_roles_and_the_caller_reach_the_entries_and_handlers(self):
        table = parse("""
requires Admin
caller
port IBookingQueries
    ListAsync 91bc2080bc4441b9 () -> list<Booking>
port IBookingCommands requires User maps AccountingNotComposedException
    MoveAsync 0f865bfa969ccb59 (reference: text) -> void
""")
        queries, commands = table.ports
        self.assertEqual(commands.maps, ["AccountingNotComposedException"])
        self.assertEqual([table.required(p) for p in table.ports], ["Admin", "User"])
        self.assertIn("    virtual Vantrel::Install::RelayAnswer<vt::ReadOnlyList<Booking>> ListAsync(\n"
                      "            const Vantrel::Install::RelayCaller& caller) = 0;",
                      relaygen.write_handler_header(table, queries))
        source = relaygen.write_handler_source(table, queries)
        self.assertIn('"91bc2080bc4441b9", Vantrel::Install::InstallRole::Admin,\n'
                      '                 [handler, &wire](const Vantrel::Install::RelayCaller& caller, '
                      'const vt::json::Value&) {\n'
                      '        return RelayDispatch::Answer(handler->ListAsync(caller), wire);', source)
        source = relaygen.write_handler_source(table, commands)
        self.assertIn("Vantrel::Install::InstallRole::User,", source)
        self.assertIn("handler->MoveAsync(caller, std::move(reference));", source)
        # The clients are the same whatever the install demands.
        plain = parse("""
port IBookingQueries
    ListAsync 91bc2080bc4441b9 () -> list<Booking>
""")
        for path, write in relaygen.outputs(plain, "out").items():
            if "BookingQueries" in path:
                self.assertEqual(write(), relaygen.outputs(table, "out")[path]())

    def test_serving_files_are_listed_and_written_for_ports_with_operations(self):
        with tempfile.TemporaryDirectory() as folder:
            table_path = os.path.join(folder, "ports.relay")
            out = os.path.join(folder, "out")
            with open(table_path, "w") as f:
                f.write(HEADER + "port IBookingQueries\n    ListAsync 91bc2080bc4441b9 () -> list<Booking>\nport IZoneReads\n")
            script = os.path.join(HERE, "relayserve.py")
            listed = subprocess.run([sys.executable, script, "--list", table_path, out], check=True,
                                    capture_output=True, text=True).stdout.split(";")
            subprocess.run([sys.executable, script, table_path, out], check=True)
            written = sorted(os.path.join(d, n) for d, _, names in os.walk(out) for n in names
                             if n != "relayserve.stamp")
            self.assertEqual(written, sorted(listed))
            self.assertEqual(written, sorted([
                os.path.join(out, "include/Install/Serving/Ziverur/Application/BookingQueriesHandler.h"),
                os.path.join(out, "src/BookingQueriesHandler.cpp")]))

    def test_every_ziverur_operation_is_served_under_its_contract(self):
        table = relaygen.load(os.path.join(ROOT, "modules/ziverur/contracts/ports/ZiverurPorts.relay"))
        sources = "".join(relaygen.write_handler_source(table, p) for p in table.ports if p.operations)
        for port in table.ports:
            for op in port.operations:
                self.assertIn('dispatch.Add("%s", "%s", "%s"' % (port.name, op.name, op.contract), sources)


if __name__ == "__main__":
    unittest.main()
