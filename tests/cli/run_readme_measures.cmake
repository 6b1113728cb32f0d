# Runs the README's --measures example and compares the summary's header with the line the
# README shows after that command.
set(shown_command [[calvane-cli -d , --measures "masse (g),22-23" examples/releves-baguage.csv]])
include(${CMAKE_CURRENT_LIST_DIR}/readme_shown_output.cmake)
readme_shown_output("${shown_command}" expected)
execute_process(COMMAND ${EMULATOR} ${CLI} -d , --measures "masse (g),22-23" -o ${OUTPUT}
                        ${INPUT} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "calvane-cli exited with ${status}")
endif()
file(READ ${OUTPUT} summary)
string(REGEX MATCH "^[^\r\n]*" written "${summary}")
if(NOT "${written}\n" STREQUAL expected)
    message(FATAL_ERROR "The summary starts with\n${written}\nand the README shows\n${expected}")
endif()
