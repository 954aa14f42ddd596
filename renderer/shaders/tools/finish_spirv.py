#!/usr/bin/env python3
"""Finishes a SPIR-V module compiled from GLSL: names its entry point as the
renderer expects (VSMain, PSMain, CSMain), checks its header and entry
point, and validates it with spirv-val.

usage: finish_spirv.py <spirv-val> <input.spv> <output.spv> <entry point>
"""
import struct
import subprocess
import sys

MAGIC = 0x07230203
MAX_VERSION = (1, 6)
OP_ENTRY_POINT = 15
OP_NAME = 5


def words_of(data):
    if len(data) % 4 != 0 or len(data) < 20:
        raise SystemExit("not a SPIR-V module: %d bytes" % len(data))
    return list(struct.unpack("<%dI" % (len(data) // 4), data))


def literal_string(words, start):
    raw = b"".join(struct.pack("<I", w) for w in words[start:])
    return raw.split(b"\0", 1)[0].decode()


def encode_string(text, word_count):
    raw = text.encode() + b"\0"
    raw += b"\0" * (4 * word_count - len(raw))
    if len(raw) != 4 * word_count:
        raise SystemExit("entry point name %r does not fit" % text)
    return list(struct.unpack("<%dI" % word_count, raw))


def main():
    validator, source, target, entry = sys.argv[1:5]
    words = words_of(open(source, "rb").read())
    if words[0] != MAGIC:
        raise SystemExit("%s: magic 0x%08X, not 0x%08X" % (source, words[0], MAGIC))
    major, minor = (words[1] >> 16) & 0xFF, (words[1] >> 8) & 0xFF
    if (major, minor) > MAX_VERSION:
        raise SystemExit("%s: SPIR-V %d.%d is newer than 1.6" % (source, major, minor))

    entry_points = 0
    position = 5
    main_id = None
    while position < len(words):
        count, opcode = words[position] >> 16, words[position] & 0xFFFF
        if count == 0:
            raise SystemExit("%s: instruction of length 0 at word %d" % (source, position))
        if opcode == OP_ENTRY_POINT:
            entry_points += 1
            name_start = position + 3
            name = literal_string(words[:position + count], name_start)
            name_words = (len(name.encode()) + 4) // 4
            if name != "main":
                raise SystemExit("%s: entry point %r, expected 'main'" % (source, name))
            main_id = words[position + 2]
            words[name_start:name_start + name_words] = encode_string(entry, name_words)
        elif opcode == OP_NAME and main_id is not None and words[position + 1] == main_id:
            name_words = count - 2
            if literal_string(words[:position + count], position + 2) == "main":
                words[position + 2:position + count] = encode_string(entry, name_words)
        position += count
    if entry_points != 1:
        raise SystemExit("%s: %d entry points, expected one" % (source, entry_points))

    with open(target, "wb") as out:
        out.write(struct.pack("<%dI" % len(words), *words))
    result = subprocess.run([validator, "--target-env", "vulkan1.2", target])
    if result.returncode != 0:
        raise SystemExit("%s: spirv-val refused the module" % target)


if __name__ == "__main__":
    main()
