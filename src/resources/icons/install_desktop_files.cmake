# Run by `cmake --install`: writes the desktop entry and its launcher with
# the paths of this installation, so that `cmake --install build --prefix
# DIR` gives an entry whose Exec points into DIR (the prefix chosen when the
# build was configured may be another). Expects MIREXA_BINDIR,
# MIREXA_LIBEXECDIR, MIREXA_DATADIR (as GNUInstallDirs gives them, relative
# to the prefix or absolute), MIREXA_ICON_SOURCE and MIREXA_STAGE (a folder
# of the build tree).

function(mirexa_installed_dir out dir)
  if(IS_ABSOLUTE "${dir}")
    set(${out} "${dir}" PARENT_SCOPE)
  else()
    set(${out} "${CMAKE_INSTALL_PREFIX}/${dir}" PARENT_SCOPE)
  endif()
endfunction()

mirexa_installed_dir(bindir "${MIREXA_BINDIR}")
mirexa_installed_dir(libexecdir "${MIREXA_LIBEXECDIR}")
mirexa_installed_dir(datadir "${MIREXA_DATADIR}")
set(program "${bindir}/mirexa")
set(launcher "${libexecdir}/mirexa/mirexa-launch")

# The launcher names the program in single quotes (a quote inside ends the
# quoting, gives itself escaped and starts it again).
string(REPLACE "'" "'\\''" quoted "${program}")
set(MIREXA_PROGRAM_SH "'${quoted}'")

# The entry's strings escape a backslash; Exec quotes a path that holds a
# blank or one of the characters that its own quoting reserves.
string(REPLACE "\\" "\\\\" MIREXA_PROGRAM_ENTRY "${program}")
set(MIREXA_LAUNCHER_EXEC "${launcher}")
if(launcher MATCHES "[ \t\"`$\\\\'><~|&;*?#()]")
  string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" escaped "${launcher}")
  string(REPLACE "\\" "\\\\" escaped "${escaped}")
  set(MIREXA_LAUNCHER_EXEC "\"${escaped}\"")
endif()

configure_file("${MIREXA_ICON_SOURCE}/mirexa.desktop.in" "${MIREXA_STAGE}/mirexa.desktop" @ONLY)
configure_file("${MIREXA_ICON_SOURCE}/mirexa-launch.in" "${MIREXA_STAGE}/mirexa-launch" @ONLY)
file(INSTALL DESTINATION "${datadir}/applications" TYPE FILE
  FILES "${MIREXA_STAGE}/mirexa.desktop")
file(INSTALL DESTINATION "${libexecdir}/mirexa" TYPE PROGRAM
  FILES "${MIREXA_STAGE}/mirexa-launch")

# Installed straight into its place (no staging DESTDIR), the desktop's
# caches are brought up to date where their tools exist; a package build
# leaves that to the package's own triggers.
if("$ENV{DESTDIR}" STREQUAL "")
  find_program(MIREXA_UPDATE_MIME update-mime-database)
  if(MIREXA_UPDATE_MIME)
    execute_process(COMMAND "${MIREXA_UPDATE_MIME}" "${datadir}/mime"
      OUTPUT_QUIET ERROR_QUIET)
  endif()
  find_program(MIREXA_UPDATE_DESKTOP update-desktop-database)
  if(MIREXA_UPDATE_DESKTOP)
    execute_process(COMMAND "${MIREXA_UPDATE_DESKTOP}" "${datadir}/applications"
      OUTPUT_QUIET ERROR_QUIET)
  endif()
endif()
