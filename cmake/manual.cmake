# The user manual build/kezikonyv.pdf, made by the target "manual" (not part
# of the ordinary build; the Debian package makes it, see packaging.cmake).
#
# The manual shows the real windows: the target first runs the window test
# programs that save the pictures the manual names, into a folder of its own
# (build/manual-screenshots, emptied first, so a picture no test saves any
# more cannot stay in the manual), then renders manual/kezikonyv.md with
# them. A picture the manual names that no listed test saved stops the
# build, naming it. Without the tests (BALNEX_BUILD_TESTS=OFF) the manual is
# made without pictures, a note in place of each.

set(balnex_manual_pdf ${PROJECT_BINARY_DIR}/kezikonyv.pdf)
set(balnex_manual_source ${PROJECT_SOURCE_DIR}/manual/kezikonyv.md)

if(BALNEX_BUILD_TESTS)
  # The window tests that save the manual's pictures.
  set(balnex_manual_windows menu_qtest forg_form_qtest occasions_qtest search_qtest
      run_window_qtest check_window_qtest closing_window_qtest evzaras_qtest
      backup_windows_qtest docs_pad_qtest)
  set(balnex_manual_shots ${PROJECT_BINARY_DIR}/manual-screenshots)
  set(balnex_manual_programs)
  foreach(program ${balnex_manual_windows})
    list(APPEND balnex_manual_programs $<TARGET_FILE:${program}>)
  endforeach()
  add_custom_command(
    OUTPUT ${balnex_manual_pdf}
    COMMAND ${PROJECT_SOURCE_DIR}/tools/make_manual/take_screenshots.sh ${balnex_manual_shots}
            ${balnex_manual_programs}
    COMMAND make_manual --strict ${balnex_manual_source} ${balnex_manual_shots} ${balnex_manual_pdf}
    DEPENDS make_manual ${balnex_manual_source} ${balnex_manual_windows} installation_template
            ${PROJECT_SOURCE_DIR}/tools/make_manual/take_screenshots.sh
    WORKING_DIRECTORY ${PROJECT_BINARY_DIR}
    COMMENT "Taking the manual's screenshots and writing ${balnex_manual_pdf}"
    VERBATIM)
else()
  add_custom_command(
    OUTPUT ${balnex_manual_pdf}
    COMMAND make_manual ${balnex_manual_source} ${PROJECT_BINARY_DIR}/manual-screenshots
            ${balnex_manual_pdf}
    DEPENDS make_manual ${balnex_manual_source}
    COMMENT "Writing ${balnex_manual_pdf} without screenshots (no window tests in this build)"
    VERBATIM)
endif()
add_custom_target(manual DEPENDS ${balnex_manual_pdf})
