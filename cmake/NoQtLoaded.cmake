# Script mode: fails when the dynamic loader would load a Qt library into any of PROGRAMS (a ;-list).
#   cmake -DPROGRAMS=a;b -P NoQtLoaded.cmake
foreach(program ${PROGRAMS})
  execute_process(COMMAND ldd ${program} OUTPUT_VARIABLE loaded RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "ldd could not read ${program}")
  endif()
  string(REGEX MATCHALL "libQt[^ \t\n]*" qt "${loaded}")
  if(qt)
    message(FATAL_ERROR "${program} loads Qt: ${qt}")
  endif()
  message(STATUS "${program}: no Qt")
endforeach()
