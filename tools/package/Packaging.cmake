# Install rules and the Debian package.
#
# Where things go depends on the prefix, which is given at install time (cmake --install --prefix),
# so the layout is chosen then: a home folder gets the per-user folders hosts and desktops search
# there, any other prefix the system ones under it.
#
#                       --prefix ~                          other prefix (default /usr/local)
#   VST3                ~/.vst3                             PREFIX/lib/vst3
#   VST3 presets        ~/.vst3/presets/Ostrane/Ostrane Zirel PREFIX/share/vst3/presets/Ostrane/Ostrane Zirel
#   LV2                 ~/.lv2                              PREFIX/lib/lv2
#   programs            ~/.local/bin                        PREFIX/bin
#   desktop entry       ~/.local/share/applications         PREFIX/share/applications
#   icon, manual pages  ~/.local/share/icons, .../man        PREFIX/share/icons, PREFIX/share/man
#   copyright, licences ~/.local/share/doc                  PREFIX/share/doc

set(ZIREL_PACKAGE_NAME ostrane-zirel)
set(ZIREL_PACKAGE_FILES "${CMAKE_CURRENT_LIST_DIR}")

# How many presets the factory bank holds: the install and the package take every one of them.
file(STRINGS "${PROJECT_SOURCE_DIR}/source/plugin/FactoryPresets.h" zirel_bank
    REGEX "std::array<FactoryPreset, [0-9]+>")
string(REGEX REPLACE ".*std::array<FactoryPreset, ([0-9]+)>.*" "\\1" ZIREL_FACTORY_PRESET_COUNT "${zirel_bank}")
if(NOT ZIREL_FACTORY_PRESET_COUNT MATCHES "^[0-9]+$")
    message(FATAL_ERROR "cannot read the size of the factory bank in source/plugin/FactoryPresets.h")
endif()

# Manual pages and changelog compressed as Debian wants them: gzip -9, no name or time stamp.
set(ZIREL_COMPRESSED_DOCS "${CMAKE_BINARY_DIR}/package")
set(ZIREL_MANUAL_PAGES "${ZIREL_COMPRESSED_DOCS}/zirel-render.1.gz" "${ZIREL_COMPRESSED_DOCS}/ostrane-zirel.1.gz")
set(ZIREL_COMPRESSED_FILES ${ZIREL_MANUAL_PAGES} "${ZIREL_COMPRESSED_DOCS}/changelog.gz")
foreach(compressed IN LISTS ZIREL_COMPRESSED_FILES)
    get_filename_component(name "${compressed}" NAME_WLE)
    add_custom_command(OUTPUT "${compressed}"
        COMMAND "${CMAKE_COMMAND}" -E make_directory "${ZIREL_COMPRESSED_DOCS}"
        COMMAND sh -c "gzip -9nc \"$0\" > \"$1\"" "${ZIREL_PACKAGE_FILES}/${name}" "${compressed}"
        DEPENDS "${ZIREL_PACKAGE_FILES}/${name}"
        VERBATIM)
endforeach()
add_custom_target(ZirelPackageDocs ALL DEPENDS ${ZIREL_COMPRESSED_FILES})

# Everything the install and the package take, whatever else was built: tools/run-main-job.sh and
# tools/build-deb.sh build this target.
add_custom_target(ZirelProduct)
add_dependencies(ZirelProduct OstraneZirel_VST3 OstraneZirel_LV2 OstraneZirel_Standalone zirel-render
    ZirelFactoryPresets ZirelPackageDocs)

