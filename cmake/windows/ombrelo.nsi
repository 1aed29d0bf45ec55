; SPDX-License-Identifier: GPL-3.0-or-later
; The Windows installer: the portable folder's files laid out as an installed program
; (PROGRAMFILES\Ombrelo\bin for the programs, share\ombrelo for the help and the sample
; fragments), a Start menu entry, "Open with" for .bmp and .jpg pictures, and an uninstaller.
; Installed, each user's settings and fragments live in %APPDATA%\Ombrelo, which the program fills
; from the samples at its first start and which the uninstaller leaves alone.
;
; makensis -INPUTCHARSET UTF8 -DVERSION=1.03 -DVERSION_MAJOR=1 -DVERSION_MINOR=3
;          -DSTAGE=<portable folder> -DOUTFILE=<setup.exe> ombrelo.nsi
Target amd64-unicode
ManifestDPIAware true
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!include "MUI2.nsh"

!define PRODUCT "Ombrelo"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Ombrelo"
!define APP_KEY "Software\Classes\Applications\ombrelo.exe"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${PRODUCT}"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${VERSION_MAJOR}.${VERSION_MINOR}.0.0"
VIAddVersionKey /LANG=0 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileDescription" "${PRODUCT} ${VERSION} Setup"
VIAddVersionKey /LANG=0 "LegalCopyright" "GPL-3.0-or-later"

!define MUI_ICON "${STAGE}\ombrelo.ico"
!define MUI_UNICON "${STAGE}\ombrelo.ico"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\bin\ombrelo.exe"

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_LICENSE "${STAGE}\LICENSE.txt"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "Japanese"
!insertmacro MUI_LANGUAGE "English"

; A 64-bit installer: it starts only on a 64-bit Windows.
Function .onInit
  SetRegView 64
  !insertmacro MUI_LANGDLL_DISPLAY
FunctionEnd

Function un.onInit
  SetRegView 64
FunctionEnd


Section "Ombrelo" SecMain
  SectionIn RO
  SetShellVarContext all

  SetOutPath "$INSTDIR\bin"
  File "${STAGE}\ombrelo.exe"
  File "${STAGE}\ombrelo-batch.exe"
  File "${STAGE}\*.dll"
  File "${STAGE}\qt.conf"
  SetOutPath "$INSTDIR\bin\platforms"
  File "${STAGE}\platforms\*.dll"
  SetOutPath "$INSTDIR\bin\styles"
  File "${STAGE}\styles\*.dll"
  SetOutPath "$INSTDIR\bin\translations"
  File "${STAGE}\translations\*.qm"
  SetOutPath "$INSTDIR\share\ombrelo"
  File "${STAGE}\Ombrelo.hlp"
  File "${STAGE}\Ombrelo.en.hlp"
  File "${STAGE}\start.nct"
  File "${STAGE}\stop.nct"
  SetOutPath "$INSTDIR\share\ombrelo\samples"
  File "${STAGE}\samples\*.*"
  SetOutPath "$INSTDIR"
  File "${STAGE}\LICENSE.txt"

  SetOutPath "$INSTDIR\bin"
  CreateShortCut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\bin\ombrelo.exe" "" "$INSTDIR\bin\ombrelo.exe" 0

  ; "Open with" for the pictures the program reads.
  WriteRegStr HKLM "${APP_KEY}" "FriendlyAppName" "${PRODUCT}"
  WriteRegStr HKLM "${APP_KEY}\shell\open\command" "" '"$INSTDIR\bin\ombrelo.exe" "%1"'
  WriteRegStr HKLM "${APP_KEY}\SupportedTypes" ".bmp" ""
  WriteRegStr HKLM "${APP_KEY}\SupportedTypes" ".jpg" ""
  WriteRegStr HKLM "${APP_KEY}\SupportedTypes" ".jpeg" ""
  WriteRegStr HKLM "Software\Classes\.bmp\OpenWithList\ombrelo.exe" "" ""
  WriteRegStr HKLM "Software\Classes\.jpg\OpenWithList\ombrelo.exe" "" ""
  WriteRegStr HKLM "Software\Classes\.jpeg\OpenWithList\ombrelo.exe" "" ""
  ; Job files are the program's own: opened by it with a double click.
  WriteRegStr HKLM "${APP_KEY}\SupportedTypes" ".ombrelo" ""
  WriteRegStr HKLM "Software\Classes\.ombrelo" "" "Ombrelo.Job"
  WriteRegStr HKLM "Software\Classes\Ombrelo.Job" "" "Ombrelo job"
  WriteRegStr HKLM "Software\Classes\Ombrelo.Job\DefaultIcon" "" "$INSTDIR\bin\ombrelo.exe,0"
  WriteRegStr HKLM "Software\Classes\Ombrelo.Job\shell\open\command" "" '"$INSTDIR\bin\ombrelo.exe" "%1"'

  WriteUninstaller "$INSTDIR\uninstall.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT} ${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\bin\ombrelo.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; The program's own files only: each user's settings and fragments in %APPDATA%\Ombrelo stay.
Section "Uninstall"
  SetShellVarContext all
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  Delete "$INSTDIR\bin\ombrelo.exe"
  Delete "$INSTDIR\bin\ombrelo-batch.exe"
  Delete "$INSTDIR\bin\*.dll"
  Delete "$INSTDIR\bin\qt.conf"
  RMDir /r "$INSTDIR\bin\platforms"
  RMDir /r "$INSTDIR\bin\styles"
  RMDir /r "$INSTDIR\bin\translations"
  RMDir "$INSTDIR\bin"
  RMDir /r "$INSTDIR\share\ombrelo"
  RMDir "$INSTDIR\share"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"

  DeleteRegKey HKLM "${APP_KEY}"
  DeleteRegKey HKLM "Software\Classes\.bmp\OpenWithList\ombrelo.exe"
  DeleteRegKey HKLM "Software\Classes\.jpg\OpenWithList\ombrelo.exe"
  DeleteRegKey HKLM "Software\Classes\.jpeg\OpenWithList\ombrelo.exe"
  DeleteRegKey HKLM "Software\Classes\Ombrelo.Job"
  ; The extension's key only when it still names our class: another program may have taken it.
  ReadRegStr $0 HKLM "Software\Classes\.ombrelo" ""
  StrCmp $0 "Ombrelo.Job" 0 +2
  DeleteRegKey HKLM "Software\Classes\.ombrelo"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
