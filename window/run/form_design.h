#pragma once

#include "window/run/number_box.h"

#include <cstdint>

// The main window as it was drawn, the same for every toolkit: places in pixels of a 96 dpi
// screen, where the text is Tahoma at 11 pixels; each toolkit scales them to the monitor. Texts
// are UTF-8.
namespace calvane::formDesign {

struct Place {
    int left;
    int top;
    int width;
    int height;
};

struct Control {
    const char* name;
    const char* text;
    Place place;
};

struct NumberBox {
    const char* name;
    Place place;
    NumberBoxLimits limits;
    std::int32_t value;
};

inline constexpr int designDpi = 96;
inline constexpr int clientWidth = 733;
inline constexpr int clientHeight = 383;
inline constexpr const char* fontName = "Tahoma";
inline constexpr int fontHeight = 11;
inline constexpr int titleFontHeight = 48;
inline constexpr const char* caption = "Calvane - par Rezaroze";

// Labels and the check box size themselves to their text from the top left corner of their
// place; the check box keeps its height. Label2 is the title, in the title font.
inline constexpr Control button1{"Button1", "Ouvrir un fichier CSV", {531, 288, 169, 49}};
// Left of Button1, the same height: it reads the file as Button1 does, then shows the summary
// before any save. Alt+A presses it.
inline constexpr Control button2{"Button2", "&Aperçu du résumé…", {387, 288, 137, 49}};
inline constexpr Control label1{
    "Label1", "Format du fichier CSV d'entrée : séparateur point-virgule", {128, 152, 272, 13}};
inline constexpr Control label2{"Label2", "Rezaroze", {192, 24, 334, 58}};
inline constexpr Control label3{
    "Label3", "Numéro de la colonne de l'espèce : ", {24, 235, 169, 13}};
inline constexpr Control label4{
    "Label4", "Numéro de la première colonne des mesures : ", {24, 288, 221, 13}};
inline constexpr NumberBox spinEdit1{"SpinEdit1", {199, 232, 121, 22}, {1, 1000}, 5};
inline constexpr NumberBox spinEdit2{"SpinEdit2", {251, 285, 121, 22}, {1, 1000}, 22};
// Unticked at start: like the column numbers, the choice is not kept from one start of the
// program to the next. Alt+S ticks it.
inline constexpr Control checkBox1{
    "CheckBox1",
    "&Statistiques détaillées (effectif, écart-type, médiane, quartiles)",
    {24, 338, 0, 17}};

// The save dialog's first name, and the extension it adds to a name typed without one.
inline constexpr const char* saveFileName = "Output.csv";
inline constexpr const char* saveDefaultExtension = ".csv";

// A type of file the save dialog lists: its label, and its extension after the asterisk.
struct FileType {
    const char* label;
    const char* pattern;
};
// The summary's kinds of file, the semicolon file first and chosen when the dialog opens (see
// nameOfFileType for the name each gives the file).
inline constexpr FileType saveFileTypes[] = {
    {"Fichier CSV (*.csv)", "*.csv"},
    {"Classeur Excel (*.xlsx)", "*.xlsx"},
    {"Classeur OpenDocument (*.ods)", "*.ods"},
};

} // namespace calvane::formDesign
