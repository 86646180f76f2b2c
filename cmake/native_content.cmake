# The content of a cross-build (Windows, the web): the native build's
# generator made data/ and resources/title.bmp (-DVELOTRINE_CONTENT_DIR=its
# build folder; a generator built for the other system would have to make
# the same bytes, and need not). They are copied into this build folder,
# where the program, the tests and the resource scripts expect them.
set(VELOTRINE_CONTENT_DIR "" CACHE PATH "native build folder whose generator made data/ and resources/title.bmp")
if(NOT EXISTS "${VELOTRINE_CONTENT_DIR}/resources/title.bmp")
  message(FATAL_ERROR "VELOTRINE_CONTENT_DIR must name a native build folder with the generated content "
    "(its data/ and resources/title.bmp); scripts/build-windows.sh and scripts/build-web.sh make one")
endif()
set(VELOTRINE_CONTENT_FILES
  data/kelmo-trovaskv4.mp3 data/spyke_DISP.jpg data/spyke_NRM.jpg data/spyke_COLOR.jpg
  data/stars4.jpg data/cloudsprite.jpg data/credits.jpg data/font.jpg resources/title.bmp)
set(CONTENT_OUTPUTS)
foreach(file IN LISTS VELOTRINE_CONTENT_FILES)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/${file}
    COMMAND ${CMAKE_COMMAND} -E copy ${VELOTRINE_CONTENT_DIR}/${file} ${CMAKE_BINARY_DIR}/${file}
    DEPENDS ${VELOTRINE_CONTENT_DIR}/${file}
    COMMENT "Taking ${file} from the native build")
  list(APPEND CONTENT_OUTPUTS ${CMAKE_BINARY_DIR}/${file})
endforeach()
add_custom_target(content ALL DEPENDS ${CONTENT_OUTPUTS})
