# Dependencies point one way, up the list the top-level CMakeLists.txt gives: the core; what the server
# side needs (identity, geography, gfx, kernel, the modules' contracts, the chat's data, the install, the
# agent runtime and the modules' agent tools); what draws (toolkit, catalogue, markup, the entity kits,
# the kernel's screens, the modules' screens, the chat app); the composition root; the executable.
# carrowen_check_layers(<lowest> ... <highest>) stops the configuration when a library links (directly,
# publicly or privately) one that stands above it in the list, so a shortcut back up the layers cannot
# creep in unnoticed.
function(carrowen_check_layers)
  set(layers ${ARGN})
  list(LENGTH layers count)
  math(EXPR last "${count} - 1")
  foreach(index RANGE ${last})
    list(GET layers ${index} target)
    if(NOT TARGET ${target})
      message(FATAL_ERROR "Layer check: '${target}' is not a target of this build.")
    endif()
    get_target_property(direct ${target} LINK_LIBRARIES)
    get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
    set(links)
    foreach(link IN LISTS direct interface)
      # Static libraries record their private links as $<LINK_ONLY:name>.
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
      list(APPEND links "${link}")
    endforeach()
    foreach(link IN LISTS links)
      list(FIND layers "${link}" linkIndex)
      if(linkIndex GREATER index)
        message(FATAL_ERROR "Layer check: ${target} links ${link}, which stands above it. Dependencies "
                            "must point down the layers: ${layers}.")
      endif()
    endforeach()
  endforeach()
endfunction()

# The libraries a target links, directly or through the libraries it links, publicly or privately
# (the targets of this build only), in <out>.
function(carrowen_linked_closure target out)
  set(seen)
  set(pending ${target})
  while(pending)
    list(POP_FRONT pending current)
    get_target_property(imported ${current} IMPORTED)
    if(imported)
      continue()
    endif()
    get_target_property(direct ${current} LINK_LIBRARIES)
    get_target_property(interface ${current} INTERFACE_LINK_LIBRARIES)
    foreach(link IN LISTS direct interface)
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
      if(TARGET "${link}" AND NOT link IN_LIST seen)
        list(APPEND seen "${link}")
        list(APPEND pending "${link}")
      endif()
    endforeach()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# carrowen_check_forbidden_links(<target> FORBIDDEN <library>...) stops the configuration when
# <target> links one of the libraries, however far down its links it comes in: a program the layers
# would allow to reach them (the local install stands above the screens) is still refused them.
function(carrowen_check_forbidden_links target)
  cmake_parse_arguments(ARG "" "" "FORBIDDEN" ${ARGN})
  carrowen_linked_closure(${target} links)
  foreach(library IN LISTS ARG_FORBIDDEN)
    if(NOT TARGET ${library})
      message(FATAL_ERROR "Forbidden-links check: '${library}' is not a target of this build.")
    endif()
    if(library IN_LIST links)
      message(FATAL_ERROR "Forbidden-links check: ${target} links ${library}, which it must not: it links no "
                          "screen, toolkit, markup, entity or catalogue library (${ARG_FORBIDDEN}).")
    endif()
  endforeach()
endfunction()
