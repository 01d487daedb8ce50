# The interface's typefaces: static TrueType files from pinned npm packages. Each package
# tarball is checked against its sha256 and kept in the user's cache (~/.cache/vexlo-deps/fonts),
# so the registry is needed only for the first build. The files are copied, under the names
# QuibFontRegistrar looks for, into <build>/share/vexlo/Fonts and installed to share/vexlo/Fonts
# together with the fonts' licence texts (SIL Open Font License).
#
# A tarball whose checksum differs, or a package that neither the registry nor the cache has,
# stops the configuration with a message naming the package.
#
# Included from the project it provides the target vexlo_fonts and the variable
# VEXLO_FONTS_CACHE_DIR. As a script it only fetches and lays out the files:
#     cmake -DVEXLO_FONTS_OUTPUT=<folder> -P cmake/Fonts.cmake

# package | version | sha256 of the tarball | licence file in the package | installed licence name
set(VEXLO_FONT_PACKAGES
    "@expo-google-fonts/dm-serif-display|0.4.2|8e9da12b91ac9996b778a9d04811a675010adeb83dc1bfb31812da9fcc10c1e5|LICENSE_FONT|OFL-DMSerifDisplay.txt"
    "@expo-google-fonts/space-grotesk|0.4.1|44757e49efef16db2fbecaaaa3201086dc7bba0def7221b794296bb9e6943795|LICENSE_FONT|OFL-SpaceGrotesk.txt"
    "@expo-google-fonts/inter|0.4.3|ce7557da2ece87820d79ca4dc58d6f34765d00292361c303e8311acd3eba8884|LICENSE_FONT|OFL-Inter.txt"
    "geist|1.7.2|88cbfaca51646078f3172802643691bb8fe2df15ca4c455b1b101e49b7d469a6|LICENSE.txt|OFL-Geist.txt")

# package | file in the package | installed name, in the order the registrar registers them
set(VEXLO_FONT_FILES
    "@expo-google-fonts/dm-serif-display|400Regular/DMSerifDisplay_400Regular.ttf|DMSerifDisplay-Regular.ttf"
    "@expo-google-fonts/dm-serif-display|400Regular_Italic/DMSerifDisplay_400Regular_Italic.ttf|DMSerifDisplay-Italic.ttf"
    "@expo-google-fonts/space-grotesk|300Light/SpaceGrotesk_300Light.ttf|SpaceGrotesk-Light.ttf"
    "@expo-google-fonts/space-grotesk|400Regular/SpaceGrotesk_400Regular.ttf|SpaceGrotesk-Regular.ttf"
    "@expo-google-fonts/space-grotesk|500Medium/SpaceGrotesk_500Medium.ttf|SpaceGrotesk-Medium.ttf"
    "@expo-google-fonts/space-grotesk|600SemiBold/SpaceGrotesk_600SemiBold.ttf|SpaceGrotesk-SemiBold.ttf"
    "@expo-google-fonts/space-grotesk|700Bold/SpaceGrotesk_700Bold.ttf|SpaceGrotesk-Bold.ttf"
    "@expo-google-fonts/inter|400Regular/Inter_400Regular.ttf|Inter-Regular.ttf"
    "@expo-google-fonts/inter|500Medium/Inter_500Medium.ttf|Inter-Medium.ttf"
    "@expo-google-fonts/inter|600SemiBold/Inter_600SemiBold.ttf|Inter-SemiBold.ttf"
    "@expo-google-fonts/inter|700Bold/Inter_700Bold.ttf|Inter-Bold.ttf"
    "geist|dist/fonts/geist-mono/GeistMono-Regular.ttf|GeistMono-Regular.ttf"
    "geist|dist/fonts/geist-mono/GeistMono-Medium.ttf|GeistMono-Medium.ttf"
    "geist|dist/fonts/geist-mono/GeistMono-SemiBold.ttf|GeistMono-SemiBold.ttf")

