# Dependencies point one way: core → gfx → toolkit → kernel → modules → composition root → executable.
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
