; desinstaller.exe, which "Apps & features" and desinstaller.exe /S start. While a program of
; the installation runs it gives up with status 2 (at once when silent, after « Annuler »
; otherwise); then it starts desinstallation.exe, the uninstaller that the installer wrote, with
; its own arguments, and ends with its status. That uninstaller cannot check alone: it copies
; itself into the temporary folder, starts the copy, which may then remove its file, and ends
; with status 0 before the copy has looked.
; makensis -DICON=... -DOUTFILE=... desinstaller.nsi

Target amd64-unicode
SetCompressor /SOLID lzma

!include "FileFunc.nsh"
!include "LogicLib.nsh"
!include "programs_closed.nsh"

Name "Calvane"
; In French, as its question is.
LoadLanguageFile "${NSISDIR}\Contrib\Language files\French.nlf"
Caption "Désinstallation de Calvane"
OutFile "${OUTFILE}"
Icon "${ICON}"
; The uninstaller it starts changes Program Files: it asks once, for both.
RequestExecutionLevel admin
ManifestDPIAware true

; Everything happens before a window would open.
Function .onInit
    !insertmacro WAIT_UNTIL_CLOSED "$EXEDIR"
    ${GetParameters} $0
    ClearErrors
    ExecWait '"$EXEDIR\desinstallation.exe" $0' $1
    ${If} ${Errors}
        SetErrorLevel 2
    ${Else}
        SetErrorLevel $1
    ${EndIf}
    Quit
FunctionEnd

Section
SectionEnd