if(DEFINED ENV{VEXLO_DEPS_CACHE})
    set(VEXLO_FONTS_CACHE_DIR "$ENV{VEXLO_DEPS_CACHE}/fonts")
elseif(DEFINED ENV{XDG_CACHE_HOME})
    set(VEXLO_FONTS_CACHE_DIR "$ENV{XDG_CACHE_HOME}/vexlo-deps/fonts")
else()
    set(VEXLO_FONTS_CACHE_DIR "$ENV{HOME}/.cache/vexlo-deps/fonts")
endif()

# Makes sure the cache holds the package's tarball with the pinned checksum; sets <out_var> to it.
function(_vexlo_cached_font_tarball package version sha256 out_var)
    # The file name npm pack gives: "@scope/name" becomes "scope-name".
    string(REGEX REPLACE "^@" "" file_stem "${package}")
    string(REPLACE "/" "-" file_stem "${file_stem}")
    set(tarball "${VEXLO_FONTS_CACHE_DIR}/${file_stem}-${version}.tgz")

    file(MAKE_DIRECTORY "${VEXLO_FONTS_CACHE_DIR}")
    # Several builds may configure at once; they fetch one after the other.
    file(LOCK "${VEXLO_FONTS_CACHE_DIR}/.lock" GUARD FUNCTION TIMEOUT 600)

    if(EXISTS "${tarball}")
        file(SHA256 "${tarball}" actual)
        if(actual STREQUAL sha256)
            set(${out_var} "${tarball}" PARENT_SCOPE)
            return()
        endif()
        message(STATUS "Fonts: the cached ${package}@${version} is damaged; fetching it again")
        file(REMOVE "${tarball}")
    endif()

    find_program(VEXLO_NPM_EXECUTABLE npm)
    if(NOT VEXLO_NPM_EXECUTABLE)
        message(FATAL_ERROR "Fonts: cannot get ${package}@${version}: npm is not installed "
                            "(scripts/install-deps installs it) and ${VEXLO_FONTS_CACHE_DIR} holds no copy")
    endif()
    set(download "${VEXLO_FONTS_CACHE_DIR}/download-${file_stem}")
    file(REMOVE_RECURSE "${download}")
    file(MAKE_DIRECTORY "${download}")
    message(STATUS "Fonts: fetching ${package}@${version} from the npm registry")
    execute_process(
        COMMAND "${VEXLO_NPM_EXECUTABLE}" pack --silent "${package}@${version}"
        WORKING_DIRECTORY "${download}"
        RESULT_VARIABLE result
        OUTPUT_QUIET
        ERROR_VARIABLE npm_error)
    file(GLOB fetched "${download}/*.tgz")
    list(LENGTH fetched fetched_count)
    if(NOT result EQUAL 0 OR NOT fetched_count EQUAL 1)
        file(REMOVE_RECURSE "${download}")
        string(STRIP "${npm_error}" npm_error)
        message(FATAL_ERROR "Fonts: cannot get ${package}@${version}: the npm registry did not "
                            "provide it (${npm_error}) and ${VEXLO_FONTS_CACHE_DIR} holds no copy")
    endif()
    file(SHA256 "${fetched}" actual)
    if(NOT actual STREQUAL sha256)
        file(REMOVE_RECURSE "${download}")
        message(FATAL_ERROR "Fonts: ${package}@${version} from the npm registry fails its checksum: "
                            "expected sha256 ${sha256}, got ${actual}")
    endif()
    file(RENAME "${fetched}" "${tarball}")
    file(REMOVE_RECURSE "${download}")
    set(${out_var} "${tarball}" PARENT_SCOPE)
endfunction()

