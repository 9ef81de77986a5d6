; The Windows installer of DAzizud: a 64-bit installer into Program Files\DAzizud with the
; programs, the commented example deployment file, the licence and the integration guide, a
; Start menu entry for the status window, an uninstaller and the uninstall entry that
; Windows' "Apps" list shows.
;
; Built by scripts/windows-package.sh, which passes:
;   IDENTITY  build-win/packaging/windows/identity.nsh (product, version, publisher)
;   STAGE     the folder of the files to install, exactly as they land in the program's folder;
;             dazizud.exe is taken when the build made it
;   OUTFILE   the installer to write
;
; Silent use: DAzizud-<version>-win64-setup.exe /S [/D=<folder>]   (/D= last, without quotes)
;             "<folder>\uninstall.exe" /S

!include "${IDENTITY}"

; A 64-bit installer: it writes the 64-bit registry view and installs under a 64-bit wine.
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin
ManifestDPIAware true

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${DAZIZUD_PRODUCT}"

Name "${DAZIZUD_PRODUCT} ${DAZIZUD_VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${DAZIZUD_PRODUCT}"
; An update goes where the earlier version went.
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${DAZIZUD_PRODUCT} ${DAZIZUD_VERSION}"

; The installer's own version resource.
VIProductVersion "${DAZIZUD_VERSION_FOUR_PARTS}"
VIFileVersion "${DAZIZUD_VERSION_FOUR_PARTS}"
VIAddVersionKey /LANG=0 "ProductName" "${DAZIZUD_PRODUCT}"
VIAddVersionKey /LANG=0 "ProductVersion" "${DAZIZUD_VERSION}"
VIAddVersionKey /LANG=0 "FileVersion" "${DAZIZUD_VERSION}"
VIAddVersionKey /LANG=0 "FileDescription" "${DAZIZUD_PRODUCT} installer"
VIAddVersionKey /LANG=0 "CompanyName" "${DAZIZUD_PUBLISHER}"
VIAddVersionKey /LANG=0 "LegalCopyright" "${DAZIZUD_COPYRIGHT}"

!include "MUI2.nsh"
!include "FileFunc.nsh"

!define MUI_ABORTWARNING
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
; English where the system speaks neither; Turkish on a Turkish Windows.
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "Turkish"

; The status window is part of the build once it is built for Windows.
!if /FileExists "${STAGE}/dazizud.exe"
  !define WITH_WINDOW
  !define DISPLAY_ICON "dazizud.exe"
!else
  !define DISPLAY_ICON "dazizud-send.exe"
!endif

Function .onInit
  SetRegView 64
  SetShellVarContext all
FunctionEnd

Function un.onInit
  SetRegView 64
  SetShellVarContext all
FunctionEnd

Section "DAzizud"
  SetOutPath "$INSTDIR"
  File "${STAGE}/dazizud-send.exe"
!ifdef WITH_WINDOW
  File "${STAGE}/dazizud.exe"
!endif
  File "${STAGE}/LICENSE.txt"
  File "${STAGE}/integration-guide.md"
  ; The deployment file is the technician's once installed: an update leaves it as it is.
  SetOverwrite off
  File "${STAGE}/dazizud.ini"
  SetOverwrite on

  WriteUninstaller "$INSTDIR\uninstall.exe"

!ifdef WITH_WINDOW
  ; The working folder of the shortcut is the program's folder (the current output path).
  CreateShortcut "$SMPROGRAMS\${DAZIZUD_PRODUCT}.lnk" "$INSTDIR\dazizud.exe" "" "$INSTDIR\dazizud.exe" 0
!endif

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${DAZIZUD_PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${DAZIZUD_VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${DAZIZUD_PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${DISPLAY_ICON},0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ; In KiB, as the Apps list expects.
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  IntFmt $0 "0x%08X" $0
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" "$0"
SectionEnd

Section "Uninstall"
  Delete "$SMPROGRAMS\${DAZIZUD_PRODUCT}.lnk"
  Delete "$INSTDIR\dazizud.exe"
  Delete "$INSTDIR\dazizud-send.exe"
  Delete "$INSTDIR\dazizud.ini"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\integration-guide.md"
  Delete "$INSTDIR\uninstall.exe"
  ; Only when nothing else is left: the folder may hold files that are not ours.
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
