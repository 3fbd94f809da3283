# Mends what JUCE 7.0.5 writes wrong in an LV2 bundle's Turtle files, so that lv2_validate passes:
#   cmake -DBUNDLE=<bundle directory> -P FixLv2Turtle.cmake
# Hosts read the same plug-in, ports, parameters, UI and preset as before. Running it again changes nothing.

# The plug-in carries doap terms (name, maintainer, release), whose domain is a doap:Project. The
# maintainer's homepage and mailbox are empty IRIs, which resolve to the Turtle file itself: drop them.
# The bypass parameter is no port, so it takes no port properties (its two scale points stay).
# The preset's state names the program by a key that nothing defines: define it.
file(READ "${BUNDLE}/dsp.ttl" text)
set(dsp "${text}")
string(REGEX REPLACE "\ta (lv2:Plugin|lv2:InstrumentPlugin) ;\n" "\ta \\1 , doap:Project ;\n" dsp "${dsp}")
string(REGEX REPLACE "\t\tfoaf:(homepage|mbox) <> ;\n" "" dsp "${dsp}")
string(REGEX REPLACE "\tlv2:portProperty lv2:enumeration , lv2:toggled ;\n" "" dsp "${dsp}")
if(NOT dsp MATCHES "\nplug:Program\n")
    string(APPEND dsp "\nplug:Program\n\ta rdf:Property ;\n\trdfs:label \"Program\" ;\n"
        "\trdfs:comment \"The index of the program a preset selects.\" ;\n\trdfs:range xsd:int .\n")
endif()
if(NOT dsp STREQUAL text)
    file(WRITE "${BUNDLE}/dsp.ttl" "${dsp}")
endif()

# The UI lists ui:noUserResize, a feature, as extension data, and opts:interface, extension data, as a
# feature: each keeps only its right place (opts:interface is listed as extension data too).
file(READ "${BUNDLE}/ui.ttl" text)
set(ui "${text}")
string(REGEX REPLACE "\t\tui:noUserResize ,\n" "" ui "${ui}")
string(REGEX REPLACE "(lv2:optionalFeature\n\t\tui:resize ,\n)\t\topts:interface ,\n" "\\1" ui "${ui}")
if(NOT ui STREQUAL text)
    file(WRITE "${BUNDLE}/ui.ttl" "${ui}")
endif()
