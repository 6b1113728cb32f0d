# Every target of the project builds warning-clean with these; with CALVANE_WERROR (set in
# continuous integration) a warning fails the build.
function(calvane_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion
                                             -Wno-sign-conversion)
    if(CALVANE_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()
