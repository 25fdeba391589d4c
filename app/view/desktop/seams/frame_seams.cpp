/*
 * Each accessor hands out a reference to its own static function object, which is empty until
 * start-up assigns it, so a caller must test it before calling it.
 */
#include "view/desktop/seams/frame_seams.h"

FrameSeams::LastSyncBeforeClose& FrameSeams::lastSyncBeforeClose() {
    static LastSyncBeforeClose sync;
    return sync;
}

FrameSeams::TermAutoCloseMenu& FrameSeams::termAutoCloseMenu() {
    static TermAutoCloseMenu read;
    return read;
}

FrameSeams::LatestNotice& FrameSeams::latestNotice() {
    static LatestNotice request;
    return request;
}
