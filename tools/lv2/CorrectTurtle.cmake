# Puts right the statements in JUCE 7.0.5's generated LV2 Turtle that LV2's own schemas reject
# (sord_validate), and names the plug-in's LV2 class. Run after JUCE writes the files:
#     cmake -DBUNDLE=<path to the .lv2 folder> -P CorrectTurtle.cmake
# Each change applies only where JUCE's text is found, so a second run changes nothing; the LV2
# bundle test validates the result.

if(NOT IS_DIRECTORY "${BUNDLE}")
    message(FATAL_ERROR "CorrectTurtle: no LV2 bundle at '${BUNDLE}'")
endif()

function(correct file)
    file(READ "${BUNDLE}/${file}" text)
    set(before "${text}")
    math(EXPR last "${ARGC} - 1")
    foreach(i RANGE 1 ${last} 2)
        math(EXPR j "${i} + 1")
        string(REPLACE "${ARGV${i}}" "${ARGV${j}}" text "${text}")
    endforeach()
    if(NOT text STREQUAL before)
        file(WRITE "${BUNDLE}/${file}" "${text}")
    endif()
endfunction()

set(tab "\t")

correct(dsp.ttl
    # A doubler mixes delayed, detuned copies of its input with it: what LV2 calls a chorus, so
    # hosts file it beside other choruses and doublers. doap:maintainer and doap:release describe
    # a doap:Project.
    "${tab}a lv2:Plugin ;\n" "${tab}a lv2:ChorusPlugin , doap:Project ;\n"
    # With no e-mail address JUCE writes an empty IRI, which names the Turtle file itself.
    "${tab}${tab}foaf:mbox <> ;\n" "")

correct(ui.ttl
    # ui:noUserResize is a feature and opts:interface extension data, not the other way round.
    "${tab}${tab}ui:noUserResize ,\n${tab}${tab}ui:resize ;" "${tab}${tab}ui:resize ;"
    "${tab}lv2:optionalFeature\n${tab}${tab}ui:resize ,\n${tab}${tab}opts:interface ,\n"
    "${tab}lv2:optionalFeature\n${tab}${tab}ui:resize ,\n${tab}${tab}ui:noUserResize ,\n")

# The presets store the plug-in's state under a property that nothing defines.
file(READ "${BUNDLE}/manifest.ttl" manifest)
string(REGEX MATCH "<[^>]+:StateString>" property "${manifest}")
if(property AND NOT manifest MATCHES "rdf-syntax-ns#Property")
    file(APPEND "${BUNDLE}/manifest.ttl"
        "\n${property}\n${tab}a <http://www.w3.org/1999/02/22-rdf-syntax-ns#Property> ;\n"
        "${tab}<http://www.w3.org/2000/01/rdf-schema#label> \"State\" .\n")
endif()
