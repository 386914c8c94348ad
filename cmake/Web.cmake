# The browser build (emcmake cmake): the libraries the desktop finds on the system come
# from the folder scripts/web builds them into (BRISKO_WEB_SYSROOT), as the same target
# names, so the layers link as they do on the desktop. What the web does without (libcurl,
# libjpeg-turbo, libwebp, threads) is an empty target; the code has a browser path there.
set(BRISKO_WEB_SYSROOT "" CACHE PATH "Where scripts/web put the libraries built for the browser")
if(NOT BRISKO_WEB_SYSROOT OR NOT EXISTS "${BRISKO_WEB_SYSROOT}/lib/libSDL2.a")
  message(FATAL_ERROR "The browser build needs -DBRISKO_WEB_SYSROOT=<folder>: run scripts/web, which makes it.")
endif()

function(brisko_web_library target lib)
  add_library(${target} STATIC IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES IMPORTED_LOCATION "${BRISKO_WEB_SYSROOT}/lib/${lib}"
                                             INTERFACE_INCLUDE_DIRECTORIES "${ARGN}")
endfunction()
function(brisko_web_nothing target)
  add_library(${target} INTERFACE IMPORTED GLOBAL)
endfunction()

set(inc "${BRISKO_WEB_SYSROOT}/include")
brisko_web_library(brisko_web_zlib libz.a "${inc}")
brisko_web_library(PNG::PNG libpng.a "${inc}")
set_property(TARGET PNG::PNG PROPERTY INTERFACE_LINK_LIBRARIES brisko_web_zlib)
brisko_web_library(SQLite::SQLite3 libsqlite3.a "${inc}")
brisko_web_library(Freetype::Freetype libfreetype.a "${inc}/freetype2")
brisko_web_library(SDL2::SDL2 libSDL2.a "${inc}/SDL2")
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${inc}")
brisko_web_nothing(CURL::libcurl)
brisko_web_nothing(PkgConfig::TURBOJPEG)
brisko_web_nothing(PkgConfig::WEBP)
brisko_web_nothing(Threads::Threads)
# WebGL2 is OpenGL ES 3.0; emcc links it with -sMAX_WEBGL_VERSION=2 on the page target.
set(GLESV2_LIBRARY "")

# Paths the game reads at run time, as the page's file system has them (scripts/web packs
# the files there).
set(BRISKO_FONT_PATH "/fonts/wqy-microhei.ttc")
set(BRISKO_STREAMING_ASSETS_DIR "/assets/StreamingAssets")
set(BRISKO_STREAMING_ASSETS_SOURCE "${PROJECT_SOURCE_DIR}/content/StreamingAssets")
# A component may throw; the frame catches it, so the browser build keeps C++ exceptions.
add_compile_options(-fexceptions)
# Its libc++ has the coroutine support only under std::experimental, which clang 14 flags.
add_compile_options(-Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions)
