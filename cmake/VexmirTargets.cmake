# One static library per subsystem folder under src/, built from the folder's
# .cpp files. Folders without code yet are skipped.
set(VX_BASE_LIBS "" CACHE INTERNAL "")
set(VX_GUI_LIBS "" CACHE INTERNAL "")

function(vx_subsystem name kind)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${name}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_library(vx_${name} STATIC ${sources})
  target_include_directories(vx_${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(vx_${name} PUBLIC PkgConfig::TINYXML PkgConfig::UCHARDET Threads::Threads)
  if(name STREQUAL "config")
    target_link_libraries(vx_${name} PUBLIC vx_wxcore)
    set(VX_BASE_LIBS ${VX_BASE_LIBS} vx_${name} CACHE INTERNAL "")
  elseif(kind STREQUAL "BASE")
    target_link_libraries(vx_${name} PUBLIC vx_wxbase)
    set(VX_BASE_LIBS ${VX_BASE_LIBS} vx_${name} CACHE INTERNAL "")
  else()
    target_link_libraries(vx_${name} PUBLIC vx_wxgui)
    set(VX_GUI_LIBS ${VX_GUI_LIBS} vx_${name} CACHE INTERNAL "")
  endif()
endfunction()

# Links a target with every subsystem library of the kind (GUI includes BASE);
# the libraries refer to each other freely, so they are linked as one group.
function(vx_link_all target kind)
  set(libs ${VX_BASE_LIBS})
  set(wx vx_wxcore)
  if(kind STREQUAL "GUI")
    list(PREPEND libs ${VX_GUI_LIBS})
    set(wx vx_wxgui)
  endif()
  list(JOIN libs "," joined)
  target_link_libraries(${target} PRIVATE "$<LINK_GROUP:RESCAN,${joined}>" ${wx}
                        PkgConfig::TINYXML PkgConfig::UCHARDET Threads::Threads)
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/src)
endfunction()
