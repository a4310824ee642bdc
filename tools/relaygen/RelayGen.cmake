# relaygen_generate(<target> TABLE <table> OUTDIR <dir>)
#
# Runs tools/relaygen/relaygen.py over a ports table at build time and adds what it writes (port
# interfaces, relay clients, the JSON registry and the registration) to <target>: the sources as its
# own, the include folder as a public one. The table is a dependency of the build and of the
# configuration (its list of ports decides which files exist), so editing it regenerates exactly the
# files whose text changed.

find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(RELAYGEN_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/relaygen.py)

function(relaygen_generate target)
  cmake_parse_arguments(ARG "" "TABLE;OUTDIR" "" ${ARGN})
  execute_process(
    COMMAND ${Python3_EXECUTABLE} ${RELAYGEN_SCRIPT} --list ${ARG_TABLE} ${ARG_OUTDIR}
    OUTPUT_VARIABLE generated
    ERROR_VARIABLE problem
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "The ports table cannot be read: ${problem}")
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ARG_TABLE} ${RELAYGEN_SCRIPT})
  set(stamp ${ARG_OUTDIR}/relaygen.stamp)
  # The stamp is the rule's output and the files its by-products, so Ninja rebuilds only the files
  # whose text the generator changed.
  add_custom_command(
    OUTPUT ${stamp}
    BYPRODUCTS ${generated}
    COMMAND ${Python3_EXECUTABLE} ${RELAYGEN_SCRIPT} ${ARG_TABLE} ${ARG_OUTDIR}
    DEPENDS ${ARG_TABLE} ${RELAYGEN_SCRIPT}
    COMMENT "Generating relay clients from ${ARG_TABLE}"
    VERBATIM)
  list(FILTER generated INCLUDE REGEX "\\.cpp$")
  target_sources(${target} PRIVATE ${stamp} ${generated})
  target_include_directories(${target} PUBLIC ${ARG_OUTDIR}/include)
endfunction()
