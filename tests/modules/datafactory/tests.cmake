# The data factory's screens, with the toolkit's golden-image comparison and pinned fonts.
target_link_libraries(vantrel_datafactory_tests PRIVATE vantrel_gfx_test_support)
