; The Windows installer of Solvane. scripts/windows-package.sh compiles it:
;   makensis -DVERSION=1.0.1 -DSTAGE=<folder holding the files below> -DOUTFILE=<setup.exe> solvane.nsi
;
; Installs both editions, the launcher, the help file, the licence and the readme into
; Program Files\Solvane, puts a Start-menu entry for each edition into every user's Start
; menu, and registers the uninstaller in Add/Remove programs. The entries run
; solvane-start.exe, which starts the edition in the user's own folder %LOCALAPPDATA%\Solvane
; (the programs keep their settings in the folder they start in, and Program Files is not
; writable without elevation).
;
; The install folder gets the protection of Program Files (solvane-rights.exe protect-folder)
; before any file is written into it, wherever it is: administrators and the system change it,
; users read and run it. The optional component "Clock right for the group Solvane" (off
; unless chosen; /CLOCKGROUP=1 on the command line) makes the local group Solvane and grants
; it the user right to change the system time. The Application event log gets the source
; "solvane" with the programs' message table.
;
; The uninstaller removes exactly what the installer put in place, the group and its right
; too when the installer made or granted them. The users' own folders stay as they are: they
; hold the users' settings.
;
; Neither changes anything while a program of Solvane runs (the programs hold the named mutex
; Solvane.Running): interactively they ask to close it, silently they stop with status 10.
; Exit statuses beside NSIS's own (0 done, 1 cancelled, 2 aborted):
;   10  a program of Solvane runs; nothing was changed
;   11  the install folder cannot be protected (a link, another's folder, a foreign non-empty
;       folder); nothing was installed
;   12  the clock right could not be granted or taken back; the rest was done

Unicode true
; The 64-bit stub: 64-bit Windows runs it natively, and so does a 64-bit-only Wine.
Target amd64-unicode
SetCompressor /SOLID lzma
ManifestDPIAware true
; Setup.exe often runs from a Downloads folder or a stick that holds anything. The stub itself
; limits the library search to the system folder first thing (SetDefaultDllDirectories) and
; loads the system libraries it needs later from there; its one import that is not a known DLL
; of the system, COMCTL32, comes through the manifest's dependency on the common controls 6
; from the system's side-by-side store, never from setup.exe's own folder.
XPStyle on

!ifndef VERSION | STAGE | OUTFILE
  !error "Define VERSION, STAGE and OUTFILE (scripts/windows-package.sh does)"
!endif

!include MUI2.nsh
!include FileFunc.nsh
!include LogicLib.nsh
!include Sections.nsh

!define PRODUCT "Solvane"
!define PUBLISHER "Solvane developers"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"
; The Application event log's source of the programs' clock log.
!define EVENT_SOURCE_KEY "SYSTEM\CurrentControlSet\Services\EventLog\Application\solvane"
; The mark a running program holds (platform/win32/shell/running_mark.h).
!define RUNNING_MARK "Solvane.Running"

!define EXIT_PROGRAM_RUNS 10
!define EXIT_FOLDER_REFUSED 11
!define EXIT_CLOCK_RIGHT 12

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${PRODUCT}"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
RequestExecutionLevel admin
ShowInstDetails show
ShowUninstDetails show

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT} ${VERSION} setup"
VIAddVersionKey /LANG=1033 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "BSD 2-Clause License, see LICENSE.txt"

!insertmacro MUI_PAGE_LICENSE "${STAGE}/LICENSE.txt"
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; Every file the installer puts into the install folder, named once for both directions so
; that the uninstaller cannot miss one. uninstall.exe is written apart (WriteUninstaller).
!macro InstalledFiles Action
  !insertmacro ${Action} "solvane.exe"
  !insertmacro ${Action} "solvane-nl.exe"
  !insertmacro ${Action} "solvane-start.exe"
  !insertmacro ${Action} "solvane-rights.exe"
  !insertmacro ${Action} "Solvane.chm"
  !insertmacro ${Action} "LICENSE.txt"
  !insertmacro ${Action} "README.txt"
!macroend
!macro InstallFile Name
  File "${STAGE}/${Name}"
