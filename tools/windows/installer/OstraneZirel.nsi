; The Windows setup program: a 64-bit NSIS installer, per machine, that puts the VST3 bundle where
; every Windows host looks, the factory presets where hosts' preset browsers find them for every
; user, and zirel-render.exe with the licences and the uninstaller in its own folder, and registers
; itself in Add/Remove Programs. /S installs (and uninstalls) without a window.
;
; cmake/Windows.cmake builds it with makensis, which is given the identity and the built files:
;   PRODUCT VENDOR COMPANY VERSION WEBSITE   as the module carries them
;   BUNDLE RENDER PRESETS                    the built VST3 bundle, zirel-render.exe, the presets folder
;   STAGE                                    licence.txt, licences/ and files.nsh (StageFiles.cmake)
;   OUTFILE                                  the setup program to write

Unicode true
Target amd64-unicode
RequestExecutionLevel admin
ManifestDPIAware true
SetCompressor /SOLID lzma

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include "${STAGE}/files.nsh"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"
!define UNINSTALLER "Uninstall.exe"
!define VST3_BUNDLE "$COMMONFILES64\VST3\${PRODUCT}.vst3"
!define MODULE "${VST3_BUNDLE}\Contents\x86_64-win\${PRODUCT}.vst3"
; $APPDATA is %ProgramData% once the shell folders are those of all users (.onInit).
!define PRESET_DIR "$APPDATA\VST3 Presets\${VENDOR}\${PRODUCT}"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
BrandingText "${PRODUCT} ${VERSION}"
InstallDir "$PROGRAMFILES64\${VENDOR}\${PRODUCT}"
; An earlier install, moved with /D=, is updated where it is.
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
ShowInstDetails show
ShowUninstDetails show

VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
VIAddVersionKey /LANG=1033 "CompanyName" "${COMPANY}"
VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT} Setup"
VIAddVersionKey /LANG=1033 "LegalCopyright" "Copyright 2026 ${VENDOR}, GNU GPL version 3"

; --- Pages -----------------------------------------------------------------------------------------

!define MUI_ICON "ostrane-zirel.ico"
!define MUI_UNICON "ostrane-zirel.ico"
!define MUI_WELCOMEFINISHPAGE_BITMAP "wizard.bmp"
!define MUI_ABORTWARNING
!define MUI_COMPONENTSPAGE_SMALLDESC

!define MUI_WELCOMEPAGE_TEXT "Setup installs the ${PRODUCT} ${VERSION} VST3 plug-in for every user of this \
    computer, with its factory presets and zirel-render, the command-line renderer.$\r$\n$\r$\n\
    Close every host that has ${PRODUCT} loaded before you continue.$\r$\n$\r$\n$_CLICK"
!insertmacro MUI_PAGE_WELCOME
!define MUI_LICENSEPAGE_TEXT_TOP "${PRODUCT}: GNU GPL version 3. Its fonts: SIL Open Font License 1.1."
!insertmacro MUI_PAGE_LICENSE "${STAGE}/licence.txt"
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_TEXT "${PRODUCT} ${VERSION} is installed. Let your host rescan its VST3 plug-ins to \
    find it.$\r$\n$\r$\nTo remove it, open Apps && features (or Programs and Features) in Windows' \
    settings and choose ${PRODUCT}."
!insertmacro MUI_PAGE_FINISH

!define MUI_UNCONFIRMPAGE_TEXT_TOP "${PRODUCT} ${VERSION} will be removed: the plug-in, the factory presets \
    and the folder below. Presets you saved yourself stay. Click Uninstall to continue."
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "English"

; A file NSIS cannot write (after the checks below) gives Retry and Cancel, never a silent skip.
AllowSkipFiles off
FileErrorText "Setup cannot write$\r$\n$\r$\n$0$\r$\n$\r$\nClose any program that has it open and click \
    Retry, or click Cancel to stop Setup." "Setup cannot write$\r$\n$\r$\n$0$\r$\n$\r$\nClose any \
    program that has it open and click Retry, or click Cancel to stop Setup."

LangString InUseInstall ${LANG_ENGLISH} "$R0$\r$\n$\r$\nis in use: a host has ${PRODUCT} loaded, or \
    zirel-render is running. Close it, then click Retry.$\r$\n$\r$\nCancel stops Setup and leaves the \
    installed ${PRODUCT} as it was."
LangString InUseUninstall ${LANG_ENGLISH} "$R0$\r$\n$\r$\nis in use: a host has ${PRODUCT} loaded, or \
    zirel-render is running. Close it, then click Retry.$\r$\n$\r$\nCancel stops the removal and leaves \
    ${PRODUCT} installed."
LangString NeedsAdmin ${LANG_ENGLISH} "${PRODUCT} is installed for every user of this computer, which \
    needs administrator rights.$\r$\n$\r$\nRun the setup program again as an administrator (right-click \
    it and choose Run as administrator). Nothing was changed."

; --- Checks shared by the installer and the uninstaller --------------------------------------------

!macro ZirelChecks UN
; The shell folders of all users, and administrator rights to write them: without those, stop
; before anything is written.
Function ${UN}ZirelStartChecks
    SetShellVarContext all
    UserInfo::GetAccountType
    Pop $0
    ${If} $0 != "Admin"
        MessageBox MB_OK|MB_ICONSTOP "$(NeedsAdmin)" /SD IDOK
        SetErrorLevel 740 ; ERROR_ELEVATION_REQUIRED
        Quit
    ${EndIf}
