#!/usr/bin/python3
"""The browser's cut of the game's resources, small enough for a phone's first download.

    pack-web-assets.py OUT_DIR             assets/ into OUT_DIR, with fonts/ beside them
    pack-web-assets.py --sound IN OUT      one WAVE file to IMA ADPCM (4 bits a sample)

- the sounds become IMA ADPCM WAVE files, a quarter of 16-bit PCM, which the game decodes;
- the game's own faces (assets/fonts: the display face, the fallback face for signs, the icon
  font) are cut down to the characters the game can show: printable ASCII, every other character
  found in the game's sources and resources, and the icon codepoints the sources name;
- JSON resources are copied as they are; the sound recipes (make_sounds.py) are left out.

The output is only rewritten when it differs, so the packed data keeps its date.
"""
import os
import re
import struct
import sys
import tempfile
import wave

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FONT_DIR = os.path.join(ROOT, "assets", "fonts")
# The icon font's codepoints (Unicode's private use area), as the sources name them: 0xF0C4.
ICON_FIRST, ICON_LAST = 0xE000, 0xF8FF

STEPS = [
    7, 8, 9, 10, 11, 12, 13, 14, 16, 17, 19, 21, 23, 25, 28, 31, 34, 37, 41, 45, 50, 55, 60, 66, 73, 80,
    88, 97, 107, 118, 130, 143, 157, 173, 190, 209, 230, 253, 279, 307, 337, 371, 408, 449, 494, 544,
    598, 658, 724, 796, 876, 963, 1060, 1166, 1282, 1411, 1552, 1707, 1878, 2066, 2272, 2499, 2749,
    3024, 3327, 3660, 4026, 4428, 4871, 5358, 5894, 6484, 7132, 7845, 8630, 9493, 10442, 11487, 12635,
    13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767,
]
INDEX_SHIFT = [-1, -1, -1, -1, 2, 4, 6, 8]
BLOCK_BYTES_PER_CHANNEL = 256


def clamp(v, lo, hi):
    return lo if v < lo else hi if v > hi else v


class Channel:
    def __init__(self):
        self.predictor = 0
        self.index = 0

    def encode(self, sample):
        """One 4-bit code for `sample`, following the decoder's own arithmetic exactly."""
        step = STEPS[self.index]
        diff = sample - self.predictor
        code = 0
        if diff < 0:
            code = 8
            diff = -diff
        delta = step >> 3
        if diff >= step:
            code |= 4
            diff -= step
            delta += step
        if diff >= step >> 1:
            code |= 2
            diff -= step >> 1
            delta += step >> 1
        if diff >= step >> 2:
            code |= 1
            delta += step >> 2
        self.predictor = clamp(self.predictor - delta if code & 8 else self.predictor + delta, -32768, 32767)
        self.index = clamp(self.index + INDEX_SHIFT[code & 7], 0, 88)
        return code


def encode_adpcm(source, target):
    with wave.open(source, "rb") as w:
        channels, width, rate, frames = w.getnchannels(), w.getsampwidth(), w.getframerate(), w.getnframes()
        raw = w.readframes(frames)
    if width != 2:
        raise SystemExit(f"{source}: only 16-bit PCM is packed")
    samples = struct.unpack(f"<{frames * channels}h", raw)
    block_align = BLOCK_BYTES_PER_CHANNEL * channels
    per_block = (BLOCK_BYTES_PER_CHANNEL - 4) * 2 + 1
    coders = [Channel() for _ in range(channels)]
    data = bytearray()
    for start in range(0, frames, per_block):
        count = min(per_block, frames - start)
        block = bytearray()
        for c, coder in enumerate(coders):
            first = samples[start * channels + c]
            coder.predictor = first
            block += struct.pack("<hBB", first, coder.index, 0)
        # Then groups of 8 samples per channel, 4 bytes each, channel after channel.
        codes = [[] for _ in range(channels)]
        for i in range(1, per_block):
            for c, coder in enumerate(coders):
                s = samples[(start + i) * channels + c] if i < count else coder.predictor
                codes[c].append(coder.encode(s))
        for group in range(0, per_block - 1, 8):
            for c in range(channels):
                chunk = codes[c][group:group + 8]
                for k in range(0, 8, 2):
                    block.append(chunk[k] | (chunk[k + 1] << 4))
        data += block
    fmt = struct.pack("<HHIIHHHH", 0x11, channels, rate, rate * block_align // per_block, block_align, 4, 2,
                      per_block)
    body = b"WAVE" + chunk_bytes(b"fmt ", fmt) + chunk_bytes(b"fact", struct.pack("<I", frames)) + \
        chunk_bytes(b"data", bytes(data))
    write_if_changed(target, b"RIFF" + struct.pack("<I", len(body)) + body)


