# Runs the README's --stats and --quantiles example on the same table and compares the summary,
# its byte-order mark and line breaks aside, with the lines the README shows after the command.
set(shown_command [[calvane-cli -c 65001 -d , -s 1 -m 2 --stats mean,se,ci95,iqr,p90 --quantiles 6 -]])
include(${CMAKE_CURRENT_LIST_DIR}/readme_shown_output.cmake)
readme_shown_output("${shown_command}" expected)
file(WRITE ${OUTPUT}.input "Espece;Aile (mm)\nPinson;80,5\npinson;82\nPinson;79\nPinson;81,5\n")
execute_process(COMMAND ${EMULATOR} ${CLI} -c 65001 -d , -s 1 -m 2
                        --stats mean,se,ci95,iqr,p90 --quantiles 6 -o ${OUTPUT} -
                INPUT_FILE ${OUTPUT}.input RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "calvane-cli exited with ${status}")
endif()
file(READ ${OUTPUT} mark LIMIT 3 HEX)
if(NOT mark STREQUAL "efbbbf")
    message(FATAL_ERROR "The summary does not start with UTF-8's byte-order mark")
endif()
file(READ ${OUTPUT} summary OFFSET 3)
string(REPLACE "\r\n" "\n" summary "${summary}")
if(NOT summary STREQUAL expected)
    message(FATAL_ERROR "The summary is\n${summary}\nand the README shows\n${expected}")
endif()
