# Builds the VST3 module, on Linux and Windows alike, with JUCE 7.0.5's VST3 wrapper put right by
# juce-vst3-wrapper.patch, which tells the host of every restart (restartComponent) from the message
# thread once the host call that caused it has returned, never from inside that call. The stock
# wrapper calls restartComponent (kParamValuesChanged) from inside setComponentState; Ardour 7.3 holds
# a lock there that its restartComponent waits for, so loading a preset froze it. terminate() waits
# for a restart on its way and drops the rest, so none reaches a host that has let the controller go.
# Debian's JUCE source is patched into the build folder at build time; the framework's own copy of
# the wrapper is left out of the targets of this folder. Included from the top-level CMakeLists
# after juce_add_plugin.

set(ZIREL_VST3_WRAPPER_ORIGINAL "${JUCE_MODULES_DIR}/juce_audio_plugin_client/VST3/juce_VST3_Wrapper.cpp")
set(ZIREL_VST3_WRAPPER_PATCH "${CMAKE_CURRENT_LIST_DIR}/juce-vst3-wrapper.patch")
set(ZIREL_VST3_WRAPPER "${CMAKE_CURRENT_BINARY_DIR}/juce-vst3-wrapper/juce_VST3_Wrapper.cpp")

find_program(ZIREL_PATCH_PROGRAM patch REQUIRED)
add_custom_command(OUTPUT "${ZIREL_VST3_WRAPPER}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${CMAKE_CURRENT_BINARY_DIR}/juce-vst3-wrapper"
    COMMAND "${ZIREL_PATCH_PROGRAM}" --batch --fuzz=0 --quiet --reject-file=-
        "--output=${ZIREL_VST3_WRAPPER}" "${ZIREL_VST3_WRAPPER_ORIGINAL}" "${ZIREL_VST3_WRAPPER_PATCH}"
    DEPENDS "${ZIREL_VST3_WRAPPER_ORIGINAL}" "${ZIREL_VST3_WRAPPER_PATCH}"
    COMMENT "Patching JUCE's VST3 wrapper"
    VERBATIM)

# Every plug-in format target lists the framework's VST3 client; only the VST3 one builds anything
# from it, and that one builds the patched copy instead. The wrapper includes its neighbours by
# relative path ("../utility/..."), found from its own folder in the modules; it is JUCE's code, so
# its warnings stay off like those of the other module sources.
set_source_files_properties("${JUCE_MODULES_DIR}/juce_audio_plugin_client/juce_audio_plugin_client_VST3.cpp"
    PROPERTIES HEADER_FILE_ONLY TRUE)
target_sources(OstraneZirel_VST3 PRIVATE "${ZIREL_VST3_WRAPPER}")
set_source_files_properties("${ZIREL_VST3_WRAPPER}" PROPERTIES
    INCLUDE_DIRECTORIES "${JUCE_MODULES_DIR}/juce_audio_plugin_client/VST3"
    COMPILE_OPTIONS -w)
