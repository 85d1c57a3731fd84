# Installs the padtrace component into a scratch prefix, builds the consumer
# project against it both ways and runs both programs.
# Run as: cmake -DBUILD_DIR=<project build> -DWORK_DIR=<scratch> -DSOURCE_DIR=<consumer>
#               -DGENERATOR=<generator> -DCOMPILER=<c++ compiler>
#               -DFLAGS=<compile and link flags> -P install_consumer.cmake
function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "failed: ${ARGN}\n${out}\n${err}")
  endif()
endfunction()

file(REMOVE_RECURSE ${WORK_DIR})
set(prefix ${WORK_DIR}/prefix)
run(${CMAKE_COMMAND} --install ${BUILD_DIR} --component padtrace --prefix ${prefix})
file(GLOB_RECURSE pc_files ${prefix}/*/padtrace.pc)
if(NOT pc_files)
  message(FATAL_ERROR "padtrace.pc was not installed")
endif()
get_filename_component(pc_dir "${pc_files}" DIRECTORY)
set(ENV{PKG_CONFIG_PATH} ${pc_dir})
run(${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${WORK_DIR}/build -G ${GENERATOR}
    -DCMAKE_CXX_COMPILER=${COMPILER} -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_BUILD_TYPE=Debug
    "-DCMAKE_CXX_FLAGS=${FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${FLAGS}")
run(${CMAKE_COMMAND} --build ${WORK_DIR}/build)
run(${WORK_DIR}/build/with_cmake_package)
run(${WORK_DIR}/build/with_pkg_config)
file(REMOVE_RECURSE ${WORK_DIR})
