# The set-up dialog's description, its style and the title picture, built
# into the engine library that holds the dialog code. The title picture is
# made by the content generator in the build folder.
embed_files(tarn tarn_resource
  ${CMAKE_SOURCE_DIR}/resources/setup_dialog.ui
  ${CMAKE_SOURCE_DIR}/resources/setup_dialog.css
  ${CMAKE_BINARY_DIR}/resources/title.bmp)
