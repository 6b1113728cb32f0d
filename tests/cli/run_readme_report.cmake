# Runs the README's report command and compares what it tells with the committed report.
execute_process(COMMAND ${CLI} -d , --report -o ${OUTPUT} ${INPUT}
                RESULT_VARIABLE status ERROR_VARIABLE report)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "calvane-cli exited with ${status}")
endif()
file(READ ${EXPECTED} expected)
if(NOT report STREQUAL expected)
    message(FATAL_ERROR "The report differs from ${EXPECTED}:\n${report}")
endif()
