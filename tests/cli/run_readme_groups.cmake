# Runs the README's examples of several grouping columns, in both layouts, on the table they
# show, and compares each summary, its line breaks aside, with the lines the README shows.
include(${CMAKE_CURRENT_LIST_DIR}/readme_shown_output.cmake)
file(WRITE ${OUTPUT}.input "Espece;Site;Aile (mm)\nPinson;Orx;80,5\npinson;orx;82\nPinson;Cousseau;79\n")
foreach(options "-s;Espece,Site;-m;3" "-s;Espece,Site;-m;3;--layout;columns;--stats;n,mean")
    string(REPLACE ";" " " shown "${options}")
    readme_shown_output("calvane-cli -d , ${shown} -" expected)
    execute_process(COMMAND ${EMULATOR} ${CLI} -d , ${options} -o ${OUTPUT} -
                    INPUT_FILE ${OUTPUT}.input RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "calvane-cli ${shown} exited with ${status}")
    endif()
    file(READ ${OUTPUT} summary)
    string(REPLACE "\r\n" "\n" summary "${summary}")
    if(NOT summary STREQUAL expected)
        message(FATAL_ERROR "The summary of ${shown} is\n${summary}\nand the README shows\n${expected}")
    endif()
endforeach()
