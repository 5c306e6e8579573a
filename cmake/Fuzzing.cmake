# With LARKSPUR_FUZZ=ON the whole library is instrumented for libFuzzer and
# built with AddressSanitizer and UndefinedBehaviorSanitizer; configure a
# separate build directory with clang for it:
#   CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DLARKSPUR_FUZZ=ON \
#       -DLARKSPUR_TESTS=OFF -DLARKSPUR_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo
if(LARKSPUR_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "LARKSPUR_FUZZ needs clang (CC=clang CXX=clang++)")
    endif()
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
        -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()
