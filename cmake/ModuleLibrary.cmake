# carrowen_module_library(<target> FOLDERS <folder>... [TABLE <ports table>] [SCREENS_OF <contracts>])
#
# A business module's library: every <folder>/<domain>/*.cpp is a source and every
# <folder>/<domain>/include a public include folder (a domain keeps its headers beside its sources);
# it links the kernel. With a ports table, the relay generator adds the port interfaces, clients,
# registry and registration.
#
# A module is two libraries: its contracts (records, rules, ports, generated relay clients, the
# application layer), which link the kernel and nothing that draws, and its screens (SCREENS_OF the
# contracts library), which link the contracts, the entity kits and what the screens take of the kernel.
include(${PROJECT_SOURCE_DIR}/tools/relaygen/RelayGen.cmake)

function(carrowen_module_library target)
  cmake_parse_arguments(ARG "" "TABLE;SCREENS_OF" "FOLDERS" ${ARGN})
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
  if(ARG_SCREENS_OF)
    target_link_libraries(${target} PUBLIC ${ARG_SCREENS_OF} vantrel_entity carrowen_kernel_screens)
  endif()
  if(ARG_TABLE)
    relaygen_generate(${target} TABLE ${ARG_TABLE} OUTDIR ${CMAKE_CURRENT_BINARY_DIR}/generated)
  endif()
endfunction()
