# The monitor screens' golden images share the toolkit's comparison and pinned fonts.
target_link_libraries(vantrel_monitor_tests PRIVATE vantrel_gfx_test_support)
