# What the Windows x86-64 build adds to the shared targets: the image libraries Debian's JUCE takes
# from the system, the module's version resource, the Windows tests, the release archive and the
# setup program.

if(NOT ZIREL_WINDOWS_DEPS OR NOT EXISTS "${ZIREL_WINDOWS_DEPS}/lib/libpng16.a")
    message(FATAL_ERROR "ZIREL_WINDOWS_DEPS must name the folder holding libpng and libjpeg for "
        "Windows; tools/build-windows.sh builds it and passes it on.")
endif()

add_library(ZirelWindowsImageLibs INTERFACE)
target_include_directories(ZirelWindowsImageLibs SYSTEM INTERFACE "${ZIREL_WINDOWS_DEPS}/include")
target_link_libraries(ZirelWindowsImageLibs INTERFACE
    "${ZIREL_WINDOWS_DEPS}/lib/libpng16.a"
    "${ZIREL_WINDOWS_DEPS}/lib/libjpeg.a"
    "${CMAKE_FIND_ROOT_PATH}/lib/libz.a")
target_link_libraries(OstraneZirel PRIVATE ZirelWindowsImageLibs)
target_link_libraries(ZirelHostJuce PUBLIC ZirelWindowsImageLibs)

# JUCE 7.0.5 gives plug-in modules no version resource (only applications), so the module carries
# its own, with the maker's registered company name.
set(ZIREL_RC_COMPANY "ostrane")
set(ZIREL_RC_PRODUCT "Ostrane Zirel")
configure_file("${CMAKE_CURRENT_LIST_DIR}/VersionInfo.rc.in" "${CMAKE_BINARY_DIR}/VersionInfo.rc" @ONLY)
target_sources(OstraneZirel_VST3 PRIVATE "${CMAKE_BINARY_DIR}/VersionInfo.rc")

# Windows programs that the build and the tests run go through Wine, in a prefix of the build
# folder's own; Wine maps drive Z: to the Linux root.
set(ZIREL_WINE_PREFIX "${CMAKE_BINARY_DIR}/wineprefix")
set(ZIREL_WINE_RUN "${PROJECT_SOURCE_DIR}/tools/windows/wine-run.sh" "${ZIREL_WINE_PREFIX}")

# The factory presets, written by the Windows module itself.
set(ZIREL_PRESET_DIR "${CMAKE_BINARY_DIR}/presets")
add_subdirectory(apps/presets)


# The release archive: the bundle, zirel-render.exe beside it, the factory presets in the folders
# VST3 hosts search, the install note and the fonts' licences.
set(ZIREL_RELEASE_NAME "Ostrane-Zirel-${PROJECT_VERSION}-win64")
set(ZIREL_RELEASE_ZIP "${CMAKE_BINARY_DIR}/${ZIREL_RELEASE_NAME}.zip")
set(zirel_stage "${CMAKE_BINARY_DIR}/release/${ZIREL_RELEASE_NAME}")
# Windows line ends, for Notepad and its older versions.
configure_file("${PROJECT_SOURCE_DIR}/tools/windows/INSTALL.txt" "${CMAKE_BINARY_DIR}/INSTALL.txt" @ONLY
    NEWLINE_STYLE CRLF)
