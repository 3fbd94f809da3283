# JUCE's modules compiled once into a static library, with the JUCE settings given after PUBLIC (kept
# by every consumer) and PRIVATE (for the modules' own sources only). Consumers see the modules' headers
# and settings through the library. Debian's JUCE decodes images with the system libpng and libjpeg,
# which consumers must link.
function(halvo_add_juce_library name)
    cmake_parse_arguments(arg "" "" "PUBLIC;PRIVATE" ${ARGN})
    add_library(${name} STATIC)
    target_link_libraries(${name}
        PRIVATE
            juce::juce_audio_utils
        PUBLIC
            juce::juce_recommended_config_flags
            PkgConfig::HALVO_CODECS
            juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
    target_compile_definitions(${name}
        PUBLIC
            JUCE_USE_CURL=0
            JUCE_WEB_BROWSER=0
            JUCE_DISPLAY_SPLASH_SCREEN=0
            ${arg_PUBLIC}
        PRIVATE
            ${arg_PRIVATE}
        INTERFACE
            $<FILTER:$<TARGET_PROPERTY:${name},COMPILE_DEFINITIONS>,EXCLUDE,^JucePlugin_Build_|^JUCE_STANDALONE_APPLICATION>)
    target_include_directories(${name} INTERFACE $<TARGET_PROPERTY:${name},INCLUDE_DIRECTORIES>)
endfunction()

# For the tests and tools.
halvo_add_juce_library(halvo_juce
    PUBLIC
        JUCE_PLUGINHOST_VST3=1
        JUCE_STANDALONE_APPLICATION=1
        JUCE_MODAL_LOOPS_PERMITTED=1
        # The tests build in release mode: keep JUCE's leak detector on and its assertions logged, so a
        # leaked component or window is reported when a test process exits.
        JUCE_CHECK_MEMORY_LEAKS=1
        JUCE_LOG_ASSERTIONS=1)
