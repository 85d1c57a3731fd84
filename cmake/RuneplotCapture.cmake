# Runs PROGRAM with ARGS (a ;-list) and writes what it prints to OUTPUT; with GZIP set,
# also writes OUTPUT.gz compressed as Debian wants manual pages (best, no name or time).
# cmake -DPROGRAM=<exe> -DARGS=<args> -DOUTPUT=<file> [-DGZIP=<gzip>] -P RuneplotCapture.cmake
set(ENV{QT_QPA_PLATFORM} offscreen)
set(ENV{ASAN_OPTIONS} detect_leaks=0)
execute_process(COMMAND ${PROGRAM} ${ARGS} OUTPUT_FILE ${OUTPUT}.tmp RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  file(REMOVE ${OUTPUT}.tmp)
  message(FATAL_ERROR "${PROGRAM} ${ARGS} failed: ${status}")
endif()
file(RENAME ${OUTPUT}.tmp ${OUTPUT})
if(GZIP)
  execute_process(COMMAND ${GZIP} -9nc ${OUTPUT} OUTPUT_FILE ${OUTPUT}.gz RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${GZIP} ${OUTPUT} failed: ${status}")
  endif()
endif()
