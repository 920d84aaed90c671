# Addresses of the maker, compiled into one generated header (build/generated/build_settings.h).
set(LUMAFLIP_HOME_PAGE "https://www.example.org/lumaflip/" CACHE STRING "Maker's home page")
set(LUMAFLIP_SUPPORT_MAIL "support@example.org" CACHE STRING "Support mail address")
set(LUMAFLIP_TWITTER_PAGE "https://twitter.example.org/lumaflip" CACHE STRING "Maker's Twitter page")
set(LUMAFLIP_FACEBOOK_PAGE "https://facebook.example.org/lumaflip" CACHE STRING "Maker's Facebook page")
set(LUMAFLIP_PUBLISHER "Lumaflip Software" CACHE STRING "Publisher shown by the installer")
set(LUMAFLIP_PRODUCT_PAGE "https://www.example.org/lumaflip/" CACHE STRING "Product page")
configure_file(${CMAKE_CURRENT_LIST_DIR}/build_settings.h.in
               ${CMAKE_BINARY_DIR}/generated/build_settings.h @ONLY)
add_library(lf_build_settings INTERFACE)
target_include_directories(lf_build_settings INTERFACE ${CMAKE_BINARY_DIR}/generated)
