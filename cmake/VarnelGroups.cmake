# varnel_build_groups(TARGET name DIR out SOURCE_DIR src GROUPS a b ... [FILES f ...]
#   [PACKAGE p.vnl START a [NEEDS TYPE-GUID ...]] [DEPENDS ...]):
# builds each src/<group>.json into out/<group>.cgr with varnel-build against
# the build's engine (with a settings root inside `out`), copies the plain
# FILES beside them and, with PACKAGE, packs out/<START>.cgr into out/<PACKAGE>
# with varnel-pack, naming the other groups as groups of the project and
# needing the engine version this source tree builds and the NEEDS types.
# The target `name` makes them all.

# The version comes from the one place the library takes it from.
file(STRINGS "${CMAKE_CURRENT_LIST_DIR}/../core/foundation/ChannelType.h" varnel_engine_version_line
     REGEX "kEngineVersion = [0-9]+;")
string(REGEX MATCH "[0-9]+" VARNEL_ENGINE_VERSION "${varnel_engine_version_line}")
if(NOT VARNEL_ENGINE_VERSION)
  message(FATAL_ERROR "the engine version was not found in core/foundation/ChannelType.h")
endif()

function(varnel_build_groups)
  cmake_parse_arguments(ARG "" "TARGET;DIR;SOURCE_DIR;PACKAGE;START" "GROUPS;FILES;NEEDS;DEPENDS" ${ARGN})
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
  set(groups "")
  foreach(group ${ARG_GROUPS})
    add_custom_command(OUTPUT "${ARG_DIR}/${group}.cgr"
      COMMAND ${CMAKE_COMMAND} -E make_directory "${settings}"
      COMMAND ${env} $<TARGET_FILE:varnel-build> "${ARG_SOURCE_DIR}/${group}.json" -o "${ARG_DIR}/${group}.cgr"
      DEPENDS "${ARG_SOURCE_DIR}/${group}.json" varnel-build ${ARG_DEPENDS}
      COMMENT "Building the group ${group}.cgr"
      VERBATIM)
    list(APPEND groups "${ARG_DIR}/${group}.cgr")
  endforeach()
  list(APPEND outputs ${groups})
  if(ARG_PACKAGE)
    set(options --start "${ARG_DIR}/${ARG_START}.cgr" -o "${ARG_DIR}/${ARG_PACKAGE}" --min-engine ${VARNEL_ENGINE_VERSION})
    foreach(group ${ARG_GROUPS})
      if(NOT group STREQUAL ARG_START)
        list(APPEND options --group "${ARG_DIR}/${group}.cgr")
      endif()
    endforeach()
    foreach(type ${ARG_NEEDS})
      list(APPEND options --needs ${type})
    endforeach()
    add_custom_command(OUTPUT "${ARG_DIR}/${ARG_PACKAGE}"
      COMMAND ${env} $<TARGET_FILE:varnel-pack> ${options}
      DEPENDS ${groups} varnel-pack ${ARG_DEPENDS}
      COMMENT "Packing the project ${ARG_PACKAGE}"
      VERBATIM)
    list(APPEND outputs "${ARG_DIR}/${ARG_PACKAGE}")
  endif()
  add_custom_target(${ARG_TARGET} ALL DEPENDS ${outputs})
endfunction()
