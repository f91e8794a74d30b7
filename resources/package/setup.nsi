; The setup program of Veltrana and its uninstaller, made by the package target
; (cmake/package.cmake):
;
;   makensis -DVERSION=1.4.0 -DSTAGE=folder -DOUTFILE=setup.exe [-DAMD64] setup.nsi
;
; STAGE holds the files it installs: autoclean.exe, Advisor.exe and readme.txt.
; AMD64 makes the test installer of the x86_64 build: the 64-bit Program Files
; and the 64-bit view of the registry.
;
; It writes the program folder (and the folders above it that were missing),
; the Start-menu folder "Veltrana" of all users and the uninstall entry,
; nothing else; the uninstaller removes exactly that. The uninstaller never
; removes a folder recursively, nor one that was there before the install: the
; user may have chosen one that holds files of their own.

!ifndef VERSION | STAGE | OUTFILE
  !error "define VERSION, STAGE and OUTFILE (see the head of this script)"
!endif

Unicode true
!ifdef AMD64
  Target amd64-unicode
!else
  Target x86-unicode
!endif
SetCompressor /SOLID lzma
RequestExecutionLevel admin
ManifestDPIAware true

!include FileFunc.nsh
!include LogicLib.nsh
!include MUI2.nsh

!define PRODUCT "Veltrana"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"
!define MENU_FOLDER "$SMPROGRAMS\${PRODUCT}"
!define CLEANER_LINK "Автоочистка.lnk"
!define ADVISOR_LINK "Советник.lnk"
!define UNINSTALL_LINK "Удаление Veltrana.lnk"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
BrandingText "${PRODUCT} ${VERSION}"
!ifdef AMD64
  InstallDir "$PROGRAMFILES64\${PRODUCT}"
!else
  InstallDir "$PROGRAMFILES\${PRODUCT}"
!endif
; A second install goes where the first one went, and so updates it in place.
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"

VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
VIAddVersionKey /LANG=1049 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1049 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1049 "CompanyName" "${PRODUCT}"
VIAddVersionKey /LANG=1049 "FileDescription" "Установка ${PRODUCT}"
VIAddVersionKey /LANG=1049 "FileVersion" "${VERSION}.0"
VIAddVersionKey /LANG=1049 "LegalCopyright" "${PRODUCT}"

!define MUI_ABORTWARNING
!define MUI_UNABORTWARNING
!define MUI_WELCOMEPAGE_TEXT "Программа установит на компьютер две программы Veltrana ${VERSION}: Автоочистку и Советника.$\r$\n$\r$\nОни появятся в меню $\"Пуск$\", в папке Veltrana. Больше ничего в системе не меняется: программы не запускаются сами, не связываются с типами файлов и не работают как службы.$\r$\n$\r$\n$_CLICK"
!insertmacro MUI_PAGE_WELCOME
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE DirectoryLeave
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH

!define MUI_PAGE_CUSTOMFUNCTION_LEAVE un.ConfirmLeave
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!define MUI_FINISHPAGE_TEXT "Программы Veltrana удалены с компьютера.$\r$\n$\r$\nРезервные копии, которые Автоочистка сохраняла перед каждой очисткой, остались в папке$\r$\n%APPDATA%\Veltrana\autoclean\Backup$\r$\nЭто ваши данные: по ним можно вернуть удаленные записи реестра и ярлыки. Если они больше не нужны, удалите эту папку сами.$\r$\n$\r$\nНажмите кнопку $\"Готово$\", чтобы закрыть программу удаления."
!insertmacro MUI_UNPAGE_FINISH

!insertmacro MUI_LANGUAGE "Russian"

; The name of the first of the two programs that runs from $INSTDIR, in $0
; (empty when neither does): a running program's file cannot be opened for
; writing. Nothing is written; the open only asks.
!macro RUNNING_PROGRAM un
  Function ${un}RunningProgram
    StrCpy $0 ""
    ${If} ${FileExists} "$INSTDIR\autoclean.exe"
      ClearErrors
      FileOpen $1 "$INSTDIR\autoclean.exe" a
      ${If} ${Errors}
        StrCpy $0 "Автоочистка"
      ${Else}
        FileClose $1
      ${EndIf}
    ${EndIf}
    ${If} $0 == ""
    ${AndIf} ${FileExists} "$INSTDIR\Advisor.exe"
      ClearErrors
      FileOpen $1 "$INSTDIR\Advisor.exe" a
      ${If} ${Errors}
        StrCpy $0 "Советник"
      ${Else}
        FileClose $1
      ${EndIf}
    ${EndIf}
  FunctionEnd

  ; Asks the user to close a running program until none runs ($0 empty) or
  ; they give up ($0 names the program). A silent run cannot ask: it gives up.
  Function ${un}AskToClose
    ${Do}
      Call ${un}RunningProgram
      ${If} $0 == ""
        Return
      ${EndIf}
      MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "Программа $\"$0$\" запущена из папки$\r$\n$INSTDIR$\r$\n$\r$\nЗакройте ее и нажмите $\"Повтор$\". Кнопка $\"Отмена$\" прекращает работу: на компьютере ничего не изменится." /SD IDCANCEL IDRETRY +2
      Return
    ${Loop}
  FunctionEnd
