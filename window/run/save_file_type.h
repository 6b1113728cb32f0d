#pragma once

#include "window/run/form_design.h"

#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>

namespace calvane {

// The name a file confirmed in the save dialog is saved under, with the type chosen in the
// dialog's list (an index into formDesign::saveFileTypes): a workbook type gives the name its
// extension, in place of another type's or after the name, so that choosing the type writes that
// workbook; the semicolon file's type, or a type past the list, keeps the name as it was typed,
// since any name is written as the semicolon file but for the workbooks' own. Letter case is
// ignored: "RESUME.XLSX" is already a workbook's name. Char is the toolkit's character type.
template <typename Char>
std::basic_string<Char> nameOfFileType(std::basic_string<Char> name, std::size_t type) {
    if (type == 0 || type >= std::size(formDesign::saveFileTypes))
        return name;
    const auto endsWith = [&name](std::string_view extension) {
        if (name.size() < extension.size())
            return false;
        for (std::size_t i = 0; i < extension.size(); ++i) {
            Char character = name[name.size() - extension.size() + i];
            if (character >= Char('A') && character <= Char('Z'))
                character = static_cast<Char>(character - Char('A') + Char('a'));
            if (character != static_cast<Char>(extension[i]))
                return false;
        }
        return true;
    };
    const std::string_view wanted = formDesign::saveFileTypes[type].pattern + 1;
    if (endsWith(wanted))
        return name;
    for (const formDesign::FileType& other : formDesign::saveFileTypes) {
        const std::string_view extension = other.pattern + 1;
        if (endsWith(extension)) {
            name.resize(name.size() - extension.size());
            break;
        }
    }
    name.append(wanted.begin(), wanted.end());
    return name;
}

} // namespace calvane
