# The Linux-native route beside the set-up wizard: `cmake --install` puts the programs, the help
# page, the man page, the desktop entry, the icons and the AppStream metadata into the usual
# places under the prefix, and CPack packs the same files as a Debian package. Each folder
# installs what it builds; this file sets the places and the package.

# Debian keeps a package's documents in /usr/share/doc/<package>, named in lower case. Qt's
# package files include GNUInstallDirs before this, caching the project's name in capitals: that
# default is replaced, a folder chosen with -D is kept.
include(GNUInstallDirs)
if(CMAKE_INSTALL_DOCDIR STREQUAL "${CMAKE_INSTALL_DATAROOTDIR}/doc/${PROJECT_NAME}")
    set(CMAKE_INSTALL_DOCDIR "${CMAKE_INSTALL_DATAROOTDIR}/doc/lumaflip" CACHE PATH
        "Documentation (DATAROOTDIR/doc/lumaflip)" FORCE)
    # GNUInstallDirs leaves its default in a plain variable too, which hides the cache.
    set(CMAKE_INSTALL_DOCDIR "${CMAKE_INSTALL_DATAROOTDIR}/doc/lumaflip")
    include(GNUInstallDirs) # again, for CMAKE_INSTALL_FULL_DOCDIR
endif()
# What the user does not start from a menu or a shell: the wizard and the uninstaller of its
# installs, which a packaged install does not need on the PATH. They are installed as the
# component "wizard", which the Debian package leaves out: the wizard's payload carries copies of
# the FFmpeg libraries (Debian allows no such copies, and the package manager updates the
# system's), and this uninstaller removes only what the wizard installed, which carries its own.
set(LUMAFLIP_INSTALL_LIBEXECDIR "lib/lumaflip")
set(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME lumaflip)
set(LUMAFLIP_APP_ID "org.example.Lumaflip" CACHE STRING
    "Reverse-DNS id of the desktop entry and the AppStream metadata")
# The software centre shows the pictures tools/screenshots.sh saves, published under this address.
set(LUMAFLIP_SCREENSHOT_URL "${LUMAFLIP_PRODUCT_PAGE}screenshots/" CACHE STRING
    "Address of the published screenshots (ends in /)")
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# The package.
set(CPACK_GENERATOR DEB)
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};lumaflip;/")
set(CPACK_PACKAGE_NAME lumaflip)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "${LUMAFLIP_PUBLISHER}")
set(CPACK_PACKAGE_CONTACT "${LUMAFLIP_PUBLISHER} <${LUMAFLIP_SUPPORT_MAIL}>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "turn a stretch of a video into an animated GIF or stills")
set(CPACK_PACKAGE_DESCRIPTION
    "Lumaflip takes a stretch of a video and writes it as an animated GIF, a
numbered series of still pictures (JPEG, PNG, BMP, TGA, TIFF, PCX, ICO, GIF) or
one TV Wall picture with the frames in a grid. Its own GIF encoder chooses
palettes, dithers and optimises the frames.

The package holds the windowed program Lumaflip and the command-line program
lumaflip, which runs the same conversion without windows.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${LUMAFLIP_HOME_PAGE}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# FFmpeg is opened with dlopen, so dpkg-shlibdeps cannot see it: its libraries are named here,
# one package for each shared object the loader asks for (Debian names the package after the
# soname's major version).
pkg_check_modules(PACKAGE_FFMPEG REQUIRED libavutil libswresample libavcodec libavformat libswscale)
set(ffmpeg_packages "")
foreach(module libavutil libswresample libavcodec libavformat libswscale)
    string(REGEX MATCH "^[0-9]+" major "${PACKAGE_FFMPEG_${module}_VERSION}")
    list(APPEND ffmpeg_packages "${module}${major}")
endforeach()
# Captions find their fonts through fontconfig: one font for Latin and Arabic at least, and
# fallbacks for ideographs and emoji.
string(JOIN ", " CPACK_DEBIAN_PACKAGE_DEPENDS ${ffmpeg_packages} fonts-dejavu-core)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-droid-fallback, fonts-symbola | fonts-noto-color-emoji")
include(CPack)

# A Debian package's copyright and changelog, the latter compressed the reproducible way.
set(debian_docs ${CMAKE_BINARY_DIR}/debian)
configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/copyright.in ${debian_docs}/copyright @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/changelog.in ${debian_docs}/changelog @ONLY)
add_custom_command(OUTPUT ${debian_docs}/changelog.gz
    COMMAND gzip -9nkf ${debian_docs}/changelog
    DEPENDS ${debian_docs}/changelog
    VERBATIM)
add_custom_target(lumaflip_debian_docs ALL DEPENDS ${debian_docs}/changelog.gz)
install(FILES ${debian_docs}/copyright ${debian_docs}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
