# The web build's output: site/, a folder of static files any web server
# serves (python3 -m http.server in it is enough):
#   index.html, page.js   the page (resources/web/), written by hand: the
#                         shell emscripten would make goes through a minifier
#                         that fails at -O2
#   velotrine.js, .wasm   the program and its loader
#   velotrine.data        data/, packed (read from /data in the program)
#   title.bmp             the title picture the page shows before the start
set(VELOTRINE_SITE_DIR ${CMAKE_BINARY_DIR}/site)
set_target_properties(velotrine PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${VELOTRINE_SITE_DIR})
target_link_options(velotrine PRIVATE
  "SHELL:--preload-file ${CMAKE_BINARY_DIR}/data@/data"
  # The page starts main itself (after a click, or at once for a capture run)
  # with the command line its choices make, and sets capture mode's
  # variables before the runtime starts.
  -sINVOKE_RUN=0
  "-sEXPORTED_RUNTIME_METHODS=['callMain','FS','ENV']"
  -sENVIRONMENT=web
  # The soundtrack is decoded whole and the pictures are kept: more than
  # the first 16 MB.
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728)
add_dependencies(velotrine content)
set_property(TARGET velotrine APPEND PROPERTY LINK_DEPENDS ${CONTENT_OUTPUTS})

set(VELOTRINE_PAGE_FILES ${CMAKE_SOURCE_DIR}/resources/web/index.html ${CMAKE_SOURCE_DIR}/resources/web/page.js
  ${CMAKE_BINARY_DIR}/resources/title.bmp)
set(PAGE_OUTPUTS)
foreach(file IN LISTS VELOTRINE_PAGE_FILES)
  get_filename_component(name ${file} NAME)
  add_custom_command(OUTPUT ${VELOTRINE_SITE_DIR}/${name}
    COMMAND ${CMAKE_COMMAND} -E copy ${file} ${VELOTRINE_SITE_DIR}/${name}
    DEPENDS ${file}
    COMMENT "Putting ${name} into the site")
  list(APPEND PAGE_OUTPUTS ${VELOTRINE_SITE_DIR}/${name})
endforeach()
add_custom_target(site ALL DEPENDS ${PAGE_OUTPUTS})
