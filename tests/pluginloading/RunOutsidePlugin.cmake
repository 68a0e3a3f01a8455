# Installs the engine core into a temporary prefix, builds the outside plug-in
# against it, and runs the test program that loads it from an install directory.
include("${CMAKE_CURRENT_LIST_DIR}/../install/OutsideBuild.cmake")
install_engine_core("${BUILD_DIR}" "${WORK_DIR}")
build_outside_project("${PLUGIN_SOURCE}" "${WORK_DIR}/build" "${WORK_DIR}/prefix" "${EXTRA_FLAGS}")
run_step(${CMAKE_COMMAND} -E env "VARNEL_OUTSIDE_PLUGIN=${WORK_DIR}/build/OutsideChannel.dll" "${TEST_PROGRAM}")
