# The installed game: `cmake --install` into a temporary prefix and a level won from there.
set(BW_PACKAGING_TESTS ${CMAKE_CURRENT_LIST_DIR})
add_test(NAME package.InstallsAndPlaysFromItsPrefix
  COMMAND bash ${BW_PACKAGING_TESTS}/install_test.sh ${CMAKE_BINARY_DIR} ${BW_PACKAGING_TESTS}/installed_game.script
          ${PROJECT_VERSION})
# The Debian package installed into a fresh Debian 12 root (debootstrap): root, debootstrap and a
# mirror needed, so it runs only with BRICKWORK_PACKAGE_TEST=1 and is skipped otherwise.
add_test(NAME package.DebianPackageInAFreshDebianRoot
  COMMAND bash ${BW_PACKAGING_TESTS}/deb_test.sh ${CMAKE_BINARY_DIR} ${BW_PACKAGING_TESTS}/installed_game.script
          ${PROJECT_VERSION})
set_tests_properties(package.DebianPackageInAFreshDebianRoot PROPERTIES LABELS package SKIP_RETURN_CODE 77 TIMEOUT 1500)