!macroend
!insertmacro RUNNING_PROGRAM ""
!insertmacro RUNNING_PROGRAM "un."

; $0: 1 when the text in $0 holds "%", else 0.
!macro HAS_PERCENT un
  Function ${un}HasPercent
    StrCpy $4 $0
    StrCpy $0 0
    StrCpy $1 0
    ${Do}
      StrCpy $5 $4 1 $1
      ${If} $5 == "%"
        StrCpy $0 1
      ${EndIf}
      IntOp $1 $1 + 1
    ${LoopUntil} $5 == ""
  FunctionEnd
!macroend
!insertmacro HAS_PERCENT ""
!insertmacro HAS_PERCENT "un."

; The registry view of the programs' build: 32-bit programs have theirs below
; Wow6432Node on 64-bit Windows, as Windows itself leads them there.
!macro REGISTRY_VIEW
  !ifdef AMD64
    SetRegView 64
  !endif
!macroend

Function .onInit
  SetShellVarContext all
  !insertmacro REGISTRY_VIEW
FunctionEnd

; A folder whose name holds "%" could not be handed on to the uninstaller's
; copy (see un.onInit) without cmd.exe reading a variable in it.
Function .onVerifyInstDir
  StrCpy $0 $INSTDIR
  Call HasPercent
  ${If} $0 == 1
    Abort
  ${EndIf}
FunctionEnd

; How many folders of the path $INSTDIR, counted from its end, are missing,
; in $0: those the install makes. A number, not names, so that the uninstaller
; can remove nothing but $INSTDIR and the folders above it.
Function MissingFolders
  StrCpy $0 0
  StrCpy $1 $INSTDIR
  ${Do}
    ${If} ${FileExists} "$1\*.*"
      ${Break}
    ${EndIf}
    IntOp $0 $0 + 1
    ${GetParent} $1 $2
    ${If} $2 == ""
    ${OrIf} $2 == $1
      ${Break}
    ${EndIf}
    StrCpy $1 $2
  ${Loop}
FunctionEnd

; $0: the number of folders to note in the uninstall entry as the install's
; own. An update in place makes none and keeps what the first install noted;
; an install by a setup that noted nothing made the program folder, which its
; uninstaller removed when empty.
Function FoldersToNote
  Call MissingFolders
  ${If} $0 == 0
    ReadRegStr $1 HKLM "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $1 == $INSTDIR
      ClearErrors
      ReadRegDWORD $0 HKLM "${UNINSTALL_KEY}" "CreatedFolders"
      ${If} ${Errors}
        StrCpy $0 1
      ${EndIf}
    ${EndIf}
  ${EndIf}
FunctionEnd

Function DirectoryLeave
  Call AskToClose
  ${If} $0 != ""
    Abort
  ${EndIf}
FunctionEnd

Section "Veltrana" Programs
  StrCpy $0 $INSTDIR
  Call HasPercent
  ${If} $0 == 1
    Abort "Установка прервана: в имени папки $INSTDIR есть знак $\"%$\"."
  ${EndIf}
  Call AskToClose
  ${If} $0 != ""
    Abort "Установка прервана: программа $\"$0$\" запущена."
  ${EndIf}

  ; Before SetOutPath makes them.
  Call FoldersToNote
  StrCpy $9 $0

  SetOutPath "$INSTDIR"
  File "${STAGE}\autoclean.exe"
  File "${STAGE}\Advisor.exe"
  File "${STAGE}\readme.txt"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  ; SetOutPath made $INSTDIR the shortcuts' working folder.
  CreateDirectory "${MENU_FOLDER}"
  CreateShortcut "${MENU_FOLDER}\${CLEANER_LINK}" "$INSTDIR\autoclean.exe"
  CreateShortcut "${MENU_FOLDER}\${ADVISOR_LINK}" "$INSTDIR\Advisor.exe"
  CreateShortcut "${MENU_FOLDER}\${UNINSTALL_LINK}" "$INSTDIR\uninstall.exe" "_?=$INSTDIR"

  ; "_?=" (last, unquoted, as NSIS wants it) runs the uninstaller where it
  ; lies, so that it can wait for its own copy; see un.onInit.
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\autoclean.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe" _?=$INSTDIR'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S _?=$INSTDIR'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  SectionGetSize ${Programs} $0
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
  ; The folders this installation made: $INSTDIR and those above it, so many.
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "CreatedFolders" $9
SectionEnd

