# Turns HALVO_CATALOG_ID into the product name and family by running the catalog itself.
file(GLOB _catalog_sources CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/plugin/catalog/*.cpp")
try_run(_product_run _product_compiled
    "${CMAKE_BINARY_DIR}/product-info"
    SOURCES "${PROJECT_SOURCE_DIR}/cmake/ProductInfo.cpp" ${_catalog_sources}
    CMAKE_FLAGS "-DINCLUDE_DIRECTORIES=${PROJECT_SOURCE_DIR}"
    CXX_STANDARD 17
    COMPILE_OUTPUT_VARIABLE _product_compile_log
    RUN_OUTPUT_VARIABLE _product_info
    ARGS "${HALVO_CATALOG_ID}")
if(NOT _product_compiled)
    message(FATAL_ERROR "Could not build the catalog reader:\n${_product_compile_log}")
endif()
if(NOT HALVO_CATALOG_ID MATCHES "^[0-9]+$" OR _product_info STREQUAL "none")
    message(FATAL_ERROR "HALVO_CATALOG_ID=${HALVO_CATALOG_ID} names no product: choose a catalog id from 2 to 62.")
endif()
list(GET _product_info 0 HALVO_PRODUCT_NAME)
list(GET _product_info 1 HALVO_PRODUCT_FAMILY)
if(HALVO_CATALOG_ID LESS 10)
    set(HALVO_PLUGIN_CODE "Hv0${HALVO_CATALOG_ID}")
else()
    set(HALVO_PLUGIN_CODE "Hv${HALVO_CATALOG_ID}")
endif()
string(TOLOWER "${HALVO_PRODUCT_NAME}" HALVO_PRODUCT_SLUG)
set(HALVO_LV2_URI "https://plugins.halvo.audio/lv2/${HALVO_PRODUCT_SLUG}")
message(STATUS "Halvo plug-in: catalog id ${HALVO_CATALOG_ID}, \"Halvo ${HALVO_PRODUCT_NAME}\" (${HALVO_PRODUCT_FAMILY}), code ${HALVO_PLUGIN_CODE}")
