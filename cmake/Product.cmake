# Reads the products the plug-in targets build from the catalog itself: name, family, whether each takes
# MIDI, its plug-in code and its LV2 URI. HALVO_PRODUCTS names them ("all", or ids separated by commas or
# semicolons); left empty, the one product of HALVO_CATALOG_ID.
if(HALVO_PRODUCTS STREQUAL "")
    set(_requested "${HALVO_CATALOG_ID}")
else()
    string(REPLACE "," ";" _requested "${HALVO_PRODUCTS}")
endif()
try_run(_product_run _product_compiled
    "${CMAKE_BINARY_DIR}/product-info"
    SOURCES "${PROJECT_SOURCE_DIR}/cmake/ProductInfo.cpp" "${PROJECT_SOURCE_DIR}/catalog/Catalog.cpp"
        "${PROJECT_SOURCE_DIR}/catalog/PluginIdentity.cpp"
    CMAKE_FLAGS "-DINCLUDE_DIRECTORIES=${PROJECT_SOURCE_DIR}"
    CXX_STANDARD 17
    COMPILE_OUTPUT_VARIABLE _product_compile_log
    RUN_OUTPUT_VARIABLE _product_info
    ARGS ${_requested})
if(NOT _product_compiled)
    message(FATAL_ERROR "Could not build the catalog reader:\n${_product_compile_log}")
endif()

# HALVO_PRODUCT_IDS lists the ids in catalog order without repeats; HALVO_PRODUCT_<id>_<FIELD> describe each.
set(HALVO_PRODUCT_IDS)
string(REGEX MATCHALL "[^\n]+" _product_lines "${_product_info}")
foreach(_line IN LISTS _product_lines)
    string(REPLACE "|" ";" _fields "${_line}")
    list(GET _fields 0 _id)
    if(_id STREQUAL "none")
        list(GET _fields 1 _first_id)
        list(GET _fields 2 _last_id)
        list(GET _fields 3 _unknown)
        message(FATAL_ERROR "\"${_unknown}\" names no product: choose catalog ids from ${_first_id} to ${_last_id}, or all.")
    endif()
    if(_id IN_LIST HALVO_PRODUCT_IDS)
        continue()
    endif()
    list(APPEND HALVO_PRODUCT_IDS ${_id})
    list(GET _fields 1 HALVO_PRODUCT_${_id}_NAME)
    list(GET _fields 2 HALVO_PRODUCT_${_id}_FAMILY)
    list(GET _fields 3 HALVO_PRODUCT_${_id}_TAKES_MIDI)
    list(GET _fields 4 HALVO_PRODUCT_${_id}_CODE)
    list(GET _fields 5 HALVO_PRODUCT_${_id}_LV2_URI)
endforeach()
if(NOT HALVO_PRODUCT_IDS)
    message(FATAL_ERROR "HALVO_PRODUCTS=\"${HALVO_PRODUCTS}\" names no product.")
endif()
list(SORT HALVO_PRODUCT_IDS COMPARE NATURAL)
list(LENGTH HALVO_PRODUCT_IDS HALVO_PRODUCT_COUNT)
if(HALVO_PRODUCT_COUNT EQUAL 1)
    set(_id ${HALVO_PRODUCT_IDS})
    message(STATUS "Halvo plug-in: catalog id ${_id}, \"Halvo ${HALVO_PRODUCT_${_id}_NAME}\" (${HALVO_PRODUCT_${_id}_FAMILY}), code ${HALVO_PRODUCT_${_id}_CODE}")
else()
    message(STATUS "Halvo plug-ins: ${HALVO_PRODUCT_COUNT} products (${HALVO_PRODUCT_IDS})")
endif()
