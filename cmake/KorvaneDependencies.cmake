# Every external package the project uses, found once. All come from Debian 12 (scripts/setup).
find_package(Threads REQUIRED)
find_package(GTest REQUIRED)
find_package(PkgConfig REQUIRED)
find_package(ZLIB REQUIRED)
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
# The reference emulator of the terminal's differential tests; nothing else needs it.
pkg_check_modules(VTERM IMPORTED_TARGET vterm)
if(NOT VTERM_FOUND)
    message(WARNING "libvterm not found: the differential terminal tests, the writer of the "
                    "recorded sessions' screens and terminal_bench are not built")
endif()
find_package(ICU 72 REQUIRED COMPONENTS uc i18n data)

if(KORVANE_BENCH AND NOT KORVANE_LIBS_ONLY)
    find_package(benchmark REQUIRED)
    find_package(SQLite3 REQUIRED)
endif()

if(NOT KORVANE_LIBS_ONLY)
    find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui Widgets Network Svg SvgWidgets Charts Test
                 PrintSupport DBus)
    qt_standard_project_setup()
    # Widgets are built in code; "ui_" in a header name is no uic form.
    set(CMAKE_AUTOUIC OFF)
    find_package(QCoro6 REQUIRED COMPONENTS Core Network)
    qcoro_enable_coroutines()
    find_package(Qt6Keychain REQUIRED)
    find_package(libssh 0.10 REQUIRED CONFIG)
    find_package(OpenSSL 3 REQUIRED)
    find_package(LibArchive REQUIRED)
    find_package(rlottie REQUIRED CONFIG)
    find_package(nlohmann_json 3 REQUIRED)
    # cmark-gfm with its extensions; one pkg-config file names both libraries.
    pkg_check_modules(CMARK_GFM REQUIRED IMPORTED_TARGET libcmark-gfm)

    # QScintilla ships neither a CMake nor a pkg-config file; its headers sit beside Qt's.
    find_path(QSCINTILLA_INCLUDE_DIR Qsci/qsciscintilla.h
              HINTS "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_HEADERS}" PATH_SUFFIXES qt6 REQUIRED)
    find_library(QSCINTILLA_LIBRARY NAMES qscintilla2_qt6 REQUIRED)
    add_library(QScintilla::QScintilla UNKNOWN IMPORTED)
    set_target_properties(QScintilla::QScintilla PROPERTIES
        IMPORTED_LOCATION "${QSCINTILLA_LIBRARY}"
        INTERFACE_INCLUDE_DIRECTORIES "${QSCINTILLA_INCLUDE_DIR}"
        INTERFACE_COMPILE_DEFINITIONS QSCINTILLA_DLL
        INTERFACE_LINK_LIBRARIES "Qt6::Widgets;Qt6::PrintSupport")
endif()
