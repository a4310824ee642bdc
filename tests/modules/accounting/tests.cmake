# The accounting pages' golden images share the toolkit's comparison and pinned fonts.
target_link_libraries(vantrel_accounting_tests PRIVATE vantrel_gfx_test_support)
# The screens read the module's carried contracts from the source tree.
target_compile_definitions(vantrel_accounting_tests PRIVATE
  ACCOUNTING_CARRIED_DIR="${PROJECT_SOURCE_DIR}/modules/accounting/carried")
# The screen tests sit in the folders of the screens they test; the fakes they share stay above them.
target_include_directories(vantrel_accounting_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/modules/accounting/screens)
