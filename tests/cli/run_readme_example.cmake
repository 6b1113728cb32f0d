# Runs one of the README's examples on the table it shows and compares the summary, its line
# breaks aside, with the lines the README shows after the command. ARGS: the command's options
# as the README writes them; INPUT: the table, read from standard input, which the README names
# "-" unless SHOWN_INPUT gives the name it shows; MARK: the summary starts with UTF-8's
# byte-order mark, which the README does not show; FIRST_LINE: the README shows only the
# summary's header.
include(${CMAKE_CURRENT_LIST_DIR}/readme_shown_output.cmake)
if(NOT SHOWN_INPUT)
    set(SHOWN_INPUT -)
endif()
readme_shown_output("calvane-cli ${ARGS} ${SHOWN_INPUT}" expected)
separate_arguments(options UNIX_COMMAND "${ARGS}")
file(REMOVE ${OUTPUT})
execute_process(COMMAND ${EMULATOR} ${CLI} ${options} -o ${OUTPUT} -
                INPUT_FILE ${INPUT} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "calvane-cli ${ARGS} exited with ${status}")
endif()
set(offset 0)
if(MARK)
    file(READ ${OUTPUT} mark LIMIT 3 HEX)
    if(NOT mark STREQUAL "efbbbf")
        message(FATAL_ERROR "The summary does not start with UTF-8's byte-order mark")
    endif()
    set(offset 3)
endif()
file(READ ${OUTPUT} summary OFFSET ${offset})
string(REPLACE "\r\n" "\n" summary "${summary}")
if(FIRST_LINE)
    string(REGEX MATCH "^[^\n]*\n" summary "${summary}")
endif()
if(NOT summary STREQUAL expected)
    message(FATAL_ERROR "The summary of ${ARGS} is\n${summary}\nand the README shows\n${expected}")
endif()
