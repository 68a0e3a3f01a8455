# Configures the test build and the fuzz configuration with the Ninja
# generator, each in a fresh directory below WORK_DIR, and lets Ninja read
# what was generated (a dry run); fails when either is refused.
file(REMOVE_RECURSE "${WORK_DIR}")
foreach(kind tests fuzz)
  if(kind STREQUAL "tests")
    set(args -DVARNEL_BUILD_TESTS=ON -DVARNEL_SANITIZE=ON)
  else()
    set(args -DVARNEL_FUZZ=ON -DCMAKE_C_COMPILER=${CLANG} -DCMAKE_CXX_COMPILER=${CLANGXX})
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -G Ninja -DCMAKE_MAKE_PROGRAM=${NINJA} -S "${SOURCE_DIR}"
    -B "${WORK_DIR}/${kind}" ${args}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(result EQUAL 0)
    execute_process(COMMAND ${NINJA} -C "${WORK_DIR}/${kind}" -n
      RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  endif()
  if(NOT result EQUAL 0)
    string(LENGTH "${output}" length)
    if(length GREATER 4000)
      string(SUBSTRING "${output}" 0 4000 output)
    endif()
    message(FATAL_ERROR "The ${kind} configuration is refused with Ninja:\n${output}")
  endif()
endforeach()
file(REMOVE_RECURSE "${WORK_DIR}")
