# What `cmake --install build --prefix PREFIX` puts under PREFIX: the program
# under the product's own name in lower case (bin/nightloom; the build's own
# build/demo keeps its name for the tests and scripts), its manual page made
# from the flag table, and a desktop entry with an icon drawn from the title's
# glyph font. The generated files are made by every build.
include(GNUInstallDirs)
set(install_dir ${PROJECT_BINARY_DIR}/install_files)
file(MAKE_DIRECTORY ${install_dir})

set(man_page ${install_dir}/${DEMO_PROGRAM_NAME}.1)
add_custom_command(
  OUTPUT ${man_page}
  COMMAND man_page ${DEMO_PROGRAM_NAME} ${DEMO_PRODUCT_NAME} ${DEMO_VERSION} ${man_page}
  DEPENDS man_page
  COMMENT "Writing the manual page"
  VERBATIM)

string(SUBSTRING ${DEMO_PRODUCT_NAME} 0 1 initial)
string(TOUPPER ${initial} initial)
set(glyph_font ${PROJECT_SOURCE_DIR}/shaders/sheets/glyph_font.glsl)
set(icons "")
foreach(size 48 256)
  set(icon ${install_dir}/icon_${size}.png)
  add_custom_command(
    OUTPUT ${icon}
    COMMAND app_icon ${glyph_font} ${initial} ${size} ${icon}
    DEPENDS app_icon ${glyph_font}
    COMMENT "Drawing the ${size}x${size} icon"
    VERBATIM)
  list(APPEND icons ${icon})
  install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
    RENAME ${DEMO_PROGRAM_NAME}.png)
endforeach()
add_custom_target(demo_install_files ALL DEPENDS ${man_page} ${icons})

configure_file(${PROJECT_SOURCE_DIR}/data/desktop/program.desktop.in ${install_dir}/${DEMO_PROGRAM_NAME}.desktop @ONLY)

install(PROGRAMS $<TARGET_FILE:demo> DESTINATION ${CMAKE_INSTALL_BINDIR} RENAME ${DEMO_PROGRAM_NAME})
install(FILES ${man_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${install_dir}/${DEMO_PROGRAM_NAME}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
