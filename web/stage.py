#!/usr/bin/python3
"""Lays out the browser build's site: every file a static server serves, named by its content.

    stage.py BUILD_DIR WEB_SOURCE_DIR OUT_DIR [--stamp TEXT]

BUILD_DIR holds what the link made (brimholt.js, brimholt.wasm, brimholt.data), the villages'
whole files (villages/) and the icons (icon-N.png). OUT_DIR is made again from nothing:

- brimholt.HASH.js, .wasm, .data, villages/mapN.HASH.jpg and mapNmuzik.HASH.ogg, the icons
  and the web app manifest, each named by the first hex digits of its SHA-256: a name is
  one content for ever, so any static server (and any cache) can keep it as long as it likes
  and an old page can never get a new file under an old name;
- index.html: the page, its style and script inlined (a page that loads is a page that can
  say what failed), with the table of the files above (names, sizes, SHA-256) and the
  version, a digest of that table;
- sw.js: the service worker, with the same table (its bytes change with every version, which
  is how the browser sees a new one).

--stamp TEXT marks the page and the program with TEXT (a test makes a second version so).
"""
import hashlib
import json
import os
import re
import shutil
import sys

VILLAGES = 12
HASH_DIGITS = 12
ICON_SIZES = (32, 192, 512)
# The web app manifest's colours: the page's black, the title's parchment.
BACKGROUND = "#000000"
THEME = "#000000"


def digest(data):
    return hashlib.sha256(data).hexdigest()


class Site:
    def __init__(self, out):
        self.out = out

    def put(self, name, data):
        """Writes `data` as NAME.HASH.EXT; its entry for the file table."""
        stem, ext = os.path.splitext(name)
        h = digest(data)
        url = "%s.%s%s" % (stem, h[:HASH_DIGITS], ext)
        path = os.path.join(self.out, url)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
        return {"url": url, "size": len(data), "sha256": h}

    def put_file(self, src, name, tail=b""):
        with open(src, "rb") as f:
            return self.put(name, f.read() + tail)


def main():
    args = sys.argv[1:]
    stamp = None
    if "--stamp" in args:
        i = args.index("--stamp")
        stamp = args[i + 1]
        del args[i:i + 2]
    if len(args) != 3:
        sys.exit(__doc__)
    build, source, out = args
    if os.path.isdir(out):
        shutil.rmtree(out)
    os.makedirs(out)
    site = Site(out)
    mark = ("\n// version mark: %s\n" % stamp).encode() if stamp else b""

    table = {"program": {}, "villages": {}, "icons": {}}
    table["program"]["js"] = site.put_file(os.path.join(build, "brimholt.js"), "brimholt.js", mark)
    table["program"]["wasm"] = site.put_file(os.path.join(build, "brimholt.wasm"), "brimholt.wasm")
    table["program"]["data"] = site.put_file(os.path.join(build, "brimholt.data"), "brimholt.data")
    for n in range(1, VILLAGES + 1):
        files = []
        for name in ("map%d.jpg" % n, "map%dmuzik.ogg" % n):
            entry = site.put_file(os.path.join(build, "villages", name), "villages/" + name)
            entry["path"] = "/assets/" + name
            files.append(entry)
        table["villages"][str(n)] = files
    for size in ICON_SIZES:
        table["icons"][str(size)] = site.put_file(os.path.join(build, "icon-%d.png" % size), "icon-%d.png" % size)

    manifest = {
        "name": "Brimholt",
        "short_name": "Brimholt",
        "description": "A tower-defence game: twelve villages to hold against the night.",
        "start_url": "./",
        "scope": "./",
        "display": "fullscreen",
        "orientation": "landscape",
        "background_color": BACKGROUND,
        "theme_color": THEME,
        "icons": [{"src": table["icons"][str(s)]["url"], "sizes": "%dx%d" % (s, s), "type": "image/png",
                   "purpose": "any"} for s in ICON_SIZES if s >= 192],
    }
    table["manifest"] = site.put("manifest.webmanifest", json.dumps(manifest, indent=1).encode())
    table["version"] = digest(json.dumps(table, sort_keys=True).encode())[:HASH_DIGITS]
    if stamp:
        table["stamp"] = stamp
    build_json = json.dumps(table, sort_keys=True)

    with open(os.path.join(source, "page.css"), encoding="utf-8") as f:
        style = f.read()
    with open(os.path.join(source, "page.js"), encoding="utf-8") as f:
        script = f.read()
    with open(os.path.join(source, "index.html"), encoding="utf-8") as f:
        page = f.read()
    fields = {
        "STYLE": style,
        "SCRIPT": script.replace("</", "<\\/"),
        "BUILD": build_json.replace("</", "<\\/"),
        "MANIFEST": table["manifest"]["url"],
        "ICON32": table["icons"]["32"]["url"],
        "ICON192": table["icons"]["192"]["url"],
    }
    page = re.sub(r"\{\{([A-Z0-9]+)\}\}", lambda m: fields[m.group(1)], page)
    with open(os.path.join(out, "index.html"), "w", encoding="utf-8") as f:
        f.write(page)
    with open(os.path.join(source, "sw.js"), encoding="utf-8") as f:
        worker = f.read().replace("{{BUILD}}", build_json)
    with open(os.path.join(out, "sw.js"), "w", encoding="utf-8") as f:
        f.write(worker)
    first = sum(table["program"][k]["size"] for k in ("js", "wasm", "data"))
    later = sum(e["size"] for files in table["villages"].values() for e in files)
    print("stage: version %s in %s (%.1f MB for the menu, %.1f MB of villages later, uncompressed)"
          % (table["version"], out, first / 1e6, later / 1e6))


if __name__ == "__main__":
    main()
