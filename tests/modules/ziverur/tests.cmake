# Ports of the tests' own table, generated the same way as the module's, so that the generated
# clients' handling of arguments, results and refusals is tested on operations of every shape.
include(${PROJECT_SOURCE_DIR}/tools/relaygen/RelayGen.cmake)
set(testDir ${CMAKE_CURRENT_SOURCE_DIR}/modules/ziverur/relay)
add_library(vantrel_ziverur_test_ports STATIC)
target_include_directories(vantrel_ziverur_test_ports PUBLIC ${testDir})
target_link_libraries(vantrel_ziverur_test_ports PUBLIC vantrel_ziverur)
relaygen_generate(vantrel_ziverur_test_ports
  TABLE ${testDir}/TestPorts.relay
  OUTDIR ${CMAKE_CURRENT_BINARY_DIR}/ziverur_test_generated)
target_link_libraries(vantrel_ziverur_tests PRIVATE vantrel_ziverur_test_ports)
add_test(NAME relaygen.selftest COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/relaygen/test_relaygen.py)

# The screens read the carried contracts of the source tree; their golden images share the toolkit's
# comparison.
target_compile_definitions(vantrel_ziverur_tests PRIVATE
  ZIVERUR_CARRIED_DIR="${PROJECT_SOURCE_DIR}/modules/ziverur/carried")
target_link_libraries(vantrel_ziverur_tests PRIVATE vantrel_gfx_test_support)
# The screen tests sit in the folders of the screens they test; the fixtures they share stay above them.
target_include_directories(vantrel_ziverur_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/modules/ziverur/screens)
