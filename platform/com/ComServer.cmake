# tramelo_register_server(<target>)
# Registers an in-process server library after every build, in the registry
# of the build tree (${CMAKE_BINARY_DIR}/registry), where the program and the
# tools started from the build tree find it.
function(tramelo_register_server target)
  add_dependencies(${target} tramelo-regsvr)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_BINARY_DIR}/registry"
    COMMAND ${CMAKE_COMMAND} -E env "TRAMELO_CONFIG_DIR=${CMAKE_BINARY_DIR}/registry"
            $<TARGET_FILE:tramelo-regsvr> $<TARGET_FILE:${target}>
    COMMENT "Registering ${target}"
    VERBATIM)
endfunction()
