# Install rules and the package (cmake --build --preset release --target package): on Linux a .deb
# that installs the executable, the systemd user unit, the desktop entries and the icon; on macOS
# "Korva TV.app" with Qt inside it (macdeployqt), in a disk image. The rules act only on install and
# package: a build, dev or release, makes the same files with or without them.

set(CPACK_PACKAGE_NAME "korva-tv")
set(CPACK_PACKAGE_VENDOR "Korva")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION "Shows a restaurant's orders being prepared and ready to collect on a TV,\nas a satellite of its Korva POS master on the local network.")
set(CPACK_PACKAGE_CONTACT "Korva <support@korva.ma>")
set(CPACK_PACKAGE_DIRECTORY "${PROJECT_BINARY_DIR}/package")
set(CPACK_STRIP_FILES ON)

if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
    include(GNUInstallDirs)
    set(packaging "${PROJECT_SOURCE_DIR}/packaging")
    install(TARGETS korva_tv RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
    install(FILES "${packaging}/linux/korva-tv.service" DESTINATION "lib/systemd/user")
    install(FILES "${packaging}/linux/korva-tv.desktop" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
    install(FILES "${packaging}/linux/korva-tv-autostart.desktop" DESTINATION "/etc/xdg/autostart"
        RENAME "korva-tv.desktop")
    install(FILES "${packaging}/icons/korva-tv.svg"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps")
    install(FILES "${packaging}/icons/korva-tv-256.png"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps" RENAME "korva-tv.png")

    set(CPACK_GENERATOR "DEB")
    set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
    set(CPACK_DEBIAN_FILE_NAME "DEB-DEFAULT")
    # The build number as the Debian revision: a new build of the same version upgrades through apt.
    set(CPACK_DEBIAN_PACKAGE_RELEASE "${KORVA_BUILD_NUMBER}")
    set(CPACK_DEBIAN_PACKAGE_SECTION "misc")
    set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
    # A file under /etc is the administrator's: an upgrade keeps their edit (Hidden=true to turn it off).
    file(WRITE "${PROJECT_BINARY_DIR}/debian/conffiles" "/etc/xdg/autostart/korva-tv.desktop\n")
    set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA "${PROJECT_BINARY_DIR}/debian/conffiles")
    # By name, as Debian 12 calls them: dpkg-shlibdeps would need the archive's symbol files, and QML
    # modules and plugins are loaded at run time where no linker sees them.
    set(KORVA_DEBIAN_DEPENDS
        # What the executable links (readelf -d, then dpkg -S).
        libc6 libstdc++6 libgcc-s1
        libqt6core6 libqt6gui6 libqt6widgets6 libqt6network6 libqt6websockets6 libqt6multimedia6
        libqt6qml6 libqt6quick6 libqt6quickcontrols2-6 libqt6texttospeech6 libqt6dbus6
        libqcoro6core0 libqcoro6network0 libqcoro6websockets0 libqcoro6dbus0 libqt6keychain1
        # The QML modules its screens import, and the Material style's.
        qml6-module-qtqml qml6-module-qtqml-models qml6-module-qtqml-workerscript
        qml6-module-qtquick qml6-module-qtquick-window qml6-module-qtquick-layouts qml6-module-qtquick-shapes
        qml6-module-qtquick-controls qml6-module-qtquick-templates qml6-module-qt5compat-graphicaleffects
        # WebP slides, and Qt's own texts in French and Arabic.
        qt6-image-formats-plugins qt6-translations-l10n)
    list(JOIN KORVA_DEBIAN_DEPENDS ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
    # Emoji in the brand's texts; the credential store (without it, a file of mode 0600 keeps the lease);
    # the Wayland platform (without it, Qt draws through XWayland); Qt's speech-dispatcher backend and a
    # voice for spoken calls (without them the board stays silent).
    set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
        "fonts-noto-color-emoji, gnome-keyring, qt6-wayland, qt6-speech-speechd-plugin, speech-dispatcher-espeak-ng")

    # The package of this very build tree, checked file by file (packaging/tests/check_deb.sh).
    # Not in sanitizer builds: their executable links libasan and libubsan, which no TV's package may
    # depend on, so the package they would make is not the one that ships.
    find_program(KORVA_DPKG_DEB dpkg-deb)
    if(KORVA_BUILD_TESTS AND KORVA_DPKG_DEB AND NOT KORVA_SANITIZE)
        add_test(NAME package_deb
            COMMAND bash "${packaging}/tests/check_deb.sh" "${CMAKE_CPACK_COMMAND}" "${PROJECT_BINARY_DIR}"
                "${PROJECT_VERSION}" "${KORVA_BUILD_NUMBER}" "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_QML}"
                "${PROJECT_SOURCE_DIR}")
        # Alone: its burst of disk writes makes the loopback tests beside it miss their timings.
        set_tests_properties(package_deb PROPERTIES LABELS package TIMEOUT 300 RUN_SERIAL ON
            ENVIRONMENT "QT_QPA_PLATFORM=offscreen;KORVA_DISABLE_UPDATE_CHECKS=1")
    endif()
elseif(APPLE)
    install(TARGETS korva_tv BUNDLE DESTINATION ".")
    # Qt's frameworks, plugins and the QML modules the sources import, copied into the installed bundle.
    # Missing, it fails the package, not the build.
    find_program(KORVA_MACDEPLOYQT macdeployqt HINTS "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS}")
    install(CODE "
        if(NOT EXISTS \"${KORVA_MACDEPLOYQT}\")
            message(FATAL_ERROR \"macdeployqt not found: install Qt's tools (brew install qt)\")
        endif()
        execute_process(COMMAND \"${KORVA_MACDEPLOYQT}\"
            \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/$<TARGET_BUNDLE_DIR_NAME:korva_tv>\"
            \"-qmldir=${PROJECT_SOURCE_DIR}/apps\" \"-qmldir=${PROJECT_SOURCE_DIR}/packages\" -always-overwrite
            COMMAND_ERROR_IS_FATAL ANY)")
    set(CPACK_GENERATOR "DragNDrop")
    set(CPACK_PACKAGE_FILE_NAME "Korva-TV-${PROJECT_VERSION}")
endif()

include(CPack)
