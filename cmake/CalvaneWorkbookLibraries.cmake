# The libraries that read and write workbooks, as the targets calvane::zip (libzip: the ZIP
# container of .xlsx and .ods files, with zlib's inflating and deflating) and calvane::expat
# (expat: their XML, parsed as a stream). On Linux they are Debian's packages, found by
# pkg-config; the Windows build makes them from Debian's sources first.
if(WIN32)
    # zlib goes into the programs, as the libraries built here do: no zlib1.dll to ship.
    set(ZLIB_USE_STATIC_LIBS ON)
    include(${CMAKE_CURRENT_LIST_DIR}/CalvaneDebianSources.cmake)
    # Debian's zlib for MinGW-w64, which the static libzip's targets name without finding it.
    find_package(ZLIB REQUIRED)
    find_package(libzip CONFIG REQUIRED)
    find_package(expat CONFIG REQUIRED)
    set(calvane_zip libzip::zip)
    set(calvane_expat expat::expat)
    # Their headers declare every function imported from a DLL unless told the library is
    # static.
    set(calvane_zip_static ZIP_STATIC)
    set(calvane_expat_static XML_STATIC)
else()
    find_package(PkgConfig REQUIRED)
    pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
    pkg_check_modules(EXPAT REQUIRED IMPORTED_TARGET expat)
    set(calvane_zip PkgConfig::LIBZIP)
    set(calvane_expat PkgConfig::EXPAT)
endif()
add_library(calvane::zip INTERFACE IMPORTED)
target_link_libraries(calvane::zip INTERFACE ${calvane_zip})
target_compile_definitions(calvane::zip INTERFACE ${calvane_zip_static})
add_library(calvane::expat INTERFACE IMPORTED)
target_link_libraries(calvane::expat INTERFACE ${calvane_expat})
target_compile_definitions(calvane::expat INTERFACE ${calvane_expat_static})
