# The manual page and the shell completion of a program, printed at build time by the
# program itself from its option tables (--help-man, --help-bash, --help-fish), so they
# always name the options its --help names.
find_program(RUNEPLOT_GZIP gzip REQUIRED)

# runeplot_generate_usage(<target>): <target>.1 (and .1.gz), <target>.bash and
# <target>.fish in the target's build folder, made with it and installed.
function(runeplot_generate_usage target)
  set(out ${CMAKE_CURRENT_BINARY_DIR})
  set(capture ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${target}>
    -P ${PROJECT_SOURCE_DIR}/cmake/RuneplotCapture.cmake)
  add_custom_command(
    OUTPUT ${out}/${target}.1 ${out}/${target}.1.gz ${out}/${target}.bash ${out}/${target}.fish
    COMMAND ${CMAKE_COMMAND} -DARGS=--help-man -DOUTPUT=${out}/${target}.1
      -DGZIP=${RUNEPLOT_GZIP} ${capture}
    COMMAND ${CMAKE_COMMAND} -DARGS=--help-bash -DOUTPUT=${out}/${target}.bash ${capture}
    COMMAND ${CMAKE_COMMAND} -DARGS=--help-fish -DOUTPUT=${out}/${target}.fish ${capture}
    DEPENDS ${target} ${PROJECT_SOURCE_DIR}/cmake/RuneplotCapture.cmake
    COMMENT "Writing the manual page and completion of ${target}"
    VERBATIM)
  add_custom_target(${target}_usage ALL
    DEPENDS ${out}/${target}.1 ${out}/${target}.bash ${out}/${target}.fish)

  install(FILES ${out}/${target}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${out}/${target}.bash DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
    RENAME ${target})
  install(FILES ${out}/${target}.fish
    DESTINATION ${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d)
endfunction()
