# The message catalogues: po/<lang>.po for every language in po/LINGUAS,
# checked and compiled by msgfmt into share/locale/<lang>/LC_MESSAGES/vexmir.mo
# of the build tree (where the program in the build tree looks) and installed
# under the same path. scripts/update_po.sh remakes the template from the
# sources (target vx_update_po).
find_program(VX_MSGFMT msgfmt REQUIRED)
file(STRINGS ${CMAKE_SOURCE_DIR}/po/LINGUAS VX_LANGUAGES REGEX "^[A-Za-z_@]+$")
set(vx_catalogues "")
foreach(lang IN LISTS VX_LANGUAGES)
  set(folder ${CMAKE_BINARY_DIR}/share/locale/${lang}/LC_MESSAGES)
  add_custom_command(
    OUTPUT ${folder}/vexmir.mo
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
    # --check: the header, plural forms and every format string agree with
    # the English text; a catalogue that does not, fails the build.
    COMMAND ${VX_MSGFMT} --check --output-file=${folder}/vexmir.mo ${CMAKE_SOURCE_DIR}/po/${lang}.po
    DEPENDS ${CMAKE_SOURCE_DIR}/po/${lang}.po
    COMMENT "Compiling the ${lang} catalogue"
    VERBATIM)
  list(APPEND vx_catalogues ${folder}/vexmir.mo)
  install(FILES ${folder}/vexmir.mo DESTINATION ${CMAKE_INSTALL_LOCALEDIR}/${lang}/LC_MESSAGES)
endforeach()
add_custom_target(vx_translations ALL DEPENDS ${vx_catalogues})
add_custom_target(vx_update_po COMMAND ${CMAKE_SOURCE_DIR}/scripts/update_po.sh VERBATIM)
