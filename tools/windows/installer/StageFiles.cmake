# Prepares what the setup program takes besides the built binaries, run by cmake -P at build time:
#   STAGE/licence.txt  the licence page: the product's licence (GPL-3) and the fonts' (OFL)
#   STAGE/licences/    the licence texts installed beside zirel-render.exe
#   STAGE/files.nsh    the factory presets and the licences as NSIS lists, so that the installer
#                      installs, and the uninstaller removes, exactly these files and no other
# Given: PRODUCT, STAGE, PRESET_DIR (the .vstpreset files the build wrote), PRODUCT_LICENCE (GPL-3),
# FONT_LICENCES.
cmake_minimum_required(VERSION 3.22)

file(REMOVE_RECURSE "${STAGE}")
file(MAKE_DIRECTORY "${STAGE}/licences")

file(GLOB presets RELATIVE "${PRESET_DIR}" "${PRESET_DIR}/*.vstpreset")
list(SORT presets)
if(NOT presets)
    message(FATAL_ERROR "no factory presets in ${PRESET_DIR}")
endif()

file(COPY_FILE "${PRODUCT_LICENCE}" "${STAGE}/licences/GPL-3.txt")
set(licences GPL-3.txt)
foreach(font_licence IN LISTS FONT_LICENCES)
    get_filename_component(name "${font_licence}" NAME)
    file(COPY_FILE "${font_licence}" "${STAGE}/licences/${name}")
    list(APPEND licences "${name}")
endforeach()

# "$" starts a variable in NSIS strings.
function(nsis_list macro)
    set(text "!macro ${macro} ACTION\n")
    foreach(name IN LISTS ARGN)
        string(REPLACE "$" "$$" name "${name}")
        string(APPEND text "    !insertmacro \${ACTION} \"${name}\"\n")
    endforeach()
    string(APPEND text "!macroend\n")
    set(nsis_text "${nsis_text}${text}" PARENT_SCOPE)
endfunction()
set(nsis_text "; Written by StageFiles.cmake from the build.\n")
nsis_list(ZirelFactoryPresets ${presets})
nsis_list(ZirelLicences ${licences})
file(WRITE "${STAGE}/files.nsh" "${nsis_text}")

# The page shows one text: a short note (one line a paragraph: the page wraps it), then each licence
# in full, with Windows line ends.
string(CONCAT page
    "${PRODUCT} is free software: you can redistribute it and/or modify it under the terms of the "
    "GNU General Public License, version 3, which follows. It comes with no warranty.\n\n"
    "The plug-in's window draws the fonts Chakra Petch and VT323, each under the SIL Open Font "
    "License 1.1; their licences follow the GPL. Every text is also installed in the folder "
    "licences of the install folder.\n")
foreach(name IN LISTS licences)
    file(READ "${STAGE}/licences/${name}" text)
    string(APPEND page "\n\n==== ${name} ====\n\n${text}")
endforeach()
string(REPLACE "\n" "\r\n" page "${page}")
file(WRITE "${STAGE}/licence.txt" "${page}")
