"""Mono 32-bit float WAV files, the format Ardour writes a session's sources in."""

import array
import struct
import sys

FLOAT_FORMAT = 3


def read(path):
    """The samples of a mono float WAV file, as an array of floats."""
    with open(path, "rb") as stream:
        data = stream.read()
    if data[0:4] != b"RIFF" or data[8:12] != b"WAVE":
        raise ValueError(f"{path}: not a WAV file")
    position = 12
    format_tag = channels = bits = None
    while position + 8 <= len(data):
        chunk, size = struct.unpack_from("<4sI", data, position)
        body = data[position + 8 : position + 8 + size]
        if chunk == b"fmt ":
            format_tag, channels, _, _, _, bits = struct.unpack_from("<HHIIHH", body)
        elif chunk == b"data":
            if (format_tag, channels, bits) != (FLOAT_FORMAT, 1, 32):
                raise ValueError(f"{path}: not mono 32-bit float")
            samples = array.array("f")
            samples.frombytes(body[: len(body) // 4 * 4])
            if sys.byteorder != "little":
                samples.byteswap()
            return samples
        position += 8 + size + (size & 1)
    raise ValueError(f"{path}: no audio data")


def write(path, samples, rate):
    """Writes samples as a mono float WAV file at rate."""
    body = array.array("f", samples)
    if sys.byteorder != "little":
        body.byteswap()
    payload = body.tobytes()
    header = struct.pack("<4sI4s", b"RIFF", 4 + 24 + 12 + 8 + len(payload), b"WAVE")
    header += struct.pack("<4sIHHIIHH", b"fmt ", 16, FLOAT_FORMAT, 1, rate, rate * 4, 4, 32)
    header += struct.pack("<4sII", b"fact", 4, len(samples))
    header += struct.pack("<4sI", b"data", len(payload))
    with open(path, "wb") as stream:
        stream.write(header + payload)
