#!/usr/bin/python3
"""Prepares the game's assets for the browser download.

    pack_assets.py SRC_ASSETS OUT_DIR TEXT_SOURCES_DIR MUSIC_QUALITY VILLAGE_DIR

Everything is copied as it is, except:
- the fonts, cut to the characters the text table uses (every string literal of the text
  table's sources, read as code page 1254 as the game reads them) plus printable ASCII (the
  numbers and signs the game formats at run time);
- the music (every Ogg longer than MUSIC_MIN_SECONDS), encoded again at MUSIC_QUALITY
  (oggenc's -q). The sample count is kept, so every track lasts exactly as long as in the
  native game (the mixer takes lengths from the Ogg headers).
- each village's background and music (mapN.jpg, mapNmuzik.ogg), which the page fetches when
  the village select screen or the village needs them: the whole files go to VILLAGE_DIR,
  and OUT_DIR (the download the menu needs) keeps only their headers, which are all the
  start-up reads of them: the picture's frame header (its size) and the music's header
  pages with its first and last audio pages (its sample rate and length, as the Ogg
  library reckons it). The page writes the whole file over the header once it is fetched.
A subset font missing a character the full font has, or a track whose length changed, is an
error: the download would then not be the same game.
"""
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile

MUSIC_MIN_SECONDS = 20.0
FONT_SUFFIXES = (".ttf", ".otf")


def text_table_characters(src_dir):
    """Characters of every C string literal in the text table's sources."""
    chars = set(chr(c) for c in range(0x20, 0x7F))
    literal = re.compile(r'"((?:[^"\\\n]|\\.)*)"')
    for name in sorted(os.listdir(src_dir)):
        if not name.endswith(".cpp"):
            continue
        with open(os.path.join(src_dir, name), encoding="utf-8") as f:
            for line in f:
                code = line.split("//", 1)[0]
                for m in literal.finditer(code):
                    chars.update(c_literal_text(m.group(1)))
    return {c for c in chars if c >= " "}


def c_literal_text(body):
    """The text of a C string literal's body, its bytes read as code page 1254."""
    out = bytearray()
    i = 0
    simple = {"n": 10, "t": 9, "r": 13, "\\": 92, '"': 34, "'": 39, "0": 0}
    while i < len(body):
        ch = body[i]
        if ch != "\\":
            out += ch.encode("utf-8")
            i += 1
            continue
        nxt = body[i + 1]
        octal = re.match(r"[0-7]{1,3}", body[i + 1:])
        if octal:
            out.append(int(octal.group(0), 8) & 0xFF)
            i += 1 + len(octal.group(0))
        elif nxt == "x":
            hexd = re.match(r"[0-9a-fA-F]+", body[i + 2:]).group(0)
            out.append(int(hexd, 16) & 0xFF)
            i += 2 + len(hexd)
        else:
            out.append(simple.get(nxt, ord(nxt)))
            i += 2
    try:
        return out.decode("utf-8")  # plain ASCII rows
    except UnicodeDecodeError:
        return out.decode("cp1254")


def subset_font(src, dst, chars):
    from fontTools.ttLib import TTFont
    text = "".join(sorted(chars))
    with tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False, encoding="utf-8") as t:
        t.write(text)
        text_file = t.name
    try:
        subprocess.run(["pyftsubset", src, "--text-file=" + text_file, "--output-file=" + dst,
                        "--layout-features=*", "--notdef-outline", "--name-IDs=*"],
                       check=True)
    finally:
        os.unlink(text_file)
    had = set(TTFont(src).getBestCmap())
    kept = set(TTFont(dst).getBestCmap())
    lost = [c for c in chars if ord(c) in had and ord(c) not in kept]
    if lost:
        sys.exit("pack_assets: %s lost characters %r" % (dst, "".join(sorted(lost))))


def ogg_info(path):
    """(sample rate, last granule position) of an Ogg Vorbis file."""
    with open(path, "rb") as f:
        data = f.read()
    head = data.find(b"\x01vorbis")
    rate = struct.unpack("<I", data[head + 12:head + 16])[0] if head >= 0 else 0
    last = data.rfind(b"OggS")
    granule = struct.unpack("<q", data[last + 6:last + 14])[0] if last >= 0 else 0
    return rate, granule


