; Shared by the installer (calvane.nsi), its uninstaller and desinstaller.exe (desinstaller.nsi),
; which include LogicLib.nsh first.

; Waits until no program of the installation in FOLDER runs: the system refuses to write or
; remove a running program's file, which would leave it behind while the rest goes. The user
; closes them and retries, or gives up, which stops everything before anything is changed; a
; silent run gives up at once.
!macro WAIT_UNTIL_CLOSED FOLDER
    ${ForEach} $R0 1 2 + 1
        ${If} $R0 == 1
            StrCpy $R1 "${FOLDER}\calvane.exe"
        ${Else}
            StrCpy $R1 "${FOLDER}\calvane-cli.exe"
        ${EndIf}
        ${DoWhile} ${FileExists} $R1
            ClearErrors
            FileOpen $R2 $R1 a
            ${IfNot} ${Errors}
                FileClose $R2
                ${Break}
            ${EndIf}
            MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION \
                "Calvane est ouvert : fermez toutes ses fenêtres et ses commandes, puis choisissez Réessayer." \
                /SD IDCANCEL IDRETRY +2
            Abort "Calvane est ouvert : rien n'a été modifié."
        ${Loop}
    ${Next}
!macroend
