#!/usr/bin/env python3
"""Self-test of the catalogue generator: the table's grammar, its checks and error sentences, the
orders it writes and that it rewrites only files whose text changed. Run directly or through CTest
(cataloguegen.selftest)."""

import os
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, HERE)

import cataloguegen  # noqa: E402

BASE = """controls
  Stack
  Grid
  Map pending

enum Orientation | Toolkit/Core/Orientation.h | Horizontal Vertical

rows Layout

type UiElement element abstract | Toolkit/Core/UiElement.h
  IsVisible | bool | scalar | rw | "Whether it draws."
  Children | read-only list<UiElement> | - | ro

type Stack : UiElement | Toolkit/Core/Stack.h
  Orientation | Orientation | scalar | rw
  Spacing | float | scalar | rw | "Gap between children."

type Grid : UiElement | Toolkit/Core/Grid.h
  Rows | list<GridLength> | collection | ro
  RowSpacing | float | scalar | rw
  Columns | list<GridLength> | collection | ro
  ColumnSpacing | float | scalar | rw
  Items | list<Cell> | collection | ro

type Cell item | Toolkit/Core/Cell.h | fields
  Text | string | - | rw

value GridLength = ::Vantrel::GridLength | Vantrel.GridLength

rows Maps pending

type Map : UiElement | -
  Zoom | double | scalar | rw
  Layers | list<MapLayer> | collection | ro
"""


def parse(text=BASE):
    return cataloguegen.parse("test.catalogue", text)


class Grammar(unittest.TestCase):
    def test_counts_include_pending_groups(self):
        counts = cataloguegen.counts(parse())
        self.assertEqual(counts["controls"], 3)
        self.assertEqual(counts["markup"], 10)
        self.assertEqual(counts["collection"], 4)
        self.assertEqual(counts["inspector"], 12)
        self.assertEqual(counts["readonly"], 5)
        self.assertEqual(counts["items"], 1)

    def test_stated_totals_are_checked(self):
        parse("totals controls 3 markup 10 scalar 6 collection 4 inspector 12\n" + BASE)
        with self.assertRaises(cataloguegen.TableError) as caught:
            parse("totals markup 11\n" + BASE)
        self.assertIn("states 11 markup rows but holds 10", str(caught.exception))

    def test_value_types_parse_into_their_parts(self):
        tree = cataloguegen.parse_vtype("function(string -> pair(IconGlyph, colour)?)")
        self.assertEqual(tree, ("fn", [("name", "string")],
                                ("opt", ("pair", ("name", "IconGlyph"), ("name", "colour")))))
        self.assertEqual(cataloguegen.notation(tree), "function(string -> pair(IconGlyph, colour)?)")
        self.assertEqual(cataloguegen.parse_vtype("read-only list<read-only list<CodeSpan>>"),
                         ("rolist", ("rolist", ("name", "CodeSpan"))))

    def test_maps_are_dictionaries_held_as_std_maps(self):
        tree = cataloguegen.parse_vtype("read-only list<read-only map<string, pair(string?, int)>>")
        self.assertEqual(tree, ("rolist", ("romap", ("name", "string"),
                                           ("pair", ("opt", ("name", "string")), ("name", "int")))))
        self.assertEqual(cataloguegen.notation(tree), "read-only list<read-only map<string, pair(string?, int)>>")
        for broken in ("map<string>", "map<string, int, bool>"):
            with self.assertRaises(ValueError):
                cataloguegen.parse_vtype(broken)
        table = parse(BASE.replace("  Text | string | - | rw\n",
                                   "  Text | string | - | rw\n  Values | map<string, string?> | - | ro\n"
                                   "  Rule | function(read-only map<string, string?> -> bool) | - | rw\n"))
        source = cataloguegen.write_rows_source(table, table.groups[0])
        self.assertIn("Catalogue::Fits<Catalogue::MapOf<std::string, std::optional<std::string>>, Member>", source)
        self.assertIn("Catalogue::Fn<bool(Catalogue::MapOf<std::string, std::optional<std::string>>)>", source)
        controls = cataloguegen.write_controls_source(table)
        self.assertIn('"map<string, string?>", "System.Collections.Generic.Dictionary`2[System.String,System.String]"',
                      controls)
        self.assertIn('"System.Collections.Generic.IReadOnlyDictionary`2[System.String,System.String]"', controls)

    def test_a_value_may_be_a_nested_type(self):
        text = BASE.replace("  Text | string | - | rw\n", "  Text | string | - | rw\n  Row | Grid::Row? | - | rw\n")
        text += "value Grid::Row = std::shared_ptr<::Vantrel::Grid::Row> | Vantrel.Grid+Row | Toolkit/Core/Grid.h\n"
        table = parse(text)
        self.assertEqual(table.values["Grid::Row"][1], "Vantrel.Grid+Row")
        source = cataloguegen.write_rows_source(table, table.groups[0])
        self.assertIn("std::optional<std::shared_ptr<::Vantrel::Grid::Row>>", source)
        self.assertIn("&Types::V_Grid_Row_opt", source)

    def test_descriptions_keep_escaped_quotes_and_backslashes(self):
        table = parse(BASE.replace('"Gap between children."', r'"A \"gap\" of \\n pixels."'))
        spacing = [m for m in table.types["Stack"].members if m.name == "Spacing"][0]
        self.assertEqual(spacing.description, r'A "gap" of \n pixels.')


