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

# tramelo_register_local_server(<target> <CLSID> <ProgID> [<description>])
# Registers a class of a local server program after every build, in the
# registry of the build tree, with its bus service file under
# ${CMAKE_BINARY_DIR}/share/dbus-1/services (XDG_DATA_HOME of the build tree).
function(tramelo_register_local_server target clsid progid)
  set(description "${progid}")
  if(ARGC GREATER 3)
    set(description "${ARGV3}")
  endif()
  add_dependencies(${target} tramelo-regsvr)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_BINARY_DIR}/registry"
    COMMAND ${CMAKE_COMMAND} -E env "TRAMELO_CONFIG_DIR=${CMAKE_BINARY_DIR}/registry"
            "XDG_DATA_HOME=${CMAKE_BINARY_DIR}/share"
            $<TARGET_FILE:tramelo-regsvr> /local ${clsid} ${progid} $<TARGET_FILE:${target}> ${description}
    COMMENT "Registering ${progid}"
    VERBATIM)
endfunction()