; Windows cannot delete the file of a running program, so an uninstaller that
; runs from the program folder could neither delete itself nor the folder. Run
; there, it copies itself into a folder of its own in %TEMP% and hands over to
; a hidden cmd.exe /c, which runs the copy, waits for it as it waits for every
; program it runs, then deletes the copy and its folder: nothing is left, and
; nothing waits for the next restart. The copy runs outside the program folder
; and does the work.
;
; Started without "_?=" (from Explorer, say), NSIS itself has already run the
; uninstaller from a copy in %TEMP%\~nsu*.tmp and asked Windows to delete that
; at the next restart. That copy hands over the same way, and cmd.exe deletes
; it and its folder too; only Windows' note for the restart stays, and finds
; nothing to delete then.
Function un.onInit
  SetShellVarContext all
  !insertmacro REGISTRY_VIEW
  StrCpy $6 ""
  ${If} "$EXEDIR" != "$INSTDIR"
    StrLen $1 "$TEMP\~nsu"
    StrCpy $1 "$EXEDIR" $1
    ${If} $1 != "$TEMP\~nsu"
      Return
    ${EndIf}
    StrCpy $6 ' & del /f /q "$EXEPATH" & rd "$EXEDIR"'
  ${EndIf}
  ; A name with "%" (which the installer does not take for the folder)
  ; cannot be handed to cmd.exe: the uninstaller then works where it is.
  StrCpy $0 "$INSTDIR$TEMP$EXEDIR"
  Call un.HasPercent
  ${If} $0 == 1
    Return
  ${EndIf}
  GetTempFileName $2
  ${If} $2 == ""
    Return
  ${EndIf}
  Delete "$2"
  CreateDirectory "$2"
  ClearErrors
  CopyFiles /SILENT "$EXEPATH" "$2\uninstall.exe"
  ${If} ${Errors}
    RMDir "$2"
    Return
  ${EndIf}
  StrCpy $3 ""
  ${If} ${Silent}
    StrCpy $3 "/S "
  ${EndIf}
  Call un.EscapedInstDir
  ; No space before "&": it would end the copy's $INSTDIR.
  SetOutPath "$TEMP"
  ExecShell "open" "$SYSDIR\cmd.exe" '/d /v:off /c ""$2\uninstall.exe" $3_?=$0& del /f /q "$2\uninstall.exe" & rd "$2"$6"' SW_HIDE
  ; Handed over is done: 0, not the 2 of a run the script ended.
  SetErrorLevel 0
  Quit
FunctionEnd

; $0: $INSTDIR with cmd.exe's special characters escaped by "^", for the
; command line of un.onInit, where "_?=" must stand unquoted.
Function un.EscapedInstDir
  StrCpy $0 ""
  StrCpy $1 0
  ${Do}
    StrCpy $4 $INSTDIR 1 $1
    ${If} $4 == "&"
    ${OrIf} $4 == "^"
    ${OrIf} $4 == "|"
    ${OrIf} $4 == "<"
    ${OrIf} $4 == ">"
      StrCpy $0 "$0^"
    ${EndIf}
    StrCpy $0 "$0$4"
    IntOp $1 $1 + 1
  ${LoopUntil} $4 == ""
FunctionEnd

Function un.ConfirmLeave
  Call un.AskToClose
  ${If} $0 != ""
    Abort
  ${EndIf}
FunctionEnd

Section "Uninstall"
  Call un.AskToClose
  ${If} $0 != ""
    Abort "Удаление прервано: программа $\"$0$\" запущена."
  ${EndIf}

  Delete "${MENU_FOLDER}\${CLEANER_LINK}"
  Delete "${MENU_FOLDER}\${ADVISOR_LINK}"
  Delete "${MENU_FOLDER}\${UNINSTALL_LINK}"
  RMDir "${MENU_FOLDER}"

  Delete "$INSTDIR\autoclean.exe"
  Delete "$INSTDIR\Advisor.exe"
  Delete "$INSTDIR\readme.txt"
  ; The uninstaller the copy was made from may take a moment to end.
  StrCpy $1 0
  ${Do}
    ClearErrors
    Delete "$INSTDIR\uninstall.exe"
    ${IfNot} ${Errors}
    ${OrIf} $1 >= 100
      ${Break}
    ${EndIf}
    Sleep 50
    IntOp $1 $1 + 1
  ${Loop}
  ${If} ${FileExists} "$INSTDIR\uninstall.exe"
    Delete /REBOOTOK "$INSTDIR\uninstall.exe"
  ${EndIf}
  ; The folders the install made, innermost first, each only when empty: what
  ; the user put there stays, and so does its folder and every one above it.
  ; An entry that noted none is an older setup's, which removed $INSTDIR.
  ClearErrors
  ReadRegDWORD $1 HKLM "${UNINSTALL_KEY}" "CreatedFolders"
  ${If} ${Errors}
    StrCpy $1 1
  ${EndIf}
  StrCpy $2 $INSTDIR
  ${DoWhile} $1 > 0
    ClearErrors
    RMDir $2
    ${If} ${Errors}
      ${Break}
    ${EndIf}
    ${GetParent} $2 $2
    IntOp $1 $1 - 1
  ${Loop}

  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
