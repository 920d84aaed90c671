# Flags of the sanitizer builds. They apply to every target, so code and tests added later are
# covered without being named here.
set(sanitizers "")
if(LUMAFLIP_SANITIZE)
    set(sanitizers address,undefined)
elseif(LUMAFLIP_TSAN)
    set(sanitizers thread)
endif()
if(LUMAFLIP_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "LUMAFLIP_FUZZ needs clang (CC=clang-14 CXX=clang++-14)")
    endif()
    # Coverage for the fuzzer everywhere; its main only in the fuzz targets (fuzz/).
    set(sanitizers fuzzer-no-link,address,undefined)
endif()

if(LUMAFLIP_TSAN OR LUMAFLIP_FUZZ)
    add_compile_definitions(LUMAFLIP_NO_VECTOR_CLONES) # see core/vector_clones.h
endif()
if(sanitizers)
    add_compile_options(-fsanitize=${sanitizers} -fno-sanitize-recover=all
                        -fno-omit-frame-pointer -D_GLIBCXX_ASSERTIONS)
    string(REPLACE "fuzzer-no-link," "" linked "${sanitizers}")
    add_link_options(-fsanitize=${linked})
    # Every executable carries the run-time options and suppressions, so a test run by hand (or
    # listed by ctest at build time) behaves as in CI.
    add_library(lf_sanitizer_options OBJECT ${CMAKE_CURRENT_LIST_DIR}/sanitizer_options.cpp)
    link_libraries($<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:lf_sanitizer_options>)
endif()
