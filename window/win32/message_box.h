#pragma once

#include <windows.h>

#include <string>

namespace calvane {

// The title of this program, from the path of its running program file (see
// window/run/application_title.h).
std::wstring applicationTitle();

// Shows a UTF-8 message in the system's message box: modal over its owner, captioned with the
// application title, one OK button, centred on the work area of the owner's monitor; no icon,
// or the error icon for the report of a failure that escaped its handler. Returns once the user
// has closed it. A lone carriage return breaks a line.
void ShowMessage(HWND owner, const std::string& message);
void showErrorReport(HWND owner, const std::string& message);

} // namespace calvane
