; The Windows installer: calvane.exe and calvane-cli.exe under Program Files, a Start-menu
; shortcut, and an uninstaller that "Apps & features" lists: desinstaller.exe (desinstaller.nsi),
; which starts desinstallation.exe, written here. In French; /S installs or removes without a
; question.
; makensis -DVERSION=1.0.0 -DWINDOW_EXE=... -DCLI_EXE=... -DDESINSTALLER_EXE=... -DICON=...
;          -DOUTFILE=... calvane.nsi

; A 64-bit installer for a 64-bit program: it starts only where the program can run.
Target amd64-unicode
SetCompressor /SOLID lzma

!include "MUI2.nsh"
!include "FileFunc.nsh"
!include "LogicLib.nsh"

!define PRODUCT "Calvane"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
; A 64-bit program: its folder is the 64-bit Program Files. An installation already there is
; proposed instead, so that installing again replaces it where it is.
InstallDir "$PROGRAMFILES64\${PRODUCT}"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
RequestExecutionLevel admin
ManifestDPIAware true

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1036 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1036 "FileDescription" "Installation de ${PRODUCT}"
VIAddVersionKey /LANG=1036 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1036 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1036 "LegalCopyright" "© 2026 Calvane maintainers"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_FINISHPAGE_RUN "$INSTDIR\calvane.exe"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "French"

!include "programs_closed.nsh"

Section "${PRODUCT}"
    ; The shortcut is for every user of the machine, as the folder is.
    SetShellVarContext all
    !insertmacro WAIT_UNTIL_CLOSED "$INSTDIR"
    ; One Calvane on the machine: an installation in another folder would share the entry of
    ; "Apps & features" and the shortcut with this one. It is removed first.
    ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $0 != ""
    ${AndIf} $0 != $INSTDIR
    ${AndIf} ${FileExists} "$0\desinstaller.exe"
        !insertmacro WAIT_UNTIL_CLOSED "$0"
        ; The uninstaller itself (desinstaller.exe before there was desinstallation.exe), in
        ; place (_?=), so that its answer is waited for.
        StrCpy $2 "$0\desinstallation.exe"
        ${IfNot} ${FileExists} $2
            StrCpy $2 "$0\desinstaller.exe"
        ${EndIf}
        ExecWait '"$2" /S _?=$0' $1
        ${If} $1 != 0
            Abort "L'installation précédente de Calvane dans $0 n'a pas pu être enlevée."
        ${EndIf}
        Delete "$0\desinstallation.exe"
        Delete "$0\desinstaller.exe"
        RMDir "$0"
    ${EndIf}
    SetOutPath "$INSTDIR"
    File "/oname=calvane.exe" "${WINDOW_EXE}"
    File "/oname=calvane-cli.exe" "${CLI_EXE}"
    File "/oname=desinstaller.exe" "${DESINSTALLER_EXE}"
    WriteUninstaller "$INSTDIR\desinstallation.exe"
    CreateShortCut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\calvane.exe" "" "$INSTDIR\calvane.exe" 0

    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Calvane maintainers"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\calvane.exe,0"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\desinstaller.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\desinstaller.exe" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
    ; In kilobytes, as the list of programs shows it.
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section "Uninstall"
    SetShellVarContext all
    !insertmacro WAIT_UNTIL_CLOSED "$INSTDIR"
    Delete "$SMPROGRAMS\${PRODUCT}.lnk"
    Delete "$INSTDIR\calvane.exe"
    Delete "$INSTDIR\calvane-cli.exe"
    Delete "$INSTDIR\desinstallation.exe"
    ; desinstaller.exe, which started this copy of the uninstaller, ends at once: its file goes
    ; once it has. Run in place instead (_?=), the uninstaller leaves it to its caller.
    ${If} $EXEDIR != $INSTDIR
        ${For} $R0 1 50
            ClearErrors
            Delete "$INSTDIR\desinstaller.exe"
            ${IfNot} ${Errors}
                ${Break}
            ${EndIf}
            Sleep 100
        ${Next}
    ${EndIf}
    RMDir "$INSTDIR"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
