# embed_files(TARGET PREFIX FILE...) turns each file into a byte array in a
# generated source added to TARGET. For a file "foo.vs" the array is named
# <PREFIX>_foo_vs with <PREFIX>_foo_vs_size bytes; a zero byte follows the
# data (not counted) so text files can be used as C strings.
set(EMBED_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/embed_one.cmake)

function(embed_files target prefix)
  set(outputs)
  foreach(file IN LISTS ARGN)
    get_filename_component(abs ${file} ABSOLUTE)
    get_filename_component(name ${file} NAME)
    string(MAKE_C_IDENTIFIER "${prefix}_${name}" symbol)
    set(out ${CMAKE_CURRENT_BINARY_DIR}/embedded/${symbol}.cpp)
    add_custom_command(OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -DINPUT=${abs} -DOUTPUT=${out} -DSYMBOL=${symbol} -P ${EMBED_SCRIPT}
      DEPENDS ${abs} ${EMBED_SCRIPT}
      COMMENT "Embedding ${name}")
    list(APPEND outputs ${out})
  endforeach()
  target_sources(${target} PRIVATE ${outputs})
endfunction()
