# Run by CTest in the sanitizer build: fails unless the test's environment carries the leak
# suppressions and stops on undefined behaviour, whichever way ctest was started.
if(NOT "$ENV{LSAN_OPTIONS}" MATCHES "suppressions=${SUPPRESSIONS}")
  message(FATAL_ERROR "LSAN_OPTIONS does not name ${SUPPRESSIONS}: '$ENV{LSAN_OPTIONS}'")
endif()
if(NOT "$ENV{UBSAN_OPTIONS}" MATCHES "halt_on_error=1")
  message(FATAL_ERROR "UBSAN_OPTIONS does not stop on the first error: '$ENV{UBSAN_OPTIONS}'")
endif()
