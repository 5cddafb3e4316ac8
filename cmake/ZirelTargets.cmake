# How the targets we write are declared. Every library, program, benchmark and test of ours
# compiles with JUCE's recommended configuration and warning flags and, under ZIREL_WERROR (CI),
# fails on any warning; JUCE's module sources compiled inside them keep their -w.
#
#   zirel_add_library (NAME n SOURCES ... [LINKS ...] [INCLUDES ...] [DEFINITIONS ...])
#   zirel_add_executable (NAME n SOURCES ... [LINKS ...] [INCLUDES ...] [DEFINITIONS ...] [DEPENDS ...])
#   zirel_add_test_executable (NAME n LABEL area... SOURCES ... [LINKS ...] [INCLUDES ...]
#       [DEFINITIONS ...] [DEPENDS ...] [ENVIRONMENT VAR=value]
#       [RUN_AS test [LAUNCHER command...] [PROPERTIES property value...]])
#
# An executable's LINKS, INCLUDES and DEFINITIONS are private, a library's public unless a PRIVATE
# or INTERFACE keyword says otherwise. DEPENDS names what must be built first (the modules a test
# loads). A test executable's GoogleTest cases become ctest tests carrying its area's label, those
# of the concurrency suites (names ending in "Threads") the label "threads"; with RUN_AS it runs
# whole as one ctest test of that name, through LAUNCHER (a virtual display, Wine).

include(GoogleTest)

set(ZIREL_TEST_MAIN "${PROJECT_SOURCE_DIR}/tests/support/TestMain.cpp")

set(zirel_target_lists SOURCES LINKS INCLUDES DEFINITIONS DEPENDS)

function(zirel_use_our_flags target)
    target_link_libraries(${target} PRIVATE juce::juce_recommended_config_flags
        juce::juce_recommended_warning_flags)
    set_target_properties(${target} PROPERTIES COMPILE_WARNING_AS_ERROR ${ZIREL_WERROR})
endfunction()

# The lists of zirel_target_lists, applied with the given scope.
function(zirel_fill_target target scope)
    cmake_parse_arguments(PARSE_ARGV 2 ARG "" "" "${zirel_target_lists}")
    if(ARG_LINKS)
        target_link_libraries(${target} ${scope} ${ARG_LINKS})
    endif()
    if(ARG_INCLUDES)
        target_include_directories(${target} ${scope} ${ARG_INCLUDES})
    endif()
    if(ARG_DEFINITIONS)
        target_compile_definitions(${target} ${scope} ${ARG_DEFINITIONS})
    endif()
    if(ARG_DEPENDS)
        add_dependencies(${target} ${ARG_DEPENDS})
    endif()
endfunction()

function(zirel_add_library)
    cmake_parse_arguments(PARSE_ARGV 0 ARG "" "NAME" "${zirel_target_lists}")
    add_library(${ARG_NAME} STATIC ${ARG_SOURCES})
    zirel_use_our_flags(${ARG_NAME})
    zirel_fill_target(${ARG_NAME} PUBLIC LINKS ${ARG_LINKS} INCLUDES ${ARG_INCLUDES}
        DEFINITIONS ${ARG_DEFINITIONS} DEPENDS ${ARG_DEPENDS})
endfunction()

function(zirel_add_executable)
    cmake_parse_arguments(PARSE_ARGV 0 ARG "" "NAME" "${zirel_target_lists}")
    add_executable(${ARG_NAME} ${ARG_SOURCES})
    zirel_use_our_flags(${ARG_NAME})
    zirel_fill_target(${ARG_NAME} PRIVATE LINKS ${ARG_LINKS} INCLUDES ${ARG_INCLUDES}
        DEFINITIONS ${ARG_DEFINITIONS} DEPENDS ${ARG_DEPENDS})
endfunction()

function(zirel_add_test_executable)
    cmake_parse_arguments(PARSE_ARGV 0 ARG "" "NAME;RUN_AS;ENVIRONMENT"
        "LABEL;LAUNCHER;PROPERTIES;${zirel_target_lists}")
    if(NOT ARG_LABEL)
        message(FATAL_ERROR "zirel_add_test_executable(${ARG_NAME}): a test needs the LABEL of its area")
    endif()
    zirel_add_executable(NAME ${ARG_NAME} SOURCES ${ARG_SOURCES} LINKS ${ARG_LINKS}
        INCLUDES ${ARG_INCLUDES} DEFINITIONS ${ARG_DEFINITIONS} DEPENDS ${ARG_DEPENDS})

    set(environment)
    if(ARG_ENVIRONMENT)
        set(environment ENVIRONMENT "${ARG_ENVIRONMENT}")
    endif()

    if(ARG_RUN_AS)
        add_test(NAME ${ARG_RUN_AS} COMMAND ${ARG_LAUNCHER} $<TARGET_FILE:${ARG_NAME}>)
        set_tests_properties(${ARG_RUN_AS} PROPERTIES LABELS "${ARG_LABEL}" ${environment} ${ARG_PROPERTIES})
    else()
        gtest_discover_tests(${ARG_NAME} DISCOVERY_TIMEOUT 60 TEST_FILTER "-*Threads.*"
            PROPERTIES LABELS "${ARG_LABEL}" ${environment})
        gtest_discover_tests(${ARG_NAME} DISCOVERY_TIMEOUT 60 TEST_FILTER "*Threads.*"
            PROPERTIES LABELS threads ${environment})
    endif()
endfunction()

# The ctest test that holds every compile of our sources in this build to the flags above.
function(zirel_add_warning_flags_test)
    get_target_property(flags juce_recommended_warning_flags INTERFACE_COMPILE_OPTIONS)
    string(GENEX_STRIP "${flags}" flags)
    add_test(NAME build.warning-flags
        COMMAND python3 "${PROJECT_SOURCE_DIR}/tests/build/check-warning-flags.py" "${CMAKE_BINARY_DIR}"
            "${PROJECT_SOURCE_DIR}" ${ZIREL_WERROR} ${flags})
    set_tests_properties(build.warning-flags PROPERTIES LABELS build)
endfunction()
