; The Windows installer, made by scripts/windows.sh with makensis:
;   makensis -DVERSION=1.0.0 -DSTAGE=folder -DOUTFILE=setup.exe installer.nsi
; For the user alone, without administrator rights: the game under
; %LOCALAPPDATA%\Programs\TRUNDLEPATHS, a Start menu entry, an entry in Apps
; with the uninstaller, the example mazes, and maze files opened by the game.
; The uninstaller takes all of it away and leaves the player's settings and
; records in %APPDATA%\trundlepaths.
; A 64-bit installer for the 64-bit game: it runs wherever the game does.
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestDPIAware true

!define PRODUCT "TRUNDLEPATHS"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\TRUNDLEPATHS"
!define MAZE_TYPE "TRUNDLEPATHS.maze"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\${PRODUCT}"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"
VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "${PRODUCT}"
VIAddVersionKey "FileDescription" "${PRODUCT} setup"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "LegalCopyright" "Copyright 2026 the TRUNDLEPATHS developers; MIT licence"

!include "MUI2.nsh"
!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_FINISHPAGE_RUN "$INSTDIR\trundlepaths.exe"
!insertmacro MUI_PAGE_LICENSE "${STAGE}\LICENSE.txt"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Section "TRUNDLEPATHS"
  SetShellVarContext current
  SetOutPath "$INSTDIR"
  File "${STAGE}\trundlepaths.exe"
  File "${STAGE}\trundlepaths.com"
  File "${STAGE}\README.txt"
  File "${STAGE}\LICENSE.txt"
  File "${STAGE}\COPYRIGHT.txt"
  SetOutPath "$INSTDIR\licences"
  File "${STAGE}\licences\*.txt"
  SetOutPath "$INSTDIR\mazes"
  File "${STAGE}\mazes\*.maze"
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\trundlepaths.exe" "" "$INSTDIR\trundlepaths.exe" 0

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "the TRUNDLEPATHS developers"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\trundlepaths.exe,0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" ${SIZE_KB}

  ; Maze files open with the game and show its icon.
  WriteRegStr HKCU "Software\Classes\.maze" "" "${MAZE_TYPE}"
  WriteRegStr HKCU "Software\Classes\${MAZE_TYPE}" "" "${PRODUCT} maze"
  WriteRegStr HKCU "Software\Classes\${MAZE_TYPE}\DefaultIcon" "" "$INSTDIR\trundlepaths.exe,0"
  WriteRegStr HKCU "Software\Classes\${MAZE_TYPE}\shell\open\command" "" '"$INSTDIR\trundlepaths.exe" "%1"'
  WriteRegStr HKCU "Software\Classes\Applications\trundlepaths.exe\shell\open\command" "" '"$INSTDIR\trundlepaths.exe" "%1"'
  ; SHCNE_ASSOCCHANGED: Explorer shows the new icon at once.
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd

Section "Uninstall"
  SetShellVarContext current
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  Delete "$INSTDIR\trundlepaths.exe"
  Delete "$INSTDIR\trundlepaths.com"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\COPYRIGHT.txt"
  Delete "$INSTDIR\licences\*.txt"
  RMDir "$INSTDIR\licences"
  Delete "$INSTDIR\mazes\*.maze"
  RMDir "$INSTDIR\mazes"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"

  ; The association only while it is still the game's.
  ReadRegStr $0 HKCU "Software\Classes\.maze" ""
  StrCmp $0 "${MAZE_TYPE}" 0 +2
  DeleteRegKey HKCU "Software\Classes\.maze"
  DeleteRegKey HKCU "Software\Classes\${MAZE_TYPE}"
  DeleteRegKey HKCU "Software\Classes\Applications\trundlepaths.exe"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
  ; The player's settings and records in %APPDATA%\trundlepaths stay.
SectionEnd