def encode_music(src, dst, quality):
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "track.wav")
        subprocess.run(["oggdec", "--quiet", "-o", wav, src], check=True)
        subprocess.run(["oggenc", "--quiet", "-q", str(quality), "-o", dst, wav], check=True)
    if ogg_info(src) != ogg_info(dst):
        sys.exit("pack_assets: %s changed length when encoded again (%r, %r)"
                 % (src, ogg_info(src), ogg_info(dst)))


VILLAGE_FILE = re.compile(r"^map([0-9]+)(\.jpg|muzik\.ogg)$")


def jpeg_header(data):
    """The JPEG's marker segments up to its first frame header, then an end-of-image marker."""
    if data[:2] != b"\xff\xd8":
        sys.exit("pack_assets: not a JPEG")
    i = 2
    while i + 4 <= len(data):
        marker, length = data[i + 1], struct.unpack(">H", data[i + 2:i + 4])[0]
        if data[i] != 0xFF or marker in (0xD9, 0xDA):
            break
        i += 2 + length
        if 0xC0 <= marker <= 0xCF and marker not in (0xC4, 0xC8, 0xCC):
            return data[:i] + b"\xff\xd9"
    sys.exit("pack_assets: a JPEG without a frame header")


def ogg_pages(data):
    """(offset, length, granule position) of each page of an Ogg stream."""
    pages, i = [], 0
    while i + 27 <= len(data):
        if data[i:i + 4] != b"OggS":
            sys.exit("pack_assets: an Ogg page does not start where the last one ended")
        count = data[i + 26]
        body = sum(data[i + 27:i + 27 + count])
        length = 27 + count + body
        pages.append((i, length, struct.unpack("<q", data[i + 6:i + 14])[0]))
        i += length
    return pages


def ogg_header(data):
    """The header pages (granule 0), the first audio page and the last page of an Ogg stream."""
    pages = ogg_pages(data)
    heads = [p for p in pages if p[2] == 0]
    audio = [p for p in pages if p[2] > 0]
    if not heads or len(audio) < 2:
        sys.exit("pack_assets: an Ogg stream without its headers or its audio")
    return b"".join(data[o:o + n] for o, n, _ in heads + [audio[0], audio[-1]])


def split_village_file(path, name, village_dir):
    """Moves the whole file to VILLAGE_DIR and leaves its header in its place."""
    whole = os.path.join(village_dir, name)
    shutil.move(path, whole)
    with open(whole, "rb") as f:
        data = f.read()
    head = jpeg_header(data) if name.endswith(".jpg") else ogg_header(data)
    with open(path, "wb") as f:
        f.write(head)
    if name.endswith(".ogg") and ogg_info(path) != ogg_info(whole):
        sys.exit("pack_assets: the header of %s gives another length" % name)


def main():
    if len(sys.argv) != 6:
        sys.exit(__doc__)
    src, out, text_dir, quality, village_dir = sys.argv[1:]
    os.makedirs(out, exist_ok=True)
    os.makedirs(village_dir, exist_ok=True)
    chars = text_table_characters(text_dir)
    for name in sorted(os.listdir(src)):
        s, d = os.path.join(src, name), os.path.join(out, name)
        if name.startswith(".") or not os.path.isfile(s):
            continue
        if name.endswith(FONT_SUFFIXES):
            subset_font(s, d, chars)
            continue
        if name.endswith(".ogg"):
            rate, granule = ogg_info(s)
            if rate > 0 and granule / rate > MUSIC_MIN_SECONDS:
                encode_music(s, d, quality)
                continue
        shutil.copyfile(s, d)
    for name in sorted(os.listdir(out)):
        if VILLAGE_FILE.match(name):
            split_village_file(os.path.join(out, name), name, village_dir)
    before = sum(os.path.getsize(os.path.join(src, n)) for n in os.listdir(src)
                 if os.path.isfile(os.path.join(src, n)) and not n.startswith("."))
    after = sum(os.path.getsize(os.path.join(out, n)) for n in os.listdir(out))
    later = sum(os.path.getsize(os.path.join(village_dir, n)) for n in os.listdir(village_dir))
    print("pack_assets: %.1f MB -> %.1f MB at start-up, %.1f MB of villages later"
          % (before / 1e6, after / 1e6, later / 1e6))


if __name__ == "__main__":
    main()
