#!/usr/bin/env python3
"""Finishes the browser build's site folder after each build: writes sw.js from its template with the
build's name (a hash of every file it keeps) and file list, and a gzip copy beside each file that
compresses (NAME.gz, served by scripts/web-serve.py to browsers that accept gzip).

    finish_site.py SW_TEMPLATE SITE_DIR
"""
import gzip
import hashlib
import json
import os
import sys

# kinds of file worth compressing (images are compressed already)
COMPRESSED = {".html", ".js", ".wasm", ".data", ".svg", ".webmanifest", ".json"}


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: finish_site.py SW_TEMPLATE SITE_DIR")
    template, site = sys.argv[1], sys.argv[2]
    names = sorted(n for n in os.listdir(site)
                   if os.path.isfile(os.path.join(site, n)) and not n.endswith(".gz") and n != "sw.js")
    digest = hashlib.sha256()
    for name in names:
        digest.update(name.encode() + b"\0")
        with open(os.path.join(site, name), "rb") as f:
            digest.update(hashlib.sha256(f.read()).digest())
    with open(template, encoding="utf-8") as f:
        sw = f.read()
    sw = sw.replace("@DEADLANE_BUILD@", digest.hexdigest()[:16]).replace("@DEADLANE_FILES@", json.dumps(names))
    write_if_changed(os.path.join(site, "sw.js"), sw.encode())

    for name in names + ["sw.js"]:
        path = os.path.join(site, name)
        packed = path + ".gz"
        if os.path.splitext(name)[1] not in COMPRESSED:
            continue
        if os.path.exists(packed) and os.path.getmtime(packed) >= os.path.getmtime(path):
            continue
        with open(path, "rb") as f:
            data = f.read()
        small = gzip.compress(data, compresslevel=9, mtime=0)
        if len(small) < len(data):
            write_if_changed(packed, small)
            os.utime(packed)
        elif os.path.exists(packed):
            os.remove(packed)
    for name in os.listdir(site):  # copies of files that are gone
        if name.endswith(".gz") and not os.path.exists(os.path.join(site, name[:-3])):
            os.remove(os.path.join(site, name))


def write_if_changed(path, data):
    try:
        with open(path, "rb") as f:
            if f.read() == data:
                return
    except FileNotFoundError:
        pass
    with open(path + ".tmp", "wb") as f:
        f.write(data)
    os.replace(path + ".tmp", path)


if __name__ == "__main__":
    main()
