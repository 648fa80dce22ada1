# System dependencies: wxWidgets through wx-config, TinyXML and uchardet through
# pkg-config, GoogleTest through its CMake package. Nothing is vendored.
find_package(PkgConfig REQUIRED)
pkg_check_modules(TINYXML REQUIRED IMPORTED_TARGET tinyxml)
pkg_check_modules(UCHARDET REQUIRED IMPORTED_TARGET uchardet)
find_package(Threads REQUIRED)

find_program(WX_CONFIG NAMES wx-config-gtk3 wx-config REQUIRED)
function(vx_wx_target name libs)
  execute_process(COMMAND ${WX_CONFIG} --cxxflags ${libs} OUTPUT_VARIABLE cxxflags OUTPUT_STRIP_TRAILING_WHITESPACE)
  execute_process(COMMAND ${WX_CONFIG} --libs ${libs} OUTPUT_VARIABLE ldflags OUTPUT_STRIP_TRAILING_WHITESPACE)
  separate_arguments(cxxflags UNIX_COMMAND "${cxxflags}")
  separate_arguments(ldflags UNIX_COMMAND "${ldflags}")
  set(includes "")
  set(defines "")
  set(options "")
  foreach(flag IN LISTS cxxflags)
    if(flag MATCHES "^-I(.*)")
      list(APPEND includes "${CMAKE_MATCH_1}")
    elseif(flag MATCHES "^-DwxUSE_GUI=0")
      # Every library of the program shares one set of toolkit definitions:
      # wxUSE_GUI=0 from the base flags would change the layout of classes
      # in the GUI code that links them.
    elseif(flag MATCHES "^-D(.*)")
      list(APPEND defines "${CMAKE_MATCH_1}")
    else()
      list(APPEND options "${flag}")
    endif()
  endforeach()
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  target_include_directories(${name} SYSTEM INTERFACE ${includes})
  target_compile_definitions(${name} INTERFACE ${defines})
  target_compile_options(${name} INTERFACE ${options})
  target_link_libraries(${name} INTERFACE ${ldflags})
endfunction()
vx_wx_target(vx_wxbase "base")
# Colours (wxColour, the colour database) live in the core library; the
# settings code needs them but never opens a display.
vx_wx_target(vx_wxcore "core,base")
vx_wx_target(vx_wxgui "std,aui,stc")
