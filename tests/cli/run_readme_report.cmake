# Runs the README's report command and compares what it tells with the committed report, then
# its run with the decimal full stop and compares the warnings with those the README shows.
execute_process(COMMAND ${EMULATOR} ${CLI} -d , --report -o ${OUTPUT} ${INPUT}
                RESULT_VARIABLE status ERROR_VARIABLE report)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "calvane-cli exited with ${status}")
endif()
file(READ ${EXPECTED} expected)
if(NOT report STREQUAL expected)
    message(FATAL_ERROR "The report differs from ${EXPECTED}:\n${report}")
endif()

execute_process(COMMAND ${EMULATOR} ${CLI} -d . -o ${OUTPUT} ${INPUT}
                RESULT_VARIABLE status ERROR_VARIABLE warnings)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "calvane-cli -d . exited with ${status}")
endif()
file(STRINGS ${README} shown REGEX "^Attention : " ENCODING UTF-8)
list(JOIN shown "\n" shown)
if(NOT warnings STREQUAL "${shown}\n")
    message(FATAL_ERROR "The warnings differ from those in ${README}:\n${warnings}")
endif()
