# One static library per subsystem folder under src/, built from the folder's
# .cpp files and linked with the layers below it that it names, and nothing
# else: a library that reaches up to a higher layer does not link. Folders
# without code yet are skipped.
#
#   vx_subsystem(name BASE|GUI [DEPS target...])
#
# BASE libraries compile against wxBase (config also against wxCore, for
# colours) and are tested without a display; GUI ones need the windowing
# libraries.
function(vx_subsystem name kind)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${name}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_library(vx_${name} STATIC ${sources})
  target_include_directories(vx_${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  if(name STREQUAL "config")
    target_link_libraries(vx_${name} PUBLIC vx_wxcore)
  elseif(kind STREQUAL "BASE")
    target_link_libraries(vx_${name} PUBLIC vx_wxbase)
  else()
    target_link_libraries(vx_${name} PUBLIC vx_wxgui)
  endif()
  foreach(dep IN LISTS ARG_DEPS)
    # A layer whose folder has no code yet is no library yet either.
    if(TARGET ${dep} OR NOT dep MATCHES "^vx_")
      target_link_libraries(vx_${name} PUBLIC ${dep})
    endif()
  endforeach()
endfunction()
