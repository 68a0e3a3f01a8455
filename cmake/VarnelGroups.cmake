# varnel_build_groups(TARGET name DIR out SOURCE_DIR src GROUPS a b ... [FILES f ...] [DEPENDS ...]):
# builds each src/<group>.json into out/<group>.cgr with varnel-build against
# the build's engine (with a settings root inside `out`) and copies the plain
# FILES beside them; the target `name` makes them all.
function(varnel_build_groups)
  cmake_parse_arguments(ARG "" "TARGET;DIR;SOURCE_DIR" "GROUPS;FILES;DEPENDS" ${ARGN})
  set(settings "${ARG_DIR}/settings")
  set(env ${CMAKE_COMMAND} -E env "VARNEL_SETTINGS_DIR=${settings}" "VARNEL_ENGINE_DIR=${VARNEL_ENGINE_DIR}")
  set(outputs "")
  foreach(file ${ARG_FILES})
    add_custom_command(OUTPUT "${ARG_DIR}/${file}"
      COMMAND ${CMAKE_COMMAND} -E copy "${ARG_SOURCE_DIR}/${file}" "${ARG_DIR}/${file}"
      DEPENDS "${ARG_SOURCE_DIR}/${file}"
      VERBATIM)
    list(APPEND outputs "${ARG_DIR}/${file}")
  endforeach()
  foreach(group ${ARG_GROUPS})
    add_custom_command(OUTPUT "${ARG_DIR}/${group}.cgr"
      COMMAND ${CMAKE_COMMAND} -E make_directory "${settings}"
      COMMAND ${env} $<TARGET_FILE:varnel-build> "${ARG_SOURCE_DIR}/${group}.json" -o "${ARG_DIR}/${group}.cgr"
      DEPENDS "${ARG_SOURCE_DIR}/${group}.json" varnel-build ${ARG_DEPENDS}
      COMMENT "Building the group ${group}.cgr"
      VERBATIM)
    list(APPEND outputs "${ARG_DIR}/${group}.cgr")
  endforeach()
  add_custom_target(${ARG_TARGET} ALL DEPENDS ${outputs})
endfunction()
