# Runs PROGRAM through RUNNER in the working directory and fails unless it exits with EXPECTED;
# WHY says why that status is the expected one, so that a passing run does not read as a failure.
execute_process(COMMAND ${RUNNER} ${PROGRAM} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT result STREQUAL EXPECTED)
    message(FATAL_ERROR "${PROGRAM} exited with ${result}, not ${EXPECTED} (${WHY})\n${output}${errors}")
endif()
message(STATUS "${PROGRAM} exited with ${result} as expected: ${WHY}")
