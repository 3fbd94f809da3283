# JUCE's modules compiled once into a static library that the tests and tools share.
# The shipped plug-in compiles its own copy with the plug-in client and link-time optimisation.
# Debian's JUCE decodes images with the system libpng and libjpeg, which consumers must link.
add_library(halvo_juce STATIC)
target_link_libraries(halvo_juce
    PRIVATE
        juce::juce_audio_utils
    PUBLIC
        juce::juce_recommended_config_flags
        PkgConfig::HALVO_CODECS
        juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
target_compile_definitions(halvo_juce
    PUBLIC
        JUCE_PLUGINHOST_VST3=1
        JUCE_STANDALONE_APPLICATION=1
        JUCE_MODAL_LOOPS_PERMITTED=1
        JUCE_USE_CURL=0
        JUCE_WEB_BROWSER=0
        JUCE_DISPLAY_SPLASH_SCREEN=0
        # The tests build in release mode: keep JUCE's leak detector on and its assertions logged, so a
        # leaked component or window is reported when a test process exits.
        JUCE_CHECK_MEMORY_LEAKS=1
        JUCE_LOG_ASSERTIONS=1
    INTERFACE
        $<TARGET_PROPERTY:halvo_juce,COMPILE_DEFINITIONS>)
target_include_directories(halvo_juce INTERFACE $<TARGET_PROPERTY:halvo_juce,INCLUDE_DIRECTORIES>)
