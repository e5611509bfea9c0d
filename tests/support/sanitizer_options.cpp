// Leak-check settings for every test binary; those that open a window load the software GL driver.
//
// The driver's threads leave dynamic TLS entries that the leak checker's __tls_get_addr tracking misreads
// at exit (its tracer then crashes instead of reporting), so that tracking is off. Heap blocks the
// driver keeps are still found through the libraries gl_driver_pin.h keeps loaded.
extern "C" const char* __lsan_default_options() {
  return "intercept_tls_get_addr=0";
}
