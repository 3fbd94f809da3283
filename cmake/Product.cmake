# Reads the product of HALVO_CATALOG_ID from the catalog itself: its name, family and whether it takes MIDI.
try_run(_product_run _product_compiled
    "${CMAKE_BINARY_DIR}/product-info"
    SOURCES "${PROJECT_SOURCE_DIR}/cmake/ProductInfo.cpp" "${PROJECT_SOURCE_DIR}/catalog/Catalog.cpp"
    CMAKE_FLAGS "-DINCLUDE_DIRECTORIES=${PROJECT_SOURCE_DIR}"
    CXX_STANDARD 17
    COMPILE_OUTPUT_VARIABLE _product_compile_log
    RUN_OUTPUT_VARIABLE _product_info
    ARGS "${HALVO_CATALOG_ID}")
if(NOT _product_compiled)
    message(FATAL_ERROR "Could not build the catalog reader:\n${_product_compile_log}")
endif()
list(GET _product_info 0 HALVO_PRODUCT_NAME)
if(NOT HALVO_CATALOG_ID MATCHES "^[0-9]+$" OR HALVO_PRODUCT_NAME STREQUAL "none")
    list(GET _product_info 1 _first_id)
    list(GET _product_info 2 _last_id)
    message(FATAL_ERROR "HALVO_CATALOG_ID=${HALVO_CATALOG_ID} names no product: choose a catalog id from ${_first_id} to ${_last_id}.")
endif()
list(GET _product_info 1 HALVO_PRODUCT_FAMILY)
list(GET _product_info 2 HALVO_PRODUCT_TAKES_MIDI)
list(GET _product_info 3 HALVO_PLUGIN_CODE)
string(TOLOWER "${HALVO_PRODUCT_NAME}" HALVO_PRODUCT_SLUG)
set(HALVO_LV2_URI "https://plugins.halvo.audio/lv2/${HALVO_PRODUCT_SLUG}")
message(STATUS "Halvo plug-in: catalog id ${HALVO_CATALOG_ID}, \"Halvo ${HALVO_PRODUCT_NAME}\" (${HALVO_PRODUCT_FAMILY}), code ${HALVO_PLUGIN_CODE}")
