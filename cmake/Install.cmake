# "cmake --install <build> --prefix PREFIX": the game directory (both programs, Data/ and the
# troubleshooting texts side by side, as in the build directory), PREFIX/bin/orbalon to start
# it, a desktop entry and the icon theme's icons. Where the game directory is not writable
# the game keeps the player's preferences in the player's data directory.
set(ORBALON_INSTALL_GAME_DIR lib/orbalon CACHE STRING
    "Where the game directory goes, relative to the install prefix")
set(game_dir ${ORBALON_INSTALL_GAME_DIR})

install(TARGETS Orbalon Orbalon_Full RUNTIME DESTINATION ${game_dir})
# What a run of the game in the build directory leaves in Data/ is the developer's, not the
# player's; the icons go to the icon theme instead.
install(DIRECTORY ${ORBALON_DATA_DIR}/ DESTINATION ${game_dir}/Data
        PATTERN pimbo.prefs EXCLUDE PATTERN stdout.txt EXCLUDE PATTERN stderr.txt EXCLUDE
        PATTERN icon_*.png EXCLUDE)
# The texts are made by the build, so they are looked for at install time.
install(CODE "
  file(GLOB texts \"${CMAKE_BINARY_DIR}/Troubleshooting-*.txt\")
  if(NOT texts)
    message(FATAL_ERROR \"No troubleshooting texts in ${CMAKE_BINARY_DIR}: build first\")
  endif()
  file(INSTALL \${texts} DESTINATION \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${game_dir}\")")

# The start command finds the game directory relative to itself, so the prefix can move.
file(RELATIVE_PATH ORBALON_GAME_FROM_BIN /prefix/bin /prefix/${game_dir})
configure_file(${CMAKE_SOURCE_DIR}/packaging/orbalon.in ${CMAKE_BINARY_DIR}/packaging/orbalon
               @ONLY)
install(PROGRAMS ${CMAKE_BINARY_DIR}/packaging/orbalon DESTINATION bin)

foreach(size 16 32 48 64 128 256)
  install(FILES ${ORBALON_DATA_DIR}/icon_${size}.png
          DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME orbalon.png)
endforeach()

# The desktop entry names the launcher by its absolute path, known only once the prefix is:
# quoted as one argument, with the characters a quoted argument must escape escaped, and
# every backslash then doubled as the entry's strings require.
install(CODE "
  set(launcher \"\${CMAKE_INSTALL_PREFIX}/${game_dir}/Orbalon\")
  string(REGEX REPLACE \"([\\\"`$\\\\\\\\])\" \"\\\\\\\\\\\\1\" quoted \"\${launcher}\")
  string(REPLACE \"\\\\\" \"\\\\\\\\\" ORBALON_EXEC \"\\\"\${quoted}\\\"\")
  configure_file(\"${CMAKE_SOURCE_DIR}/packaging/orbalon.desktop.in\"
                 \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/share/applications/orbalon.desktop\" @ONLY)
  message(STATUS \"Installing: \$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/share/applications/orbalon.desktop\")")