class Checks(unittest.TestCase):
    def assertRefused(self, text, sentence):
        with self.assertRaises(cataloguegen.TableError) as caught:
            parse(text)
        self.assertIn(sentence, str(caught.exception))

    def test_names_that_differ_only_in_case_are_refused(self):
        self.assertRefused(BASE.replace("  Orientation | Orientation", "  SPACING | Orientation"),
                           "Stack.Spacing clashes with Stack.SPACING")
        self.assertRefused(BASE.replace("  Grid\n", "  Grid\n  GRID\n"), "the control GRID clashes with Grid")

    def test_collections_and_scalars_keep_their_rules(self):
        self.assertRefused(BASE.replace("Rows | list<GridLength> | collection | ro",
                                        "Rows | list<GridLength> | collection | rw"),
                           "is filled in place")
        self.assertRefused(BASE.replace("Spacing | float | scalar | rw", "Spacing | float | scalar | ro"),
                           "needs a setter")
        self.assertRefused(BASE.replace("Rows | list<GridLength> | collection", "Rows | float | collection"),
                           "holds a list<...>")

    def test_unknown_names_are_refused_outside_pending_groups(self):
        self.assertRefused(BASE.replace("value GridLength", "value GridSize"),
                           "the value type GridLength of Grid.Rows is neither")
        # MapLayer is not in the table, but its group is pending.
        parse()

    def test_a_built_control_cannot_sit_in_a_pending_group(self):
        self.assertRefused(BASE.replace("  Map pending", "  Map"), "the control Map is in a pending rows group")

    def test_a_control_must_be_a_creatable_element(self):
        self.assertRefused(BASE.replace("  Stack\n", "  Stack\n  Cell\n"), "the control Cell is not an element")
        self.assertRefused(BASE.replace("  Stack\n", "  Stack\n  UiElement\n"),
                           "the control UiElement is not an element that can be created")

    def test_errors_name_the_line(self):
        self.assertRefused(BASE.replace("  IsVisible | bool | scalar | rw", "  IsVisible | bool | sometimes | rw"),
                           "test.catalogue:11: the markup column of IsVisible")


