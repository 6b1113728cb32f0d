# Runs the README's --separator example on the same table and compares the summary, its line
# breaks aside, with the lines the README shows after the command.
set(shown_command [[calvane-cli --separator , -d . -s 1 -m 2 -]])
include(${CMAKE_CURRENT_LIST_DIR}/readme_shown_output.cmake)
readme_shown_output("${shown_command}" expected)
file(WRITE ${OUTPUT}.input "Espece,Aile (mm)\nPinson,80.5\npinson,82\n")
execute_process(COMMAND ${EMULATOR} ${CLI} --separator , -d . -s 1 -m 2 -o ${OUTPUT} -
                INPUT_FILE ${OUTPUT}.input RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "calvane-cli exited with ${status}")
endif()
file(READ ${OUTPUT} summary)
string(REPLACE "\r\n" "\n" summary "${summary}")
if(NOT summary STREQUAL expected)
    message(FATAL_ERROR "The summary is\n${summary}\nand the README shows\n${expected}")
endif()
