# Runs the README's --outliers example and compares the report's suspicious values with those
# the README shows after that command; the plot it names is saved too.
set(shown_command [[calvane-cli -d , --outliers --report --plot boites.svg -o resume.csv examples/releves-baguage.csv 2>&1 | sed -n '/^Valeurs/,$p']])
include(${CMAKE_CURRENT_LIST_DIR}/readme_shown_output.cmake)
readme_shown_output("${shown_command}" expected)
execute_process(COMMAND ${EMULATOR} ${CLI} -d , --outliers --report --plot ${OUTPUT}.svg
                        -o ${OUTPUT} ${INPUT}
                RESULT_VARIABLE status ERROR_VARIABLE report)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "calvane-cli exited with ${status}")
endif()
if(NOT EXISTS ${OUTPUT}.svg)
    message(FATAL_ERROR "calvane-cli saved no plot")
endif()
string(FIND "${report}" "Valeurs suspectes" at)
string(SUBSTRING "${report}" ${at} -1 listed)
if(at EQUAL -1 OR NOT listed STREQUAL expected)
    message(FATAL_ERROR "The report's suspicious values are\n${listed}\nand the README shows\n"
                        "${expected}")
endif()
