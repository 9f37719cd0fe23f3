# C libraries the program loads when it first needs them (app/LateLibrary.h):
# a target gets the library's headers and the file name to load it by (the
# library's SONAME, as the linker would have recorded it) instead of a link.
#
#   use_late_library(TARGET INCLUDE_SCOPE PKG_PREFIX DEFINE)
#     PKG_PREFIX: the prefix given to pkg_check_modules (its _LINK_LIBRARIES and
#     _INCLUDE_DIRS are used); DEFINE: the macro that holds the SONAME as a string.
function(use_late_library target scope prefix define)
  set(path "")
  foreach(lib IN LISTS ${prefix}_LINK_LIBRARIES)
    if(lib MATCHES "\\.so(\\.[0-9.]+)?$")
      set(path "${lib}")
      break()
    endif()
  endforeach()
  if(NOT path)
    message(FATAL_ERROR "no shared library among ${prefix}_LINK_LIBRARIES: ${${prefix}_LINK_LIBRARIES}")
  endif()
  if(NOT CMAKE_OBJDUMP)
    message(FATAL_ERROR "objdump (binutils) is needed to read the SONAME of ${path}")
  endif()
  execute_process(COMMAND "${CMAKE_OBJDUMP}" -p "${path}" OUTPUT_VARIABLE dump ERROR_QUIET)
  if(NOT dump MATCHES "SONAME +([^ \n]+)")
    message(FATAL_ERROR "${path} has no SONAME")
  endif()
  target_include_directories(${target} ${scope} ${${prefix}_INCLUDE_DIRS})
  target_compile_definitions(${target} PRIVATE ${define}="${CMAKE_MATCH_1}")
endfunction()