FunctionEnd

; A host that has loaded the module holds its file open, as a running zirel-render holds its
; program: until the file can be written, nothing is changed, so Cancel leaves the install whole.
; Takes the file from the stack.
Function ${UN}ZirelWaitUntilWritable
    Exch $R0
    Push $R1
    ${Do}
        ${IfNot} ${FileExists} $R0
            ${Break}
        ${EndIf}
        ClearErrors
        FileOpen $R1 $R0 a
        ${IfNot} ${Errors}
            FileClose $R1
            ${Break}
        ${EndIf}
        !if "${UN}" == ""
            MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$(InUseInstall)" /SD IDCANCEL IDRETRY retry
        !else
            MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$(InUseUninstall)" /SD IDCANCEL IDRETRY retry
        !endif
        Abort "In use: $R0"
        retry:
    ${Loop}
    Pop $R1
    Pop $R0
FunctionEnd
!macroend
!insertmacro ZirelChecks ""
!insertmacro ZirelChecks "un."

Function .onInit
    Call ZirelStartChecks
FunctionEnd

Function un.onInit
    Call un.ZirelStartChecks
FunctionEnd

; --- Installation ----------------------------------------------------------------------------------

; The actions for the lists of files.nsh.
!macro ZirelInstallPreset NAME
    File "${PRESETS}/${NAME}"
!macroend
!macro ZirelRemovePreset NAME
    Delete "${PRESET_DIR}\${NAME}"
!macroend
!macro ZirelInstallLicence NAME
    File "${STAGE}/licences/${NAME}"
!macroend
!macro ZirelRemoveLicence NAME
    Delete "$INSTDIR\licences\${NAME}"
!macroend

Section "-Prepare"
    Call ZirelPrepare
SectionEnd

Section "VST3 plug-in" SecVst3
    SectionIn RO
    SetOutPath "${VST3_BUNDLE}"
    File /r "${BUNDLE}/*"
SectionEnd

Section "Factory presets" SecPresets
    SetOutPath "${PRESET_DIR}"
    !insertmacro ZirelFactoryPresets ZirelInstallPreset
SectionEnd

Section "Command-line renderer" SecRender
    SetOutPath "$INSTDIR"
    File "${RENDER}"
SectionEnd

; The size Windows shows for the entry: what is installed now, in KiB.
Section "-Size"
    ${GetSize} "${VST3_BUNDLE}" "/S=0K" $0 $1 $2
    ${GetSize} "$INSTDIR" "/S=0K" $1 $2 $3
    IntOp $0 $0 + $1
    ${GetSize} "${PRESET_DIR}" "/M=*.vstpreset /S=0K /G=0" $1 $2 $3
    IntOp $0 $0 + $1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

; First the files a running program may hold, then the uninstaller and its entry, so that even an
; install stopped half-way can be removed. (After the sections, whose indices it reads.)
Function ZirelPrepare
    Push "${MODULE}"
    Call ZirelWaitUntilWritable
    ${If} ${SectionIsSelected} ${SecRender}
        Push "$INSTDIR\zirel-render.exe"
        Call ZirelWaitUntilWritable
    ${EndIf}

    SetOutPath "$INSTDIR"
    WriteUninstaller "$INSTDIR\${UNINSTALLER}"
    SetOutPath "$INSTDIR\licences"
    !insertmacro ZirelLicences ZirelInstallLicence

    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${COMPANY}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "URLInfoAbout" "${WEBSITE}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${UNINSTALLER},0"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
FunctionEnd

!insertmacro MUI_FUNCTION_DESCRIPTION_BEGIN
    !insertmacro MUI_DESCRIPTION_TEXT ${SecVst3} "The plug-in, in $COMMONFILES64\VST3, where every VST3 host looks."
    !insertmacro MUI_DESCRIPTION_TEXT ${SecPresets} "The factory presets, for every user: they show in the host's preset browser."
    !insertmacro MUI_DESCRIPTION_TEXT ${SecRender} "zirel-render.exe, which doubles audio files from a command prompt or a script."
!insertmacro MUI_FUNCTION_DESCRIPTION_END

; --- Removal ---------------------------------------------------------------------------------------

; Exactly what the installer put in place: a preset the user saved beside the factory ones keeps
; its folder, and folders are removed only once empty.
Section "Uninstall"
    Push "${MODULE}"
    Call un.ZirelWaitUntilWritable
    Push "$INSTDIR\zirel-render.exe"
    Call un.ZirelWaitUntilWritable

    ; The bundle is the plug-in's own folder, whole.
    RMDir /r "${VST3_BUNDLE}"

    !insertmacro ZirelFactoryPresets ZirelRemovePreset
    RMDir "${PRESET_DIR}"
    RMDir "$APPDATA\VST3 Presets\${VENDOR}"

    Delete "$INSTDIR\zirel-render.exe"
    !insertmacro ZirelLicences ZirelRemoveLicence
    RMDir "$INSTDIR\licences"
    Delete "$INSTDIR\${UNINSTALLER}"
    RMDir "$INSTDIR"
    RMDir "$PROGRAMFILES64\${VENDOR}"

    DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