# Fetches every package and unpacks what is used into <folder>/<package>/. Sets <out_var> to a
# list of "source|installed name" for the fonts, then the licences.
function(_vexlo_unpack_fonts folder out_var)
    set(laid_out "")
    set(licences "")
    foreach(entry IN LISTS VEXLO_FONT_PACKAGES)
        string(REPLACE "|" ";" fields "${entry}")
        list(GET fields 0 package)
        list(GET fields 1 version)
        list(GET fields 2 sha256)
        list(GET fields 3 licence)
        list(GET fields 4 licence_name)
        _vexlo_cached_font_tarball("${package}" "${version}" "${sha256}" tarball)

        set(patterns "package/${licence}")
        foreach(file_entry IN LISTS VEXLO_FONT_FILES)
            string(REPLACE "|" ";" file_fields "${file_entry}")
            list(GET file_fields 0 file_package)
            list(GET file_fields 1 inner)
            list(GET file_fields 2 name)
            if(file_package STREQUAL package)
                list(APPEND patterns "package/${inner}")
            endif()
        endforeach()
        set(unpacked "${folder}/${package}-${version}")
        set(stamp "${unpacked}/.unpacked-${sha256}")
        if(NOT EXISTS "${stamp}")
            file(REMOVE_RECURSE "${unpacked}")
            file(ARCHIVE_EXTRACT INPUT "${tarball}" DESTINATION "${unpacked}" PATTERNS ${patterns})
            file(TOUCH "${stamp}")
        endif()
        list(APPEND licences "${unpacked}/package/${licence}|${licence_name}")
    endforeach()

    foreach(file_entry IN LISTS VEXLO_FONT_FILES)
        string(REPLACE "|" ";" file_fields "${file_entry}")
        list(GET file_fields 0 file_package)
        list(GET file_fields 1 inner)
        list(GET file_fields 2 name)
        foreach(entry IN LISTS VEXLO_FONT_PACKAGES)
            string(REPLACE "|" ";" fields "${entry}")
            list(GET fields 0 package)
            list(GET fields 1 version)
            if(package STREQUAL file_package)
                set(source "${folder}/${package}-${version}/package/${inner}")
            endif()
        endforeach()
        if(NOT EXISTS "${source}")
            message(FATAL_ERROR "Fonts: ${file_package} has no ${inner}")
        endif()
        list(APPEND laid_out "${source}|${name}")
    endforeach()
    list(APPEND laid_out ${licences})
    set(${out_var} "${laid_out}" PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE)
    if(NOT VEXLO_FONTS_OUTPUT)
        message(FATAL_ERROR "Fonts: run as cmake -DVEXLO_FONTS_OUTPUT=<folder> -P Fonts.cmake")
    endif()
    _vexlo_unpack_fonts("${VEXLO_FONTS_OUTPUT}/unpacked" files)
    foreach(entry IN LISTS files)
        string(REPLACE "|" ";" fields "${entry}")
        list(GET fields 0 source)
        list(GET fields 1 name)
        file(COPY_FILE "${source}" "${VEXLO_FONTS_OUTPUT}/${name}")
    endforeach()
    return()
endif()

_vexlo_unpack_fonts("${CMAKE_BINARY_DIR}/fonts" _vexlo_font_files)
set(_vexlo_font_outputs "")
foreach(entry IN LISTS _vexlo_font_files)
    string(REPLACE "|" ";" fields "${entry}")
    list(GET fields 0 source)
    list(GET fields 1 name)
    set(output "${VEXLO_RESOURCE_DIR}/Fonts/${name}")
    add_custom_command(
        OUTPUT "${output}"
        COMMAND ${CMAKE_COMMAND} -E copy "${source}" "${output}"
        DEPENDS "${source}"
        VERBATIM)
    list(APPEND _vexlo_font_outputs "${output}")
    install(FILES "${source}" DESTINATION share/vexlo/Fonts RENAME "${name}")
endforeach()
add_custom_target(vexlo_fonts ALL DEPENDS ${_vexlo_font_outputs}
    COMMENT "Copying the fonts into ${VEXLO_RESOURCE_DIR}/Fonts")
