# readme_shown_output(COMMAND OUT): OUT is what the README shows after the line that holds
# COMMAND, to the end of its block.
function(readme_shown_output command out)
    file(READ ${README} readme)
    string(FIND "${readme}" "${command}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "${README} does not show the command ${command}")
    endif()
    string(SUBSTRING "${readme}" ${at} -1 shown)
    string(REGEX MATCH "\n([^`]*)```" shown "${shown}")
    set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()
