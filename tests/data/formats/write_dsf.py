#!/usr/bin/env python3
# Writes a DSD64 stereo DSF file of the DSD idle pattern, the channels differing, for the
# fixtures: write_dsf.py OUT.dsf SECONDS
import struct, sys
path, seconds = sys.argv[1], float(sys.argv[2])
rate, channels, block = 2822400, 2, 4096
samples = int(rate * seconds)
blocks = -(-samples // 8 // block)
data = b"".join(bytes([0x69]) * block + bytes([0x96]) * block for _ in range(blocks))
fmt = struct.pack("<4sQIIIIIIQII", b"fmt ", 52, 1, 0, 2, channels, rate, 1, samples, block, 0)
body = fmt + struct.pack("<4sQ", b"data", 12 + len(data)) + data
open(path, "wb").write(struct.pack("<4sQQQ", b"DSD ", 28, 28 + len(body), 0) + body)
