# Read by CTest after the tests the programs list are added (tests/CMakeLists.txt): the tests here run
# alone. A window that any other test shows on the shared display takes the keyboard as it opens, so a
# test that watches where the keyboard goes cannot share the display.
set_tests_properties(FileDialogFixture.TheWindowsFileDialogTakesTheKeyboardWhenItOpens PROPERTIES RUN_SERIAL TRUE)
