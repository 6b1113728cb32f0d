# Writes OUTPUT, a C++ source that holds the bytes of every file of FOLDER (see user_files.h).
file(GLOB names RELATIVE ${FOLDER} ${FOLDER}/*)
list(SORT names)
set(entries "")
foreach(name IN LISTS names)
    file(READ ${FOLDER}/${name} hex HEX)
    file(SIZE ${FOLDER}/${name} size)
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "\\\\x\\1" escaped "${hex}")
    string(APPEND entries "        {\"${name}\", std::string(\"${escaped}\", ${size})},\n")
endforeach()
file(WRITE ${OUTPUT}.new
     "#include \"support/user_files.h\"\n\n#include <map>\n\nnamespace calvane::testing {\n\n"
     "const std::string& userFile(const std::string& name) {\n"
     "    static const std::map<std::string, std::string> files{\n${entries}    };\n"
     "    return files.at(name);\n}\n\n} // namespace calvane::testing\n")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
