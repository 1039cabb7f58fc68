# A Debian package from the same build: cd build && cpack -G DEB
# Installed under /usr; the shared-library dependencies are read off the
# programs by dpkg-shlibdeps, the rest are what the programs load at run time.
set(CPACK_PACKAGE_NAME xingqu)
set(CPACK_PACKAGE_VENDOR "The Xingqu developers")
set(CPACK_PACKAGE_CONTACT "Xingqu developers <xingqu@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "photo-sticker studio for a webcam and a printer")
set(CPACK_PACKAGE_DESCRIPTION
  "Pick a print template and a decorative frame for every photo slot, pose in\n\
front of the webcam with the live picture seen through the frame, take one\n\
photo per slot, then print the sheet, save it, make it the wallpaper, retake\n\
or edit a shot and browse earlier sets. Driven by mouse or by the numeric\n\
keypad alone. camtune sets the camera and the skin; xqtool prepares frame\n\
libraries and works on photo sets from the command line.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://xingqu.example.org/)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Loaded at run time, so no library link shows them: the X11 platform
# plugin, the message boxes' Chinese buttons, the camera and sound elements
# (test source, conversion, app sink; v4l2, JPEG, wave), and a Chinese font.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "qt6-qpa-plugins, qt6-translations-l10n, gstreamer1.0-plugins-base, gstreamer1.0-plugins-good, fonts-noto-cjk | fonts-wqy-microhei | fonts-arphic-uming")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "gstreamer1.0-pulseaudio | gstreamer1.0-alsa, cups-client")

# Debian's documentation files of every package (a native package: its
# changelog is "changelog").
set(doc_dir ${CMAKE_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${doc_dir})
file(WRITE ${doc_dir}/copyright
  "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
  "Upstream-Name: xingqu\n\n"
  "Files: *\n"
  "Copyright: 2026 The Xingqu developers\n"
  "License: proprietary\n"
  " All rights reserved.\n")
file(WRITE ${doc_dir}/changelog
  "xingqu (${PROJECT_VERSION}) unstable; urgency=medium\n\n"
  "  * Release ${PROJECT_VERSION}.\n\n"
  " -- Xingqu developers <xingqu@example.org>  Tue, 15 Dec 2026 12:00:00 +0000\n")
add_custom_command(OUTPUT ${doc_dir}/changelog.gz
  COMMAND gzip -9nf -k ${doc_dir}/changelog
  DEPENDS ${doc_dir}/changelog
  VERBATIM)
add_custom_target(xq_package_docs ALL DEPENDS ${doc_dir}/changelog.gz)
install(FILES ${doc_dir}/copyright ${doc_dir}/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/xingqu)

include(CPack)
