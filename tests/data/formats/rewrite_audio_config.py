#!/usr/bin/env python3
# Rewrites the AudioSpecificConfig of an AAC-LC file whose movie atom stands behind its media
# data (the chunk offsets stay right) and fixes the sizes of every atom and descriptor around it.
import struct, sys

# Usage: rewrite_audio_config.py SOURCE.m4a TARGET.m4a CONFIG_HEX
source, target, config = sys.argv[1], sys.argv[2], bytes.fromhex(sys.argv[3])
PREFIX = {b"moov": 0, b"trak": 0, b"mdia": 0, b"minf": 0, b"stbl": 0, b"stsd": 8, b"mp4a": 28}

def atoms(data):
    at = 0
    while at + 8 <= len(data):
        size, kind = struct.unpack(">I4s", data[at:at + 8])
        yield kind, data[at + 8:at + size]
        at += size

def descriptor(tag, body):
    return bytes([tag, 0x80, 0x80, 0x80, len(body)]) + body

def rewrite_esds(body):
    # version and flags, ES descriptor (id, flags), decoder configuration (13 bytes), the
    # decoder specific information, then the SL configuration descriptor.
    at = 4 + 5 + 3
    assert body[at] == 0x04
    decoder = body[at + 5:at + 5 + 13]
    specific_length = body[at + 5 + 13 + 4]
    rest = body[at + 5 + 13 + 5 + specific_length:]
    es = body[4 + 5:4 + 5 + 3] + descriptor(0x04, decoder + descriptor(0x05, config)) + rest
    return body[:4] + descriptor(0x03, es)

def rebuild(kind, body):
    if kind == b"esds":
        body = rewrite_esds(body)
    elif kind in PREFIX:
        prefix = PREFIX[kind]
        body = body[:prefix] + b"".join(rebuild(k, b) for k, b in atoms(body[prefix:]))
    return struct.pack(">I4s", len(body) + 8, kind) + body

data = open(source, "rb").read()
open(target, "wb").write(b"".join(rebuild(k, b) for k, b in atoms(data)))
