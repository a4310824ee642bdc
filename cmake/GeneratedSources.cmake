# carrowen_generated_sources(<target> SCRIPT <script> TABLE <table> OUTDIR <dir> STAMP <name> WHAT <text>)
#
# Runs a code generator of tools/ over its table at build time and adds what it writes to <target>:
# the sources as its own, the include folder as a public one. The generator is asked at configuration
# time which files it writes (`--list`); the table is a dependency of the build and of the
# configuration, so editing it regenerates exactly the files whose text changed.

find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(CARROWEN_GENERATED_FILES_HELPER ${CMAKE_CURRENT_LIST_DIR}/../tools/generated_files.py)

function(carrowen_generated_sources target)
  cmake_parse_arguments(ARG "" "SCRIPT;TABLE;OUTDIR;STAMP;WHAT" "" ${ARGN})
  execute_process(
    COMMAND ${Python3_EXECUTABLE} ${ARG_SCRIPT} --list ${ARG_TABLE} ${ARG_OUTDIR}
    OUTPUT_VARIABLE generated
    ERROR_VARIABLE problem
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "The ${ARG_WHAT} table cannot be read: ${problem}")
  endif()
  set(scripts ${ARG_SCRIPT} ${CARROWEN_GENERATED_FILES_HELPER})
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ARG_TABLE} ${scripts})
  set(stamp ${ARG_OUTDIR}/${ARG_STAMP})
  # The stamp is the rule's output and the files its by-products, so Ninja rebuilds only the files
  # whose text the generator changed.
  add_custom_command(
    OUTPUT ${stamp}
    BYPRODUCTS ${generated}
    COMMAND ${Python3_EXECUTABLE} ${ARG_SCRIPT} ${ARG_TABLE} ${ARG_OUTDIR}
    DEPENDS ${ARG_TABLE} ${scripts}
    COMMENT "Generating the ${ARG_WHAT} sources from ${ARG_TABLE}"
    VERBATIM)
  list(FILTER generated INCLUDE REGEX "\\.cpp$")
  target_sources(${target} PRIVATE ${stamp} ${generated})
  target_include_directories(${target} PUBLIC ${ARG_OUTDIR}/include)
endfunction()
