#pragma once
// vesk: the box database. Every box is one append-only file of CRC-protected frames in the
// home folder; its keys and values are held whole in memory and read from there.
//
// What it guarantees:
// - A write (put, putAll, delete, deleteAll, save) changes the box in memory and appends all
//   of its frames with one file write before it returns. When the append fails, memory and
//   file are as they were before the call and the call throws. Calls reach the file in the
//   order they are made.
// - A write that fails before the append (a key outside its limits, a value of a type
//   without adapter, an object already stored elsewhere) changes nothing.
// - A damaged box file (a torn write, a flipped bit, stray bytes) opens with every frame that
//   still reads whole with its checksum, those after the damage included; only the damaged
//   frames are lost. Where a damaged frame's length still fits the file, the read resumes at
//   that frame's end, so a frame image inside its value is not taken for a frame. Only what
//   an append cut short leaves at the end (fewer bytes than a length field, or a length
//   that asks for more bytes than are left) is cut off without a copy; any other damage,
//   a damaged last frame included, has the whole file copied to
//   "<name>.vesk.damaged-<UTC time>" before the good frames are written afresh. A record
//   whose deletion frame was damaged comes back with its earlier value. The database's
//   recovery listener hears of each repair. A compaction cut short leaves either the old
//   file or the complete new one.
// - Opening a damaged file reads each byte a bounded number of times, however its damaged
//   bytes are made.
// - A box is open in one process at a time: the lock file "<name>.lock" is held locked.
// - The format is exact: frames, keys, type ids and checksums as drawn in binary/frame.h,
//   so other implementations of the format read and write the same files.
//
// What it does not do:
// - No threads: every call runs on the caller's thread and returns when its disk work is done.
//   Use one database from one thread.
// - Writes are not flushed to disk (no fsync per write); a crash of the machine can lose the
//   latest writes, though never frames before them. Compaction flushes before it renames.
// - Integer keys are 0 to 4,294,967,295 and string keys at most 255 bytes of UTF-8; integers
//   are stored as float64, so those beyond 2^53 come back rounded.
// - A frame that reads with a matching checksum is trusted: damage that keeps a frame's
//   checksum (a 1 in 2^32 chance for random damage) is not seen.
// - A box file is read whole into memory at open; boxes are meant for thousands of records,
//   not for gigabytes.

#include "vesk/binary/big_int.h"
#include "vesk/binary/binary_reader.h"
#include "vesk/binary/binary_writer.h"
#include "vesk/binary/date_time.h"
#include "vesk/binary/key.h"
#include "vesk/binary/value.h"
#include "vesk/box/box.h"
#include "vesk/box/box_recovery.h"
#include "vesk/object/vesk_list_impl.h"
#include "vesk/object/vesk_object.h"
#include "vesk/registry/type_adapter.h"
#include "vesk/registry/type_registry_impl.h"
#include "vesk/vesk_error.h"
#include "vesk/vesk_impl.h"
