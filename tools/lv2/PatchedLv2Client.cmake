# Builds the LV2 plug-in with JUCE 7.0.5's LV2 client put right by juce-lv2-client.patch, which:
# - answers the host's patch:Get with a patch:Set for each parameter asked for, and announces every
#   value after instantiation and after a state restore, so hosts that learn values from patch
#   messages (Ardour) show the true ones instead of 0;
# - gives boolean and choice parameters a boolean or integer rdfs:range (their toggle and choice
#   hints in LV2's parameter terms) and sends their values with that type;
# - publishes each program as the whole state it stands for, not as a program number;
# - reads the host's maxBlockLength by its size (Audacity 3.2 sends 8 bytes typed atom:Int, which
#   JUCE refuses, so Audacity could not use the plug-in) and refuses a length no host can mean.
# Debian's JUCE source is patched into the build folder at build time; the framework's own copy
# of the client is left out of the targets of this folder. Included from the top-level CMakeLists
# after juce_add_plugin.

set(ZIREL_LV2_CLIENT_ORIGINAL "${JUCE_MODULES_DIR}/juce_audio_plugin_client/LV2/juce_LV2_Client.cpp")
set(ZIREL_LV2_CLIENT_PATCH "${CMAKE_CURRENT_LIST_DIR}/juce-lv2-client.patch")
set(ZIREL_LV2_CLIENT "${CMAKE_CURRENT_BINARY_DIR}/juce-lv2-client/juce_LV2_Client.cpp")

find_program(ZIREL_PATCH_PROGRAM patch REQUIRED)
add_custom_command(OUTPUT "${ZIREL_LV2_CLIENT}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${CMAKE_CURRENT_BINARY_DIR}/juce-lv2-client"
    COMMAND "${ZIREL_PATCH_PROGRAM}" --batch --fuzz=0 --quiet --reject-file=-
        "--output=${ZIREL_LV2_CLIENT}" "${ZIREL_LV2_CLIENT_ORIGINAL}" "${ZIREL_LV2_CLIENT_PATCH}"
    DEPENDS "${ZIREL_LV2_CLIENT_ORIGINAL}" "${ZIREL_LV2_CLIENT_PATCH}"
    COMMENT "Patching JUCE's LV2 client"
    VERBATIM)

# Every plug-in format target lists the framework's LV2 client; only the LV2 one builds anything
# from it, and that one builds the patched copy instead.
set_source_files_properties("${JUCE_MODULES_DIR}/juce_audio_plugin_client/juce_audio_plugin_client_LV2.cpp"
    PROPERTIES HEADER_FILE_ONLY TRUE)
target_sources(OstraneZirel_LV2 PRIVATE "${ZIREL_LV2_CLIENT}")
