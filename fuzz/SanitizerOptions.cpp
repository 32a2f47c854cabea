// Linked into every harness. libFuzzer brings the C++ library in ahead of the shared sanitizer
// runtime; the runtime still comes before the C library, where allocation is looked up, so its
// check of the library order is turned off. The runtime finds these options only when the
// program exports them (see CMakeLists.txt).
extern "C" __attribute__((visibility("default"))) const char *__asan_default_options() {
    return "verify_asan_link_order=0";
}