!macroend
!macro RemoveFile Name
  Delete /REBOOTOK "$INSTDIR\${Name}"
!macroend

; The Start-menu entries: file name, the edition they start.
!macro StartMenuEntries Action
  !insertmacro ${Action} "Solvane" "solvane.exe"
  !insertmacro ${Action} "Solvane NL" "solvane-nl.exe"
!macroend
!macro CreateEntry Title Program
  ; The launcher's working folder is of no account: it chooses the program's itself.
  CreateShortcut "$SMPROGRAMS\${Title}.lnk" "$INSTDIR\solvane-start.exe" "${Program}" \
    "$INSTDIR\${Program}" 0 SW_SHOWNORMAL "" "${PRODUCT}: sets the computer's clock from a GPS receiver"
!macroend
!macro RemoveEntry Title Program
  Delete "$SMPROGRAMS\${Title}.lnk"
!macroend

; ${un}RefuseWhileRunning: returns when no program of Solvane runs. Otherwise it asks to
; close the program (Retry) or stops (Cancel); silently it stops at once. Stopping ends the
; installer or uninstaller with status EXIT_PROGRAM_RUNS before it has changed anything.
!macro RunningCheck un
  ; Pushes 1 when the mark exists in the namespace given: open for us, or there and refused
  ; (ERROR_ACCESS_DENIED: held by another user's program); 0 otherwise.
  Function ${un}MarkExists
    Exch $0
    Push $1
    System::Call 'kernel32::OpenMutexW(i 0x00100000, i 0, w "$0\${RUNNING_MARK}") p.r0 ?e'
    Pop $1
    ${If} $0 != 0
      System::Call 'kernel32::CloseHandle(p r0)'
      StrCpy $0 1
    ${ElseIf} $1 == 5
      StrCpy $0 1
    ${Else}
      StrCpy $0 0
    ${EndIf}
    Pop $1
    Exch $0
  FunctionEnd

  Function ${un}RefuseWhileRunning
    Push $0
    ${Do}
      Push Local
      Call ${un}MarkExists
      Pop $0
      ${If} $0 == 0
        Push Global
        Call ${un}MarkExists
        Pop $0
      ${EndIf}
      ${If} $0 == 0
        Pop $0
        Return
      ${EndIf}
      ${If} ${Silent}
        SetErrorLevel ${EXIT_PROGRAM_RUNS}
        Quit
      ${EndIf}
      MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION \
        "Solvane is running (solvane.exe or solvane-nl.exe, perhaps of another user).$\r$\n$\r$\nClose it, then choose Retry." \
        IDRETRY retry
      SetErrorLevel ${EXIT_PROGRAM_RUNS}
      Quit
      retry:
    ${Loop}
  FunctionEnd
!macroend
!insertmacro RunningCheck ""
!insertmacro RunningCheck "un."

Section "Solvane" SecProgram
  SectionIn RO
  Call RefuseWhileRunning

  ; The install folder is protected before anything is written into it: made so, or taken
  ; over when it is empty or holds the previous install (see solvane_rights.cpp). The helper
  ; runs from the installer's own temporary folder, which only its administrator can write.
  InitPluginsDir
  File "/oname=$PLUGINSDIR\solvane-rights.exe" "${STAGE}/solvane-rights.exe"
  StrCpy $1 ""
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 != ""
  ${AndIf} $0 == $INSTDIR
    StrCpy $1 " --reuse"
  ${EndIf}
  nsExec::ExecToLog '"$PLUGINSDIR\solvane-rights.exe" protect-folder "$INSTDIR"$1'
  Pop $0
  ${If} $0 != 0
    SetErrorLevel ${EXIT_FOLDER_REFUSED}
    MessageBox MB_OK|MB_ICONSTOP \
      "Solvane cannot be installed into $INSTDIR: the folder cannot be protected (see the details).$\r$\n$\r$\nChoose a new folder." \
      /SD IDOK
    Abort
  ${EndIf}

  SetOutPath "$INSTDIR"
  !insertmacro InstalledFiles InstallFile
  WriteUninstaller "$INSTDIR\uninstall.exe"

  !insertmacro StartMenuEntries CreateEntry

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\solvane.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0

  ; The clock log's source: the Event Viewer takes the entries' texts from the message table
  ; in solvane.exe (both editions log under the one source). Information, warning and error
  ; entries (1 | 2 | 4).
  WriteRegExpandStr HKLM "${EVENT_SOURCE_KEY}" "EventMessageFile" "$INSTDIR\solvane.exe"
  WriteRegDWORD HKLM "${EVENT_SOURCE_KEY}" "TypesSupported" 7
SectionEnd

; The least-privileged way to set the clock: members of the local group Solvane may change the
; system time, so they set it from the normal Start-menu entries. What the installer made or
; granted is recorded, so that the uninstaller takes back exactly that: a group that was there
; before stays, and so does a right it held before.
Section /o "Clock right for the group Solvane" SecClockGroup
  nsExec::ExecToLog '"$INSTDIR\solvane-rights.exe" grant-clock-right'
  Pop $0
  ${If} $0 == 0
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "ClockGroupMade" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "ClockRightGranted" 1
  ${ElseIf} $0 == 10
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "ClockRightGranted" 1
  ${ElseIf} $0 != 11
    SetErrorLevel ${EXIT_CLOCK_RIGHT}
    MessageBox MB_OK|MB_ICONEXCLAMATION \
      "The group Solvane could not be given the right to change the system time (see the details). Solvane is installed; set the right by hand as its README says." \
      /SD IDOK
  ${EndIf}
SectionEnd

!insertmacro MUI_FUNCTION_DESCRIPTION_BEGIN
  !insertmacro MUI_DESCRIPTION_TEXT ${SecProgram} \
    "Both editions, the help file and the Start-menu entries."
  !insertmacro MUI_DESCRIPTION_TEXT ${SecClockGroup} \
    "Makes the local group $\"Solvane$\" and lets its members change the system time, with Solvane and with any other program, without running as administrator. Add users to it (net localgroup Solvane <user> /add); it counts from their next sign-in."
!insertmacro MUI_FUNCTION_DESCRIPTION_END

Function .onInit
  ; The entries go into the Start menu of all users, the registry into the 64-bit view.
  SetShellVarContext all
  SetRegView 64
  ; /CLOCKGROUP=1 chooses the clock right's component, for silent installs.
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/CLOCKGROUP=" $R1
  ${IfNot} ${Errors}
  ${AndIf} $R1 == 1
    !insertmacro SelectSection ${SecClockGroup}
  ${EndIf}
  Call RefuseWhileRunning
FunctionEnd

Function un.onInit
  SetShellVarContext all
  SetRegView 64
  Call un.RefuseWhileRunning
FunctionEnd

Section "Uninstall"
  Call un.RefuseWhileRunning

  ; The clock right and the group, as far as the installer made or granted them; the helper
  ; goes with the other files below.
  ReadRegDWORD $0 HKLM "${UNINSTALL_KEY}" "ClockRightGranted"
  ReadRegDWORD $1 HKLM "${UNINSTALL_KEY}" "ClockGroupMade"
  StrCpy $2 ""
  ${If} $1 == 1
    nsExec::ExecToLog '"$INSTDIR\solvane-rights.exe" revoke-clock-right --delete-group'
    Pop $2
  ${ElseIf} $0 == 1
    nsExec::ExecToLog '"$INSTDIR\solvane-rights.exe" revoke-clock-right'
    Pop $2
  ${EndIf}
  ${If} $2 != ""
  ${AndIf} $2 != 0
    SetErrorLevel ${EXIT_CLOCK_RIGHT}
    DetailPrint "The right to change the system time could not be taken back; see the README."
  ${EndIf}

  DeleteRegKey HKLM "${EVENT_SOURCE_KEY}"
  !insertmacro StartMenuEntries RemoveEntry
  !insertmacro InstalledFiles RemoveFile
  Delete /REBOOTOK "$INSTDIR\uninstall.exe"
  ; Not recursive: a file that someone else put into the folder keeps it, and the folder too.
  RMDir /REBOOTOK "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
