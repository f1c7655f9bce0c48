// Put before libmpv (LD_PRELOAD), this answers every mpv_initialize with an error, as a broken or
// mismatched libmpv does: the media engine cannot start while everything else of the player runs.
struct mpv_handle;

extern "C" __attribute__((visibility("default"))) int mpv_initialize(mpv_handle*)
{
    return -1;
}
