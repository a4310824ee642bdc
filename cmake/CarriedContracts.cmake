# A target that copies a module's carried contract files (modules/<module>/carried/contracts/<module>/)
# into <destination>/contracts/<module>, where the programs built there read them, and makes each of
# the dependents wait for it. Copied on every build, so an edited contract arrives without a relink.
function(carrowen_carry_contracts target module destination)
  file(GLOB files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/modules/${module}/carried/contracts/${module}/*.json)
  add_custom_target(${target}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${destination}/contracts/${module}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${files} ${destination}/contracts/${module}
    COMMENT "Copying the ${module} module's carried contracts"
    VERBATIM)
  foreach(dependent IN LISTS ARGN)
    add_dependencies(${dependent} ${target})
  endforeach()
endfunction()
