# The accounting pages' golden images share the toolkit's comparison and pinned fonts.
target_link_libraries(vantrel_accounting_tests PRIVATE vantrel_gfx_test_support)
