# varnel_example(NAME name PLAY file FILES file... [SUMMARY text] [WATCH value...]):
# registers an example project whose built files lie in <build>/examples/<name>/.
# It writes the example's card "example.txt" there (the file to play, a line
# about it and the values worth watching) and installs the card with FILES
# into <prefix>/share/varnel/examples/<name>/. varnel-viewer lists the
# examples it finds (--list-examples), plays one by name (--example NAME) and
# plays "demo" when it is given no project.
function(varnel_example)
  cmake_parse_arguments(ARG "" "NAME;PLAY;SUMMARY" "FILES;WATCH" ${ARGN})
  if(NOT ARG_NAME OR NOT ARG_PLAY OR NOT ARG_FILES)
    message(FATAL_ERROR "varnel_example needs NAME, PLAY and FILES")
  endif()
  if(NOT ARG_PLAY IN_LIST ARG_FILES)
    message(FATAL_ERROR "varnel_example ${ARG_NAME}: PLAY ${ARG_PLAY} is not one of its FILES")
  endif()
  set(dir "${CMAKE_BINARY_DIR}/examples/${ARG_NAME}")
  set(card "play ${ARG_PLAY}\n")
  if(ARG_SUMMARY)
    string(APPEND card "summary ${ARG_SUMMARY}\n")
  endif()
  foreach(value ${ARG_WATCH})
    string(APPEND card "watch ${value}\n")
  endforeach()
  file(CONFIGURE OUTPUT "${dir}/example.txt" CONTENT "${card}")
  list(TRANSFORM ARG_FILES PREPEND "${dir}/")
  install(FILES ${ARG_FILES} "${dir}/example.txt" DESTINATION "${VARNEL_INSTALL_EXAMPLES_DIR}/${ARG_NAME}")
endfunction()
