# The GLSL sources are files in demo/shaders/, built into the program as
# byte arrays (shader_<file>_<ext>, see demo/shader_sources.h).
embed_files(velotrine_demo shader
  ${CMAKE_SOURCE_DIR}/demo/shaders/passthrough.vert
  ${CMAKE_SOURCE_DIR}/demo/shaders/reflector.vert
  ${CMAKE_SOURCE_DIR}/demo/shaders/parallax.vert
  ${CMAKE_SOURCE_DIR}/demo/shaders/blurz.frag
  ${CMAKE_SOURCE_DIR}/demo/shaders/distort.frag
  ${CMAKE_SOURCE_DIR}/demo/shaders/contrast.frag
  ${CMAKE_SOURCE_DIR}/demo/shaders/parallax.frag
  ${CMAKE_SOURCE_DIR}/demo/shaders/parallax_linear.frag
  ${CMAKE_SOURCE_DIR}/demo/shaders/parallax_common.glsl
  ${CMAKE_SOURCE_DIR}/demo/shaders/reflector.frag
  ${CMAKE_SOURCE_DIR}/demo/shaders/downz.frag)
