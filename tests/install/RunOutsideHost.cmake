# Install, configure the outside project against the prefix, build it, run it.
include("${CMAKE_CURRENT_LIST_DIR}/OutsideBuild.cmake")
install_engine_core("${BUILD_DIR}" "${WORK_DIR}")
build_outside_project("${HOST_SOURCE}" "${WORK_DIR}/build" "${WORK_DIR}/prefix" "${EXTRA_FLAGS}"
  "-DVARNEL_SOURCE_DIR=${SOURCE_DIR}")
run_step("${WORK_DIR}/build/outside_host")
