# ORL_SANITIZE builds the whole tree with AddressSanitizer and UndefinedBehaviorSanitizer, so
# that a stray read in a damaged-file test, a use after free or a member call on a half
# destroyed widget fails the test that caused it. The libstdc++ assertions add bounds checks
# on the standard containers, which ASan misses inside their spare capacity. Meant for an
# optimised tree with debug lines (RelWithDebInfo): the OpenGL tests under Mesa stay fast.
option(ORL_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)

if(ORL_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer
                      -D_GLIBCXX_ASSERTIONS)
  add_link_options(-fsanitize=address,undefined)
endif()

# The run-time options every test gets in a sanitizer tree: the first finding ends the test.
function(orl_sanitizer_test_environment out_var leaks)
  set(dir ${PROJECT_SOURCE_DIR}/cmake/sanitizers)
  set(${out_var}
      ASAN_OPTIONS=halt_on_error=1:detect_leaks=${leaks}:check_initialization_order=1:suppressions=${dir}/asan.supp
      LSAN_OPTIONS=suppressions=${dir}/lsan.supp:print_suppressions=0
      UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
      PARENT_SCOPE)
endfunction()
