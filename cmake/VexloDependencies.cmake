# Finds every library the project links. Missing packages come from scripts/install-deps.

find_package(Qt6 6.4 REQUIRED COMPONENTS
    Core Gui Widgets Qml Quick QuickControls2 Network Multimedia TextToSpeech DBus Svg Concurrent
    Test QuickTest)
find_package(QCoro6 REQUIRED COMPONENTS Core Network DBus Qml)
qcoro_enable_coroutines()
find_package(Qt6Keychain REQUIRED)
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)

pkg_check_modules(XCB REQUIRED IMPORTED_TARGET xcb xcb-keysyms xcb-xtest xcb-xkb xcb-xinput xcb-shape)
pkg_check_modules(ATSPI REQUIRED IMPORTED_TARGET atspi-2 gobject-2.0 glib-2.0)
pkg_check_modules(PULSE REQUIRED IMPORTED_TARGET libpulse)
pkg_check_modules(SOXR REQUIRED IMPORTED_TARGET soxr)
pkg_check_modules(SNDFILE REQUIRED IMPORTED_TARGET sndfile)
pkg_check_modules(MPG123 REQUIRED IMPORTED_TARGET libmpg123)
pkg_check_modules(EXTTEXTCAT REQUIRED IMPORTED_TARGET libexttextcat)
# Where its language fingerprints are installed (the .lm files).
pkg_get_variable(EXTTEXTCAT_DATA_DIR libexttextcat pkgdatadir)
set_property(TARGET PkgConfig::EXTTEXTCAT APPEND PROPERTY
    INTERFACE_COMPILE_DEFINITIONS VEXLO_EXTTEXTCAT_DATA_DIR="${EXTTEXTCAT_DATA_DIR}")
pkg_check_modules(ICU REQUIRED IMPORTED_TARGET icu-uc icu-i18n)

# CLD2 ships no pkg-config file.
find_path(CLD2_INCLUDE_DIR cld2/public/compact_lang_det.h REQUIRED)
find_library(CLD2_LIBRARY cld2 REQUIRED)
add_library(Vexlo::Cld2 UNKNOWN IMPORTED)
set_target_properties(Vexlo::Cld2 PROPERTIES
    IMPORTED_LOCATION ${CLD2_LIBRARY}
    INTERFACE_INCLUDE_DIRECTORIES ${CLD2_INCLUDE_DIR})

include(WhisperCpp)
# The typefaces, fetched from the npm registry once and kept in the user's cache.
include(Fonts)
