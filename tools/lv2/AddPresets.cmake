# Puts the factory presets into the LV2 bundle: presets.ttl beside the plug-in's own Turtle, and
# their manifest entries at the end of manifest.ttl. Run after the bundle is built and zirel-presets
# has written PRESETS (a folder holding presets.ttl and manifest.ttl):
#     cmake -DBUNDLE=<path to the .lv2 folder> -DPRESETS=<folder> -P AddPresets.cmake
# Entries from an earlier run are replaced, so renamed or removed presets do not linger.

if(NOT IS_DIRECTORY "${BUNDLE}")
    message(FATAL_ERROR "AddPresets: no LV2 bundle at '${BUNDLE}'")
endif()
foreach(file presets.ttl manifest.ttl)
    if(NOT EXISTS "${PRESETS}/${file}")
        message(FATAL_ERROR "AddPresets: no ${file} in '${PRESETS}'")
    endif()
endforeach()

set(marker "# Factory presets, described in presets.ttl\n")

file(READ "${BUNDLE}/manifest.ttl" manifest)
string(FIND "${manifest}" "${marker}" at)
if(at GREATER_EQUAL 0)
    string(SUBSTRING "${manifest}" 0 ${at} manifest)
endif()
string(STRIP "${manifest}" manifest)

file(READ "${PRESETS}/manifest.ttl" entries)
file(WRITE "${BUNDLE}/manifest.ttl" "${manifest}\n\n${marker}${entries}")
file(COPY_FILE "${PRESETS}/presets.ttl" "${BUNDLE}/presets.ttl" ONLY_IF_DIFFERENT)
