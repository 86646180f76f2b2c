# A cross-build links the libraries of a prefix whose folder is named for
# its key (mingw64-<key>, emscripten-<key>): a new source version or recipe
# makes a new folder beside the old one. A build folder configured for the
# old one keeps what its searches found there (find_package, find_library,
# find_file, pkg-config), and would go on linking the old libraries, or
# fail once the old folder is gone.
#
# velotrine_forget_other_prefixes(PREFIX): forgets every cached result that
# names a prefix of the same kind (the same name before the key) other than
# PREFIX itself, and pkg-config's record of its checks, so the searches run
# again for PREFIX. Call before the first search.
function(velotrine_forget_other_prefixes prefix)
  get_filename_component(name "${prefix}" NAME)
  if(NOT name MATCHES "^([a-z0-9]+-)[0-9a-f]+$")
    return()
  endif()
  # Any folder of that kind, in this cache folder or another's.
  set(sibling "/${CMAKE_MATCH_1}[0-9a-f]+")
  set(forgot FALSE)
  get_cmake_property(cached CACHE_VARIABLES)
  foreach(name IN LISTS cached)
    get_property(value CACHE ${name} PROPERTY VALUE)
    string(REPLACE "${prefix}" "" others "${value}")
    if(others MATCHES "${sibling}")
      unset(${name} CACHE)
      set(forgot TRUE)
    endif()
  endforeach()
  if(forgot)
    foreach(name IN LISTS cached)
      if(name MATCHES "^__pkg_config_checked_")
        unset(${name} CACHE)
      endif()
    endforeach()
    message(STATUS "Searching again in ${prefix}: this folder was configured for another prefix")
  endif()
endfunction()
