// A loadable module that is not Bellnote's sound module: it has no player.
extern "C" __attribute__((visibility("default"))) int someOtherEntry() {
    return 42;
}
