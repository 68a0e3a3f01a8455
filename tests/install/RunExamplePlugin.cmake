# Install, build the example plug-in against the prefix as its README says,
# install it into the prefix's engine directory, run the test program on it.
include("${CMAKE_CURRENT_LIST_DIR}/OutsideBuild.cmake")
install_engine_core("${BUILD_DIR}" "${WORK_DIR}")
set(prefix "${WORK_DIR}/prefix")
build_outside_project("${PLUGIN_SOURCE}" "${WORK_DIR}/build" "${prefix}" "${EXTRA_FLAGS}")
run_step(${CMAKE_COMMAND} --install "${WORK_DIR}/build")
file(GLOB installed "${prefix}/lib*/varnel/channels/SumChannel.dll")
if(NOT installed)
  message(FATAL_ERROR "cmake --install did not put SumChannel.dll into the engine's channels folder")
endif()
run_step(${CMAKE_COMMAND} -E env "VARNEL_EXAMPLE_PLUGIN=${installed}" "${TEST_PROGRAM}")