file(GLOB zirel_font_licences CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/resources/fonts/OFL-*.txt")
add_custom_command(OUTPUT "${ZIREL_RELEASE_ZIP}"
    COMMAND "${CMAKE_COMMAND}" -E rm -rf "${zirel_stage}" "${ZIREL_RELEASE_ZIP}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${zirel_stage}/licences"
    COMMAND "${CMAKE_COMMAND}" -E copy_directory "${ZIREL_VST3_BUNDLE}" "${zirel_stage}/Ostrane Zirel.vst3"
    COMMAND "${CMAKE_COMMAND}" -E copy "$<TARGET_FILE:zirel-render>" "${zirel_stage}/"
    COMMAND "${CMAKE_COMMAND}" -E copy_directory "${ZIREL_PRESET_DIR}/vst3"
        "${zirel_stage}/VST3 Presets/Ostrane/Ostrane Zirel"
    COMMAND "${CMAKE_COMMAND}" -E copy "${CMAKE_BINARY_DIR}/INSTALL.txt" "${zirel_stage}/"
    COMMAND "${CMAKE_COMMAND}" -E copy ${zirel_font_licences} "${zirel_stage}/licences/"
    COMMAND "${CMAKE_COMMAND}" -E chdir "${CMAKE_BINARY_DIR}/release"
        "${CMAKE_COMMAND}" -E tar cf "${ZIREL_RELEASE_ZIP}" --format=zip "${ZIREL_RELEASE_NAME}"
    DEPENDS OstraneZirel_VST3 zirel-render ZirelFactoryPresets "${ZIREL_PRESET_DIR}/presets.stamp"
        "${CMAKE_BINARY_DIR}/INSTALL.txt"
        ${zirel_font_licences}
    VERBATIM)
add_custom_target(windows_release ALL DEPENDS "${ZIREL_RELEASE_ZIP}")

# The setup program, built by NSIS's makensis from tools/windows/installer: the same bundle,
# zirel-render.exe and presets as the archive, with the licences and the uninstaller.
find_program(ZIREL_MAKENSIS makensis REQUIRED)
set(ZIREL_SETUP "${CMAKE_BINARY_DIR}/${ZIREL_RELEASE_NAME}-setup.exe")
set(zirel_installer "${PROJECT_SOURCE_DIR}/tools/windows/installer")
set(zirel_installer_stage "${CMAKE_BINARY_DIR}/installer")
set(zirel_product_licence /usr/share/common-licenses/GPL-3)
# The vendor names the folders under Program Files and VST3 Presets, as hosts file presets by it.
get_target_property(zirel_vendor OstraneZirel JUCE_COMPANY_NAME)
set(zirel_makensis_werror)
if(ZIREL_WERROR)
    set(zirel_makensis_werror -WX)
endif()
add_custom_command(OUTPUT "${ZIREL_SETUP}"
    COMMAND "${CMAKE_COMMAND}" "-DPRODUCT=${ZIREL_RC_PRODUCT}" "-DSTAGE=${zirel_installer_stage}"
        "-DPRESET_DIR=${ZIREL_PRESET_DIR}/vst3" "-DPRODUCT_LICENCE=${zirel_product_licence}"
        "-DFONT_LICENCES=${zirel_font_licences}" -P "${zirel_installer}/StageFiles.cmake"
    COMMAND "${ZIREL_MAKENSIS}" -V2 ${zirel_makensis_werror} -NOCONFIG
        "-DPRODUCT=${ZIREL_RC_PRODUCT}" "-DVENDOR=${zirel_vendor}" "-DCOMPANY=${ZIREL_RC_COMPANY}"
        "-DVERSION=${PROJECT_VERSION}" "-DWEBSITE=${ZIREL_WEBSITE}"
        "-DBUNDLE=${ZIREL_VST3_BUNDLE}" "-DRENDER=$<TARGET_FILE:zirel-render>"
        "-DPRESETS=${ZIREL_PRESET_DIR}/vst3" "-DSTAGE=${zirel_installer_stage}" "-DOUTFILE=${ZIREL_SETUP}"
        "${zirel_installer}/OstraneZirel.nsi"
    DEPENDS OstraneZirel_VST3 zirel-render ZirelFactoryPresets "${ZIREL_PRESET_DIR}/presets.stamp"
        "${zirel_installer}/OstraneZirel.nsi" "${zirel_installer}/StageFiles.cmake"
        "${zirel_installer}/ostrane-zirel.ico" "${zirel_installer}/wizard.bmp"
        "${zirel_product_licence}" ${zirel_font_licences}
    VERBATIM)
add_custom_target(windows_setup ALL DEPENDS "${ZIREL_SETUP}")

# Last: the tests check the archive above.
if(ZIREL_BUILD_TESTS)
    enable_testing()
    add_subdirectory(tests/windows)
endif()
