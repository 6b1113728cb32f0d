# calvane_public_headers(target): code that links target includes its headers as
# "<folder>/name.h", <folder> being the name of the target's source folder, and sees no other
# folder of the project through it. The folder is reached through a link in the build tree, so
# that the project's root is never on the include path.
function(calvane_public_headers target)
    get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
    set(root ${CMAKE_CURRENT_BINARY_DIR}/public-headers)
    file(MAKE_DIRECTORY ${root})
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${folder} SYMBOLIC)
    target_include_directories(${target} PUBLIC ${root})
endfunction()
