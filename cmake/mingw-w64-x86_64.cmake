# Cross-builds the Windows program with Debian's MinGW-w64 (the POSIX thread variant, which
# has std::thread) and runs what it builds, tests included, under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

# Debian's libraries for MinGW-w64, and those this build makes from Debian's sources
# (cmake/CalvaneDebianSources.cmake), which pass the folder on to the builds they run.
if(NOT CALVANE_DEBIAN_PREFIX)
    set(CALVANE_DEBIAN_PREFIX ${CMAKE_BINARY_DIR}/debian-sources/installed)
endif()
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 ${CALVANE_DEBIAN_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The program needs no DLL of the build machine: the C++ runtime, libgcc and winpthread are
# linked in.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
# The release programs go without their symbols, as Debian's packages do.
set(CMAKE_EXE_LINKER_FLAGS_RELEASE_INIT "-s")

# Boost's header-only libraries are the build machine's: FindBoost finds them through a folder
# of the build tree that holds only a link to them, so the rest of its /usr/include stays out of
# the cross compiler's sight.
set(CALVANE_HOST_BOOST ${CMAKE_BINARY_DIR}/host-boost)
file(MAKE_DIRECTORY ${CALVANE_HOST_BOOST})
file(CREATE_LINK /usr/include/boost ${CALVANE_HOST_BOOST}/boost SYMBOLIC)
set(Boost_INCLUDE_DIR ${CALVANE_HOST_BOOST} CACHE PATH "Boost's headers, from the build machine")
set(Boost_NO_BOOST_CMAKE ON)

find_program(CALVANE_WINE NAMES wine wine64)
if(CALVANE_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${CALVANE_WINE})
endif()
