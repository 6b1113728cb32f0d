# Runs the README's example command and compares its summary with the committed one.
file(REMOVE ${OUTPUT})
execute_process(COMMAND ${EMULATOR} ${CLI} -d , -o ${OUTPUT} ${INPUT} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "calvane-cli exited with ${status}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUTPUT} ${EXPECTED}
                RESULT_VARIABLE different)
if(different)
    message(FATAL_ERROR "${OUTPUT} differs from ${EXPECTED}")
endif()
