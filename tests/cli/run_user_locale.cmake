# Runs calvane-cli without -d under a French user's settings: the decimal comma comes from them
# and the summary is the README's, byte for byte. A missing table is then reported with the
# system's own French text.
file(REMOVE ${OUTPUT})
execute_process(COMMAND ${EMULATOR} ${CLI} -q -o ${OUTPUT} ${INPUT} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "calvane-cli exited with ${status}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUTPUT} ${EXPECTED}
                RESULT_VARIABLE different)
if(different)
    message(FATAL_ERROR "${OUTPUT} differs from ${EXPECTED}")
endif()

execute_process(COMMAND ${EMULATOR} ${CLI} ${INPUT}.missing RESULT_VARIABLE status
                ERROR_VARIABLE message)
if(NOT status EQUAL 1 OR NOT message MATCHES "^Erreur : Impossible d'ouvrir le fichier .* introuvable\n$")
    message(FATAL_ERROR "calvane-cli exited with ${status}: ${message}")
endif()
