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
; The uninstaller removes exactly what the installer put in place. The users' own folders
; stay as they are: they hold the users' settings.

Unicode true
; The 64-bit stub: 64-bit Windows runs it natively, and so does a 64-bit-only Wine.
Target amd64-unicode
SetCompressor /SOLID lzma
ManifestDPIAware true

!ifndef VERSION | STAGE | OUTFILE
  !error "Define VERSION, STAGE and OUTFILE (scripts/windows-package.sh does)"
!endif

!include MUI2.nsh
!include FileFunc.nsh

!define PRODUCT "Solvane"
!define PUBLISHER "Solvane developers"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"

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

Function .onInit
  ; The entries go into the Start menu of all users, the registry into the 64-bit view.
  SetShellVarContext all
  SetRegView 64
FunctionEnd

Function un.onInit
  SetShellVarContext all
  SetRegView 64
FunctionEnd

Section "Solvane"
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
SectionEnd

Section "Uninstall"
  !insertmacro StartMenuEntries RemoveEntry
  !insertmacro InstalledFiles RemoveFile
  Delete /REBOOTOK "$INSTDIR\uninstall.exe"
  ; Not recursive: a file that someone else put into the folder keeps it, and the folder too.
  RMDir /REBOOTOK "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
