#!/usr/bin/env python3
"""The include check over small trees: what it passes and what it refuses, one fault a case.

Run: test_check_includes.py (exits 1 when a case fails)."""

import contextlib
import importlib.util
import io
import os
import sys
import tempfile
import unittest

_spec = importlib.util.spec_from_file_location(
    "check_includes", os.path.join(os.path.dirname(os.path.abspath(__file__)), "check-includes.py"))
check_includes = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(check_includes)


def header(namespace, *lines):
    body = "\n".join(lines)
    return "#pragma once\n%s\nnamespace %s {\nclass Thing;\n} // namespace %s\n" % (body, namespace, namespace)


class CheckIncludesTest(unittest.TestCase):
    def run_check(self, files):
        """The faults the check prints over a tree of these files (path: text)."""
        with tempfile.TemporaryDirectory() as top:
            for path, text in files.items():
                full = os.path.join(top, path)
                os.makedirs(os.path.dirname(full), exist_ok=True)
                with open(full, "w", encoding="utf-8") as f:
                    f.write(text)
            out = io.StringIO()
            with contextlib.redirect_stdout(out):
                code = check_includes.main(top)
        faults = out.getvalue().splitlines()
        self.assertEqual(code, 1 if faults else 0)
        return faults

    def test_headers_whose_names_live_where_their_path_says_pass(self):
        self.assertEqual(self.run_check({
            "modules/ziverur/screens/orders/include/Ziverur/Presentation/OrdersPage.h":
                header("Vantrel::Ziverur::Presentation"),
            # The folders' first names, and the header's own name after them.
            "modules/monitor/screens/module/include/Monitor/Presentation/MonitorShell.h": header("Vantrel::Monitor"),
            "kernel/include/Application/ForeignText.h": header("Vantrel::Application::ForeignText"),
            "markup/entity/include/Markup/Entity/RecordForm.h": header("Vantrel::Markup"),
            "modules/datafactory/screens/pipelines/include/DataFactory/Presentation/Pipelines/PipelinesPage.h":
                header("Vantrel::DataFactory::Presentation::Pipelines"),
            # Each chat library's prefix stands for Vantrel::Chat, its Workflows/ for Vantrel::Workflows.
            "chat/designer/canvas/include/Chat/Workspace/Workflows/Ui/WorkflowCanvas.h": header("Vantrel::Workflows::Ui"),
            "chat/data/store/include/Chat/Data/Storage/LocalChatCache.h": header("Vantrel::Chat::Storage"),
            "chat/data/messages/include/Chat/Data/ChatMessage.h": header("Vantrel::Chat"),
            "chat/workflows/interpreter/include/Chat/Runtime/Agents/StepGraph.h": header("Vantrel::Chat::Agents"),
            # The toolkit's folders stand for Vantrel itself, its maps' for Vantrel::Maps.
            "toolkit/controls/include/Toolkit/Controls/Button.h": header("Vantrel"),
            "toolkit/controls/include/Toolkit/Controls/Charts/BarChart.h": header("Vantrel::Charts"),
            "toolkit/maps/include/Toolkit/Maps/MapView.h": header("Vantrel::Maps"),
            "toolkit/geography/include/Toolkit/Geography/GeoPoint.h": header("Vantrel::Maps"),
            "tests/support/include/TestSupport/ChatFixture.h": header("Vantrel::Chat::Testing"),
            # The desktop's sign-in and settings surface hold the names of Vantrel::Identity and
            # Vantrel::Settings under its own prefix.
            "app/desktop/include/Desktop/Identity/SignInOptions.h": header("Vantrel::Identity"),
            "app/desktop/include/Desktop/Settings/SettingsSurface.h": header("Vantrel::Settings"),
            # The core's own names, a header that only registers type names with the core, and a shared
            # fixture that is one test program's own stand outside the rule.
            "core/include/vt/text.h": header("vt"),
            "app/desktop/include/Desktop/HostServiceNames.h":
                '#pragma once\n#include "vt/type_name.h"\nVT_TYPE_NAME(Vantrel::Desktop::Thing)\n',
            "tests/support/include/TestSupport/RelayFakes.h": header("relay_tests"),
            # A forward declaration before the header's own namespace does not count.
            "modules/ziverur/screens/module/include/Ziverur/Presentation/FormDate.h":
                "namespace Vantrel::Markup {\nclass RecordForm;\n}\n" + header("Vantrel::Ziverur::Presentation"),
            "app/main.cpp": '#include "Ziverur/Presentation/OrdersPage.h"\n#include <string>\n',
        }), [])

    def test_a_header_whose_names_live_elsewhere_is_refused(self):
        cases = [
            ("modules/datafactory/screens/pipelines/include/DataFactory/Presentation/NewPipelineDialog.h",
             "Vantrel::DataFactory::Pipelines"),
            ("chat/designer/page/include/Chat/Workspace/Designer/ChatWorkflowsPage.h", "Vantrel::Workflows::Ui"),
            ("chat/screens/panel/include/Chat/Workspace/Screens/ChatPanel.h", "Vantrel::Chat::Presentation"),
            ("chat/data/workflow/include/Chat/Data/Workflows/WorkflowDocument.h", "Vantrel::Chat::Workflows"),
            ("app/desktop/include/Desktop/InstallSignIn.h", "Vantrel::Identity"),
            ("toolkit/controls/include/Toolkit/Controls/BarChart.h", "Vantrel::Charts"),
            ("toolkit/maps/include/Toolkit/Maps/MapView.h", "Vantrel"),
            ("tests/support/include/TestSupport/Fixture.h", "Vantrel::Chat"),
        ]
        for path, namespace in cases:
            with self.subTest(path=path):
                faults = self.run_check({path: header(namespace)})
                self.assertEqual(len(faults), 1, faults)
                self.assertIn(path, faults[0])
                self.assertIn("its names live in %s" % namespace, faults[0])

    def test_a_header_that_opens_no_vantrel_namespace_is_refused(self):
        cases = [
            ("kernel/include/Application/Loose.h", "#pragma once\nstruct Loose {};\n"),
            ("modules/ziverur/contracts/wire/include/Ziverur/Application/Names.h", header("ziverur_names")),
            ("app/desktop/include/Desktop/Names.h",
             '#pragma once\nnamespace detail {\nstruct Thing;\n}\nVT_TYPE_NAME(detail::Thing)\n'),
        ]
        for path, text in cases:
            with self.subTest(path=path):
                faults = self.run_check({path: text})
                self.assertEqual(len(faults), 1, faults)
                self.assertIn(path, faults[0])
                self.assertIn("opens no Vantrel:: namespace", faults[0])

    def test_a_module_header_sits_under_its_layers_full_prefix(self):
        cases = [
            # The screens' bundle under the contracts' prefix.
            ("modules/ziverur/screens/bundle/include/Ziverur/Application/ZiverurUseCases.h",
             "Vantrel::Ziverur::Application", "Ziverur/Presentation/"),
            ("modules/ziverur/contracts/orders/include/Ziverur/Presentation/Order.h",
             "Vantrel::Ziverur::Presentation", "Ziverur/Application/"),
            ("modules/monitor/agents/include/Monitor/Application/MonitorTools.h",
             "Vantrel::Monitor::Application", "Monitor/Agents/"),
            # Each chat library has one prefix of its own: a header under another library's prefix, or
            # under none, is refused.
            ("chat/workflows/mapper/include/Workflows/Ui/WorkflowGraph.h", "Vantrel::Workflows::Ui", "Chat/Runtime/"),
            ("chat/services/recorders/include/Chat/Storage/ChatSessionRecorder.h", "Vantrel::Chat::Storage",
             "Chat/Runtime/"),
            ("chat/screens/panel/include/Chat/Runtime/Agents/AgentChat.h", "Vantrel::Chat::Agents", "Chat/Workspace/"),
            ("chat/services/edits/include/Chat/Data/Application/SessionService.h", "Vantrel::Chat::Application",
             "Chat/Runtime/"),
            # The desktop keeps every header under Desktop/.
            ("app/desktop/include/Identity/SignInOptions.h", "Vantrel::Identity", "Desktop/"),
        ]
        for path, namespace, prefix in cases:
            with self.subTest(path=path):
                faults = self.run_check({path: header(namespace)})
                self.assertEqual(len(faults), 1, faults)
                self.assertIn(path, faults[0])
                self.assertIn("sits outside its prefix %s" % prefix, faults[0])

    def test_a_header_under_a_prefix_another_library_owns_is_refused(self):
        cases = [
            ("markup/include/Markup/Entity/RecordForm.h", "Vantrel::Markup", "Markup/Entity/"),
            ("install/include/Install/Identity/IdentityService.h", "Vantrel::Install::Identity", "Install/Identity/"),
            ("kernel/include/Application/Screens/IHostedModule.h", "Vantrel::Application", "Application/Screens/"),
        ]
        for path, namespace, prefix in cases:
            with self.subTest(path=path):
                faults = self.run_check({path: header(namespace)})
                self.assertEqual(len(faults), 1, faults)
                self.assertIn(path, faults[0])
                self.assertIn("sits under %s, the prefix of another library" % prefix, faults[0])

    def test_the_last_namespace_opened_is_the_headers_own(self):
        faults = self.run_check({
            "modules/communications/contracts/messages/include/Communications/Application/Messages/Message.h":
                header("Vantrel::Communications::Application::Messages")
                + header("Vantrel::Communications::Application::Hosting")})
        self.assertEqual(len(faults), 1, faults)
        self.assertIn("Vantrel::Communications::Application::Hosting", faults[0])

    def test_headers_and_includes_outside_the_layout_are_refused(self):
        cases = [
            ({"markup/include/Reveal/Reveal.h": header("Vantrel::Reveal")}, "sits outside its prefix Markup/"),
            ({"markup/include/Markup/Form.h": header("Vantrel::Markup"), "app/main.cpp": "#include <Markup/Form.h>\n"},
             'is included as "Markup/Form.h"'),
            ({"app/main.cpp": '#include "string"\n'}, "is not a project header"),
            ({"app/main.cpp": '#include "TestSupport/Fixture.h"\n'}, "is a test fixture"),
            ({"tests/app/Fixture.h": "", "tests/app/sub/ATest.cpp": '#include "../Fixture.h"\n'},
             "climbs out of its folder"),
        ]
        for files, fault in cases:
            with self.subTest(fault=fault):
                faults = self.run_check(files)
                self.assertEqual(len(faults), 1, faults)
                self.assertIn(fault, faults[0])


if __name__ == "__main__":
    sys.exit(0 if unittest.main(exit=False, verbosity=1).result.wasSuccessful() else 1)
