# Installs the engine core into a temporary prefix, builds the outside plug-in
# (PLUGIN_FILE, OutsideChannel.dll unless given) against it, and runs the test
# program that loads it from an install directory.
include("${CMAKE_CURRENT_LIST_DIR}/../install/OutsideBuild.cmake")
install_engine_core("${BUILD_DIR}" "${WORK_DIR}")
build_outside_project("${PLUGIN_SOURCE}" "${WORK_DIR}/build" "${WORK_DIR}/prefix" "${EXTRA_FLAGS}")
if(NOT PLUGIN_FILE)
  set(PLUGIN_FILE OutsideChannel.dll)
endif()
run_step(${CMAKE_COMMAND} -E env "VARNEL_OUTSIDE_PLUGIN=${WORK_DIR}/build/${PLUGIN_FILE}" "${TEST_PROGRAM}")
