# Runs first in every install and CPack run (Packaging.cmake sets the zirel_* variables before it):
# stops with the list of what the build folder lacks before anything is installed, so a build that
# made only part of the product can never install or package that part as if it were whole.

set(zirel_missing)
foreach(file IN LISTS zirel_installed_files)
    if(NOT EXISTS "${file}")
        list(APPEND zirel_missing "${file}")
    endif()
endforeach()

file(GLOB zirel_found_presets "${zirel_vst3_presets}/*.vstpreset")
list(LENGTH zirel_found_presets zirel_found)
if(NOT zirel_found EQUAL zirel_preset_count)
    list(APPEND zirel_missing
        "${zirel_preset_count} factory presets in ${zirel_vst3_presets} (there are ${zirel_found})")
endif()

if(EXISTS "${zirel_lv2_manifest}")
    file(READ "${zirel_lv2_manifest}" zirel_manifest)
    string(REGEX MATCHALL "${zirel_lv2_preset_base}[^>]+>" zirel_listed "${zirel_manifest}")
    list(LENGTH zirel_listed zirel_found)
    if(NOT zirel_found EQUAL zirel_preset_count)
        list(APPEND zirel_missing
            "${zirel_preset_count} factory presets listed in ${zirel_lv2_manifest} (it lists ${zirel_found})")
    endif()
endif()

if(zirel_missing)
    list(JOIN zirel_missing "\n  " zirel_missing)
    message(FATAL_ERROR "The build folder lacks what the install takes:\n  ${zirel_missing}\n"
        "Build it first: cmake --build \"${zirel_build_dir}\" --target ZirelProduct "
        "(tools/run-main-job.sh and tools/build-deb.sh do).")
endif()
