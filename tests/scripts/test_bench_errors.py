#!/usr/bin/env python3
"""scripts/bench-errors over small benchmark reports: which figures it names as measuring nothing.

Run: test_bench_errors.py (exits 1 when a case fails)."""

import importlib.machinery
import importlib.util
import json
import os
import tempfile
import unittest

_path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "bench-errors")
_loader = importlib.machinery.SourceFileLoader("bench_errors", _path)
_spec = importlib.util.spec_from_loader("bench_errors", _loader)
bench_errors = importlib.util.module_from_spec(_spec)
_loader.exec_module(bench_errors)


def run(name, **fields):
    return dict({"name": name, "run_name": name, "run_type": "iteration", "iterations": 1,
                 "real_time": 3.0, "cpu_time": 0.4, "time_unit": "s"}, **fields)


class BenchErrorsTest(unittest.TestCase):
    def named(self, benchmarks=None, console=""):
        """What the script names over a report of these runs (None: no report written)."""
        with tempfile.TemporaryDirectory() as top:
            report = os.path.join(top, "report.json")
            if benchmarks is not None:
                with open(report, "w") as out:
                    json.dump({"context": {}, "benchmarks": benchmarks}, out)
            log = os.path.join(top, "console.txt")
            with open(log, "w") as out:
                out.write(console)
            return bench_errors.errors(report, log)

    def test_figures_of_refused_calls_are_named(self):
        # Fifty clients whose every call was refused, reported as if they had been answered.
        refused = run("BM_FiftyClientsReadingInvoices/50/0/iterations:1/real_time", clients=50, calls=88223,
                      failed=88223, p50_ms=1.68, p99_ms=2.32, reply_MB=0, writes=0)
        named = self.named([refused])
        self.assertEqual(1, len(named))
        self.assertIn("BM_FiftyClientsReadingInvoices/50/0", named[0])
        self.assertIn("failed 88223 of 88223 calls", named[0])

    def test_failed_counters_under_any_prefix_are_named(self):
        saves = run("BM_FiftyClientsListing/50/0", calls=900, failed=0, save_calls=30, save_failed=2)
        named = self.named([saves])
        self.assertEqual(1, len(named))
        self.assertIn("save_failed 2", named[0])

    def test_an_error_is_named_with_its_message(self):
        errored = run("BM_OrderSaveOverHttp", error_occurred=True, error_message="A save failed: 403")
        self.assertEqual(["BM_OrderSaveOverHttp: A save failed: 403"], self.named([errored]))

    def test_figures_that_stand_are_not_named(self):
        cases = [
            run("BM_FiftyClientsSaving/50/0", calls=4000, failed=0),
            run("BM_JournalMonth100kPostings", reply_MB=21.5),
            # A counter that merely mentions failures is not a count of failed calls.
            run("BM_Retries", failed_over_ms=3.0),
        ]
        self.assertEqual([], self.named(cases))

    def test_without_a_report_the_console_errors_are_named(self):
        console = "BM_A    1 ms\nBM_B    ERROR OCCURRED: 'no preview'\n"
        self.assertEqual(["BM_B    ERROR OCCURRED: 'no preview'"], self.named(None, console))


if __name__ == "__main__":
    unittest.main()
