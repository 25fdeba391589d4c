#!/usr/bin/env python3
"""A ZMODEM sender that offers one file under any name it is given, as a hostile server
would: the name's bytes go out as they are, with no cleaning. It speaks just enough of the
protocol (hex headers, CRC-16 subpackets) for a receiver that accepts or skips the file.

    hostile_sender.py NAME-IN-HEX CONTENT RESULT-FILE

Writes "accepted", "skipped" or "gave up" into the result file once the session ends, and
nothing more on the terminal, so that what the receiver writes last is followed by the
shell's prompt."""

import binascii
import os
import select
import sys
import termios
import tty

ZPAD, ZDLE = b"*", 0x18
ZRQINIT, ZRINIT, ZFILE, ZSKIP, ZFIN, ZRPOS, ZDATA, ZEOF = 0, 1, 4, 5, 8, 9, 10, 11
ZCRCE, ZCRCW = ord("h"), ord("k")
WAIT_SECONDS = 120


def crc16(data):
    return binascii.crc_hqx(data, 0)


def hex_header(kind, position=0):
    body = bytes([kind]) + position.to_bytes(4, "little")
    body += crc16(body).to_bytes(2, "big")
    line = b"**" + bytes([ZDLE]) + b"B" + binascii.hexlify(body) + b"\r\x8a"
    return line if kind == ZFIN else line + b"\x11"


def escaped(data):
    out = bytearray()
    for byte in data:
        if byte < 0x20 or 0x80 <= byte < 0xA0 or byte == ZDLE:
            out += bytes([ZDLE, byte ^ 0x40])
        else:
            out.append(byte)
    return bytes(out)


def subpacket(data, end):
    check = crc16(data + bytes([end])).to_bytes(2, "big")
    return escaped(data) + bytes([ZDLE, end]) + escaped(check)


class Peer:
    def __init__(self):
        self.seen = b""

    def send(self, data):
        os.write(1, data)

    def header(self, *kinds):
        """The type of the next hex header of one of the kinds, or None on time-out."""
        while True:
            at = self.seen.find(bytes([ZDLE]) + b"B")
            while at >= 0 and len(self.seen) >= at + 4:
                kind = int(self.seen[at + 2 : at + 4], 16)
                self.seen = self.seen[at + 4 :]
                if kind in kinds:
                    return kind
                at = self.seen.find(bytes([ZDLE]) + b"B")
            ready, _, _ = select.select([0], [], [], WAIT_SECONDS)
            if not ready:
                return None
            chunk = os.read(0, 4096)
            if not chunk:
                return None
            self.seen += chunk


def session(peer, name, content):
    peer.send(b"rz\r" + hex_header(ZRQINIT))
    if peer.header(ZRINIT) is None:
        return "gave up"
    info = name + b"\0" + b"%d 0 100644 0 1 %d" % (len(content), len(content)) + b"\0"
    peer.send(hex_header(ZFILE) + subpacket(info, ZCRCW))
    answer = peer.header(ZRPOS, ZSKIP)
    if answer is None:
        return "gave up"
    result = "skipped"
    if answer == ZRPOS:
        peer.send(hex_header(ZDATA) + subpacket(content, ZCRCE) + hex_header(ZEOF, len(content)))
        if peer.header(ZRINIT) is None:
            return "gave up"
        result = "accepted"
    peer.send(hex_header(ZFIN))
    if peer.header(ZFIN) is None:
        return "gave up"
    peer.send(b"OO")
    return result


def main():
    name = binascii.unhexlify(sys.argv[1])
    content = sys.argv[2].encode()
    result_file = sys.argv[3]
    saved = termios.tcgetattr(0)
    tty.setraw(0)
    try:
        result = session(Peer(), name, content)
    finally:
        termios.tcsetattr(0, termios.TCSADRAIN, saved)
    with open(result_file, "w") as out:
        out.write(result)


main()