class Output(unittest.TestCase):
    def test_markup_rows_are_ordinal_by_type_then_name(self):
        table = parse()
        rows = cataloguegen.markup_order([m for t in table.types.values() for m in t.members])
        names = ["%s.%s" % (m.owner.name, m.name) for m in rows]
        self.assertEqual(names[:5], ["Grid.ColumnSpacing", "Grid.Columns", "Grid.Items", "Grid.RowSpacing",
                                     "Grid.Rows"])

    def test_rows_source_holds_accessors_for_its_own_types_only(self):
        table = parse()
        text = cataloguegen.write_rows_source(table, table.groups[0])
        self.assertIn('#include "Toolkit/Core/Stack.h"', text)
        self.assertNotIn("Map", text)
        self.assertIn("static_assert(Catalogue::Fits<float, Member>", text)
        self.assertIn("Catalogue::IsLiveList", text)
        # Inspector rows keep declaration order: Rows before Columns.
        self.assertLess(text.index('InspectableProperty(&Types::Grid, "Rows"'),
                        text.index('InspectableProperty(&Types::Grid, "Columns"'))
        # Data members of a fields type are read and written directly.
        self.assertIn("return (e.Text); }", text)
        self.assertIn("e.Text = std::move(v);", text)

    def test_pending_groups_generate_nothing(self):
        table = parse()
        files = cataloguegen.outputs(table, "/out")
        self.assertIn("/out/src/ControlRowsLayout.cpp", files)
        self.assertNotIn("/out/src/ControlRowsMaps.cpp", files)
        controls = cataloguegen.write_controls_source(table)
        self.assertIn("MakeGrid", controls)
        # The controls source defines every built type's descriptor, with its class for typeid.
        self.assertIn('constinit const TypeDescriptor Grid{"Grid", "Vantrel.Grid", &UiElement', controls)
        self.assertNotIn("MakeMap", controls)

    def test_a_headers_folder_is_its_types_namespace(self):
        table = parse(BASE.replace("rows Maps pending", "rows Maps").replace("Map pending", "Map").replace(
            "type Map : UiElement | -", "type Map : UiElement | Toolkit/Maps/Map.h").replace(
            "Layers | list<MapLayer> | collection | ro", "Basemap | Basemap | scalar | rw") +
            "enum Basemap | Toolkit/Maps/Map.h | Off Streets\n")
        controls = cataloguegen.write_controls_source(table)
        self.assertIn("std::make_shared<::Vantrel::Maps::Map>()", controls)
        self.assertIn('TypeDescriptor Map{"Map", "Vantrel.Maps.Map", &UiElement', controls)
        self.assertIn("static_cast<int32_t>(::Vantrel::Maps::Basemap::Off) == 0", controls)
        header = cataloguegen.write_types_header(table)
        self.assertIn('VT_TYPE_NAME_AS(::Vantrel::Maps::Map, "Vantrel.Maps.Map")', header)
        self.assertIn("namespace Vantrel::Maps {\nclass Map;", header)
        rows = cataloguegen.write_rows_source(table, table.groups[1])
        self.assertIn("ReadMap_Zoom(::Vantrel::Maps::Map& e)", rows)
        self.assertIn("Catalogue::Fits<::Vantrel::Maps::Basemap, Member>", rows)

    def test_a_second_table_derives_from_the_first_in_its_own_namespace(self):
        table = parse("namespace Vantrel::Markup::Generated\nheaders Markup/Generated\n"
                      "extern Panel | Toolkit/Core/Panel.h | ::Vantrel::Generated::Types::Panel | Catalogue/Generated/CatalogueTypes.h\n"
                      "controls\n  Form\n"
                      "rows Form\n"
                      "type Form : Panel | Markup/Form.h\n"
                      "  Content | Panel | - | rw\n")
        header = cataloguegen.write_types_header(table)
        self.assertIn("namespace Vantrel::Markup::Generated {", header)
        self.assertIn("using ::Vantrel::Generated::MarkupRow;", header)
        self.assertIn("inline constexpr const TypeDescriptor& Panel = ::Vantrel::Generated::Types::Panel;", header)
        self.assertNotIn("class Panel;", header)
        self.assertIn('#include "Catalogue/Generated/CatalogueTypes.h"', header)
        controls = cataloguegen.write_controls_source(table)
        self.assertIn('TypeDescriptor Form{"Form", "Vantrel.Markup.Form", &::Vantrel::Generated::Types::Panel',
                      controls)
        self.assertIn('#include "Markup/Generated/CatalogueTypes.h"', controls)
        self.assertNotIn("&Types::Panel,", controls)
        files = sorted(os.path.relpath(p, "out") for p in cataloguegen.outputs(table, "out"))
        self.assertEqual(files, [os.path.join("include", "Markup", "Generated", "CatalogueTypes.h"),
                                 os.path.join("src", "ControlRowsForm.cpp"), os.path.join("src", "test.cpp")])
        for text, sentence in (("namespace Carrowen\n" + BASE, "test.catalogue:1: a namespace line is"),
                               ("namespace Vantrel::Markup::Generated\n" + BASE,
                                "names the folder of its headers"),
                               ("controls\n  Panel\nextern Panel | Toolkit/Core/Panel.h | ::X::Panel | X.h\n",
                                "the control Panel is not an element that can be created.")):
            with self.assertRaises(cataloguegen.TableError) as caught:
                parse(text)
            self.assertIn(sentence, str(caught.exception))

    def test_only_changed_files_are_rewritten(self):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "test.catalogue")
            out = os.path.join(folder, "out")
            with open(path, "w", encoding="utf-8") as f:
                f.write(BASE)
            self.assertEqual(cataloguegen.main([path, out]), 0)
            stamps = {}
            for root, _, names in os.walk(out):
                for name in names:
                    stamps[os.path.join(root, name)] = os.stat(os.path.join(root, name)).st_mtime_ns
            with open(path, "w", encoding="utf-8") as f:
                f.write(BASE.replace('"Gap between children."', '"The gap between children."'))
            os.utime(path)
            self.assertEqual(cataloguegen.main([path, out]), 0)
            changed = {p for p in stamps if p.endswith(".cpp") or p.endswith(".h")
                       if os.stat(p).st_mtime_ns != stamps[p]}
            self.assertEqual(changed, {os.path.join(out, "src", "ControlRowsLayout.cpp")})

    def test_the_project_table_holds_the_stated_totals(self):
        table = cataloguegen.load(os.path.join(ROOT, "toolkit", "catalogue", "ToolkitControls.catalogue"))
        self.assertTrue(table.totals)
        markup = cataloguegen.load(os.path.join(ROOT, "markup", "generated", "MarkupControls.catalogue"))
        self.assertEqual(markup.namespace, "Vantrel::Markup::Generated")


if __name__ == "__main__":
    unittest.main()
