# cataloguegen_generate(<target> TABLE <table> OUTDIR <dir>)
#
# Runs tools/cataloguegen/cataloguegen.py over a catalogue table at build time and adds what it writes
# (type descriptors, control and item factories, one rows source per group) to <target>: the sources
# as its own, the include folder as a public one. Editing the table regenerates exactly the files whose
# text changed (its list of rows groups decides which files exist).

include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/GeneratedSources.cmake)
set(CATALOGUEGEN_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/cataloguegen.py)

function(cataloguegen_generate target)
  cmake_parse_arguments(ARG "" "TABLE;OUTDIR" "" ${ARGN})
  carrowen_generated_sources(${target} SCRIPT ${CATALOGUEGEN_SCRIPT} TABLE ${ARG_TABLE} OUTDIR ${ARG_OUTDIR}
                             STAMP cataloguegen.stamp WHAT "control catalogue")
endfunction()
