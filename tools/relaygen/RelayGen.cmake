# relaygen_generate(<target> TABLE <table> OUTDIR <dir>)
#
# Runs tools/relaygen/relaygen.py over a ports table at build time and adds what it writes (port
# interfaces, relay clients, the JSON registry and the registration) to <target>: the sources as its
# own, the include folder as a public one. Editing the table regenerates exactly the files whose text
# changed (its list of ports decides which files exist).

include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/GeneratedSources.cmake)
set(RELAYGEN_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/relaygen.py)

function(relaygen_generate target)
  cmake_parse_arguments(ARG "" "TABLE;OUTDIR" "" ${ARGN})
  carrowen_generated_sources(${target} SCRIPT ${RELAYGEN_SCRIPT} TABLE ${ARG_TABLE} OUTDIR ${ARG_OUTDIR}
                             STAMP relaygen.stamp WHAT "relay client")
endfunction()

# relaygen_serve(<target> TABLE <table> OUTDIR <dir>)
#
# The install's side of the same table: per port a handler interface (typed arguments and result) and
# its dispatch entry (decode by argument name, call, encode), added to <target> as relaygen_generate
# adds the clients. The target implements the handlers and links the module that owns the table's
# wire registry.
set(RELAYSERVE_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/relayserve.py)

function(relaygen_serve target)
  cmake_parse_arguments(ARG "" "TABLE;OUTDIR" "" ${ARGN})
  carrowen_generated_sources(${target} SCRIPT ${RELAYSERVE_SCRIPT} TABLE ${ARG_TABLE} OUTDIR ${ARG_OUTDIR}
                             STAMP relayserve.stamp WHAT "relay handler")
  # The serving script is a front of relaygen.py: a change to either writes the files again.
  add_custom_command(OUTPUT ${ARG_OUTDIR}/relayserve.stamp APPEND DEPENDS ${RELAYGEN_SCRIPT})
endfunction()
