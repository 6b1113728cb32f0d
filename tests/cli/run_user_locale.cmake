# Runs calvane-cli without -d under a French user's settings: the decimal comma comes from them
# and the summary is the README's, byte for byte. A missing table is then reported with the
# system's own French text.
set(OPTIONS -q)
include(${CMAKE_CURRENT_LIST_DIR}/run_readme_sample.cmake)

execute_process(COMMAND ${EMULATOR} ${CLI} ${INPUT}.missing RESULT_VARIABLE status
                ERROR_VARIABLE message)
if(NOT status EQUAL 1 OR NOT message MATCHES "^Erreur : Impossible d'ouvrir le fichier .* introuvable\n$")
    message(FATAL_ERROR "calvane-cli exited with ${status}: ${message}")
endif()
