# carrowen_module_library(<target> FOLDERS <folder>... [TABLE <ports table>])
#
# A business module's library: every <folder>/<domain>/*.cpp is a source and every
# <folder>/<domain>/include a public include folder (a domain keeps its headers beside its sources);
# it links the kernel. With a ports table, the relay generator adds the port interfaces, clients,
# registry and registration.
include(${PROJECT_SOURCE_DIR}/tools/relaygen/RelayGen.cmake)

function(carrowen_module_library target)
  cmake_parse_arguments(ARG "" "TABLE" "FOLDERS" ${ARGN})
  set(sources)
  set(includes)
  foreach(folder IN LISTS ARG_FOLDERS)
    file(GLOB found CONFIGURE_DEPENDS ${folder}/*/*.cpp)
    list(APPEND sources ${found})
    file(GLOB found LIST_DIRECTORIES true ${folder}/*/include)
    list(APPEND includes ${found})
  endforeach()
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${includes})
  target_link_libraries(${target} PUBLIC carrowen_kernel vt_core)
  if(ARG_TABLE)
    relaygen_generate(${target} TABLE ${ARG_TABLE} OUTDIR ${CMAKE_CURRENT_BINARY_DIR}/generated)
  endif()
endfunction()
