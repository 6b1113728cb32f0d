# Runs the README's example command and compares its summary with the committed one. OPTIONS
# replaces the command's "-d ," (a run under the user's own settings, say).
if(NOT DEFINED OPTIONS)
    set(OPTIONS -d ,)
endif()
file(REMOVE ${OUTPUT})
execute_process(COMMAND ${EMULATOR} ${CLI} ${OPTIONS} -o ${OUTPUT} ${INPUT} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "calvane-cli exited with ${status}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUTPUT} ${EXPECTED}
                RESULT_VARIABLE different)
if(different)
    message(FATAL_ERROR "${OUTPUT} differs from ${EXPECTED}")
endif()
