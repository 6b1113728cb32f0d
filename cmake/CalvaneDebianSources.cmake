# Builds the libraries of cmake/windows-debian-sources.txt for Windows from Debian's source
# packages, which scripts/install-deps.sh windows fetches into build/debian-sources: each is
# unpacked with Debian's patches, configured with this build's cross compiler, built and
# installed, static, under the build tree (CALVANE_DEBIAN_PREFIX, which the toolchain file
# searches), when this build is configured, so that find_package finds it there as any
# installed library, and the libraries built after it too. A library is built again only when
# its source package or its line of the list changes.
set(CALVANE_DEBIAN_SOURCES ${CMAKE_SOURCE_DIR}/build/debian-sources
    CACHE PATH "Debian's source packages of the libraries built for Windows")

function(calvane_build_debian_source package folder)
    file(GLOB descriptions ${CALVANE_DEBIAN_SOURCES}/${package}_*.dsc)
    list(LENGTH descriptions found)
    if(NOT found EQUAL 1)
        message(FATAL_ERROR "Not one source package of ${package} in ${CALVANE_DEBIAN_SOURCES} "
                            "(${found}): run scripts/install-deps.sh windows")
    endif()
    get_filename_component(version ${descriptions} NAME_WLE)
    set(work ${CMAKE_BINARY_DIR}/debian-sources/${version})
    set(recipe "${descriptions} ${ARGN}")
    if(EXISTS ${work}/built)
        file(READ ${work}/built built)
        if(built STREQUAL recipe)
            return()
        endif()
    endif()
    message(STATUS "Building ${version} for Windows")
    file(REMOVE_RECURSE ${work})
    file(MAKE_DIRECTORY ${work})
    set(log ${work}/build.log)
    foreach(step
            "dpkg-source;--no-check;-x;${descriptions};${work}/source"
            "${CMAKE_COMMAND};-S;${work}/source/${folder};-B;${work}/build;-G;Ninja;-DCMAKE_TOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE};-DCMAKE_BUILD_TYPE=Release;-DCMAKE_INSTALL_PREFIX=${CALVANE_DEBIAN_PREFIX};-DCALVANE_DEBIAN_PREFIX=${CALVANE_DEBIAN_PREFIX};${ARGN}"
            "${CMAKE_COMMAND};--build;${work}/build"
            "${CMAKE_COMMAND};--install;${work}/build")
        execute_process(COMMAND ${step} OUTPUT_FILE ${log} ERROR_FILE ${log}.errors
                        RESULT_VARIABLE failed)
        if(failed)
            message(FATAL_ERROR "Building ${version} for Windows failed: see ${log} and "
                                "${log}.errors")
        endif()
    endforeach()
    file(WRITE ${work}/built "${recipe}")
endfunction()

file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/windows-debian-sources.txt libraries REGEX "^[^#]")
foreach(library IN LISTS libraries)
    separate_arguments(words UNIX_COMMAND "${library}")
    calvane_build_debian_source(${words})
endforeach()
