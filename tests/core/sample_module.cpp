// A module for the loader's tests: its entry counts how often it ran.
extern "C" __attribute__((visibility("default"))) int* quorvel_sample_entry() {
  static int calls = 0;
  ++calls;
  return &calls;
}