def chunk_bytes(tag, payload):
    pad = b"\0" if len(payload) & 1 else b""
    return tag + struct.pack("<I", len(payload)) + payload + pad


def write_if_changed(path, data):
    try:
        with open(path, "rb") as f:
            if f.read() == data:
                return
    except OSError:
        pass
    os.makedirs(os.path.dirname(path) or ".", exist_ok=True)
    with open(path + ".tmp", "wb") as f:
        f.write(data)
    os.replace(path + ".tmp", path)


def copy_if_changed(source, target):
    with open(source, "rb") as f:
        write_if_changed(target, f.read())


def characters_in_use():
    """Printable ASCII, every other character of the game's sources and resources, and every
    icon codepoint the sources write as a number."""
    chars = {chr(c) for c in range(0x20, 0x7F)}
    for top in ("src", "assets"):
        for folder, _, files in os.walk(os.path.join(ROOT, top)):
            for name in files:
                if not name.endswith((".cpp", ".h", ".json")):
                    continue
                with open(os.path.join(folder, name), encoding="utf-8", errors="ignore") as f:
                    text = f.read()
                chars.update(ch for ch in text if ord(ch) > 0x7F)
                # Characters written as escapes in the sources: "\xC3\x97", "\u00D7".
                for run in re.findall(r"(?:\\x[0-9A-Fa-f]{2})+", text):
                    raw = bytes(int(h, 16) for h in re.findall(r"\\x([0-9A-Fa-f]{2})", run))
                    chars.update(raw.decode("utf-8", errors="ignore"))
                for code in re.findall(r"\\u([0-9A-Fa-f]{4})", text):
                    chars.add(chr(int(code, 16)))
                for code in re.findall(r"\b0[xX]([0-9A-Fa-f]{4})\b", text):
                    if ICON_FIRST <= int(code, 16) <= ICON_LAST:
                        chars.add(chr(int(code, 16)))
    chars.add("\u2026")  # the ellipsis that cut-off texts end with
    return "".join(sorted(chars))


def subset_font(source, target, text):
    from fontTools import subset
    options = subset.Options()
    options.layout_features = ["kern", "liga"]
    options.hinting = False
    options.name_IDs = [1, 2]
    options.notdef_outline = True
    options.drop_tables += ["FFTM", "GSUB", "GPOS", "GDEF", "MATH"]
    font = subset.load_font(source, options)
    subsetter = subset.Subsetter(options)
    subsetter.populate(text=text)
    subsetter.subset(font)
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "font.ttf")
        subset.save_font(font, out, options)
        copy_if_changed(out, target)


def pack(out_dir):
    assets = os.path.join(ROOT, "assets")
    wanted = set()
    for folder, _, files in os.walk(assets):
        for name in files:
            source = os.path.join(folder, name)
            rel = os.path.relpath(source, assets)
            if name.endswith(".py") or name.endswith(".ttf"):
                continue
            target = os.path.join(out_dir, rel)
            wanted.add(os.path.normpath(target))
            if name.endswith(".wav"):
                if not os.path.exists(target) or os.path.getmtime(target) < os.path.getmtime(source):
                    encode_adpcm(source, target)
            else:
                copy_if_changed(source, target)
    text = characters_in_use()
    # Every face the game loads, each keeping what it has of those characters: a sign the display
    # face lacks still comes from the fallback face, an icon from the icon font.
    for name in sorted(os.listdir(FONT_DIR)):
        if not name.endswith(".ttf"):
            continue
        target = os.path.join(out_dir, "fonts", name)
        wanted.add(os.path.normpath(target))
        subset_font(os.path.join(FONT_DIR, name), target, text)
    # Whatever an earlier pack left that assets/ no longer has.
    for folder, _, files in os.walk(out_dir):
        for name in files:
            path = os.path.normpath(os.path.join(folder, name))
            if path not in wanted:
                os.remove(path)


def main(argv):
    if len(argv) == 4 and argv[1] == "--sound":
        encode_adpcm(argv[2], argv[3])
    elif len(argv) == 2 and not argv[1].startswith("-"):
        pack(argv[1])
    else:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