# Before anything is installed: a build folder that lacks a piece stops the install (and CPack)
# with the list of what is missing, instead of installing part of the product.
install(CODE "set(zirel_installed_files
    \"$<TARGET_FILE:OstraneZirel_VST3>\"
    \"$<TARGET_FILE:OstraneZirel_LV2>\"
    \"${ZIREL_LV2_BUNDLE}/manifest.ttl\"
    \"${ZIREL_LV2_BUNDLE}/presets.ttl\"
    \"$<TARGET_FILE:zirel-render>\"
    \"$<TARGET_FILE:OstraneZirel_Standalone>\"
    \"${ZIREL_COMPRESSED_DOCS}/zirel-render.1.gz\"
    \"${ZIREL_COMPRESSED_DOCS}/ostrane-zirel.1.gz\"
    \"${ZIREL_COMPRESSED_DOCS}/changelog.gz\")
set(zirel_lv2_manifest \"${ZIREL_LV2_BUNDLE}/manifest.ttl\")
set(zirel_lv2_preset_base \"<${ZIREL_LV2_URI}/presets#\")
set(zirel_vst3_presets \"${ZIREL_PRESET_DIR}/vst3\")
set(zirel_preset_count ${ZIREL_FACTORY_PRESET_COUNT})
set(zirel_build_dir \"${CMAKE_BINARY_DIR}\")")
install(SCRIPT "${ZIREL_PACKAGE_FILES}/CheckInstallable.cmake")

install(CODE [[
    get_filename_component(zirel_prefix "${CMAKE_INSTALL_PREFIX}" REALPATH)
    get_filename_component(zirel_home "$ENV{HOME}" REALPATH)
    if(NOT "$ENV{HOME}" STREQUAL "" AND zirel_prefix STREQUAL zirel_home)
        set(ZIREL_VST3_DIR .vst3)
        set(ZIREL_LV2_DIR .lv2)
        set(ZIREL_BIN_DIR .local/bin)
        set(ZIREL_DATA_DIR .local/share)
        set(ZIREL_VST3_PRESET_DIR ".vst3/presets/Ostrane/Ostrane Zirel")
    else()
        set(ZIREL_VST3_DIR lib/vst3)
        set(ZIREL_LV2_DIR lib/lv2)
        set(ZIREL_BIN_DIR bin)
        set(ZIREL_DATA_DIR share)
        set(ZIREL_VST3_PRESET_DIR "share/vst3/presets/Ostrane/Ostrane Zirel")
    endif()
    message(STATUS "Layout for ${CMAKE_INSTALL_PREFIX}: VST3 in ${ZIREL_VST3_DIR}, LV2 in ${ZIREL_LV2_DIR}, programs in ${ZIREL_BIN_DIR}")
]])

# The destinations name the variables set above; they are read when the install runs.
install(DIRECTORY "${ZIREL_VST3_BUNDLE}" DESTINATION "\${ZIREL_VST3_DIR}" USE_SOURCE_PERMISSIONS)
install(DIRECTORY "${ZIREL_LV2_BUNDLE}" DESTINATION "\${ZIREL_LV2_DIR}" USE_SOURCE_PERMISSIONS)
install(DIRECTORY "${ZIREL_PRESET_DIR}/vst3/" DESTINATION "\${ZIREL_VST3_PRESET_DIR}"
    FILES_MATCHING PATTERN "*.vstpreset")
install(PROGRAMS "$<TARGET_FILE:zirel-render>" DESTINATION "\${ZIREL_BIN_DIR}")
install(PROGRAMS "$<TARGET_FILE:OstraneZirel_Standalone>" DESTINATION "\${ZIREL_BIN_DIR}"
    RENAME ${ZIREL_PACKAGE_NAME})
install(FILES "${ZIREL_PACKAGE_FILES}/${ZIREL_PACKAGE_NAME}.desktop"
    DESTINATION "\${ZIREL_DATA_DIR}/applications")
# The emblem on a tile, drawn by tools/make-artwork.py.
install(FILES "${ZIREL_PACKAGE_FILES}/${ZIREL_PACKAGE_NAME}.png"
    DESTINATION "\${ZIREL_DATA_DIR}/icons/hicolor/256x256/apps")

install(FILES ${ZIREL_MANUAL_PAGES} DESTINATION "\${ZIREL_DATA_DIR}/man/man1")
# The copyright file carries the fonts' licence texts in full.
install(FILES "${ZIREL_PACKAGE_FILES}/copyright" "${ZIREL_COMPRESSED_DOCS}/changelog.gz"
    DESTINATION "\${ZIREL_DATA_DIR}/doc/${ZIREL_PACKAGE_NAME}")

# Stripped on request (cmake --install --strip, and always for the package), as Debian strips:
# no symbols beyond those the modules export, no comment or note sections.
install(CODE "set(zirel_strip \"${CMAKE_STRIP}\")")
install(CODE [[
    if(CMAKE_INSTALL_DO_STRIP)
        set(zirel_root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
        file(GLOB zirel_modules
            "${zirel_root}/${ZIREL_VST3_DIR}/Ostrane Zirel.vst3/Contents/*/*.so"
            "${zirel_root}/${ZIREL_LV2_DIR}/Ostrane Zirel.lv2/*.so")
        foreach(zirel_file IN LISTS zirel_modules)
            execute_process(COMMAND "${zirel_strip}" --remove-section=.comment --remove-section=.note
                --strip-unneeded "${zirel_file}" COMMAND_ERROR_IS_FATAL ANY)
        endforeach()
        foreach(zirel_file zirel-render ostrane-zirel)
            execute_process(COMMAND "${zirel_strip}" --remove-section=.comment --remove-section=.note
                "${zirel_root}/${ZIREL_BIN_DIR}/${zirel_file}" COMMAND_ERROR_IS_FATAL ANY)
        endforeach()
    endif()
]])

# cpack -G DEB (tools/build-deb.sh): ostrane-zirel_0.0.1_amd64.deb.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${ZIREL_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Ostrane")
set(CPACK_PACKAGE_CONTACT "Ostrane <plugins@ostrane.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "vocal doubler audio plug-in (VST3, LV2, standalone)")
# Wrapped by hand: CPack copies the lines into the control file as they are.
set(CPACK_PACKAGE_DESCRIPTION "Ostrane Zirel turns a single voice into a wide stereo double: two delayed,
detuned and filtered copies placed left and right, mixed under constant-power
laws, with a short ambience, a mono check, an output trim and a bypass.
This package holds the VST3 and LV2 plug-ins, the standalone application
(ostrane-zirel) and zirel-render, which doubles audio files offline.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${ZIREL_WEBSITE}")
# Runtime dependencies come from the binaries themselves (dpkg-shlibdeps).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# JUCE opens these with dlopen, which dpkg-shlibdeps cannot see: X11 for the windows (hosts have
# it already; zirel-render needs none of it), JACK for the standalone application.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libx11-6, libxext6, libxcursor1, libxinerama1, libxrandr2")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "libjack-jackd2-0 | libjack0")
include(CPack)
