#!/usr/bin/env python3
"""Finishes the site once every file of it is in place:
  pack_site.py SITE_DIR SERVICE_WORKER_SOURCE

- files.json: the build (a digest of every file) and each file's size, which
  the page's progress bar counts against;
- sw.js: the service worker, with the same build and file list written in, so
  that a new build is a new worker whose cache holds that build alone;
- FILE.br and FILE.gz beside each file that they make smaller, for servers
  that send them with Content-Encoding (scripts/serve-web does).
"""
import gzip
import hashlib
import json
import os
import re
import shutil
import subprocess
import sys

# Files smaller than this go as they are: a compressed copy saves too little.
smallest_compressed = 1024
generated = ("files.json", "sw.js")
compressed_suffixes = (".br", ".gz")


def site_files(site):
    names = []
    for folder, _, files in os.walk(site):
        for name in files:
            path = os.path.relpath(os.path.join(folder, name), site).replace(os.sep, "/")
            if path in generated or path.endswith(compressed_suffixes):
                continue
            names.append(path)
    return sorted(names)


def write_if_changed(path, data):
    try:
        with open(path, "rb") as f:
            if f.read() == data:
                return
    except FileNotFoundError:
        pass
    with open(path + ".new", "wb") as f:
        f.write(data)
    os.replace(path + ".new", path)


def newer_than(path, source):
    try:
        return os.stat(path).st_mtime >= os.stat(source).st_mtime
    except FileNotFoundError:
        return False


def compress(path, data, brotli):
    packers = {".gz": lambda: gzip.compress(data, compresslevel=9, mtime=0)}
    if brotli:
        packers[".br"] = lambda: subprocess.run([brotli, "-q", "11", "-c", path], check=True,
                                                stdout=subprocess.PIPE).stdout
    for suffix, pack in packers.items():
        # A copy made since the file last changed is its copy still (brotli takes seconds a megabyte).
        if newer_than(path + suffix, path):
            continue
        packed = pack() if len(data) >= smallest_compressed else data
        if len(packed) < len(data):
            write_if_changed(path + suffix, packed)
        elif os.path.exists(path + suffix):
            os.remove(path + suffix)


def main():
    site, worker_source = sys.argv[1], sys.argv[2]
    names = site_files(site)
    digest = hashlib.sha256()
    sizes = {}
    brotli = shutil.which("brotli")
    for name in names:
        path = os.path.join(site, name)
        with open(path, "rb") as f:
            data = f.read()
        digest.update(name.encode() + b"\0" + hashlib.sha256(data).digest())
        sizes[name] = len(data)
        compress(path, data, brotli)
    # Compressed copies whose file is gone.
    for folder, _, files in os.walk(site):
        for name in files:
            path = os.path.join(folder, name)
            if path.endswith(compressed_suffixes) and not os.path.exists(path[:-3]):
                os.remove(path)
    listing = {"build": digest.hexdigest()[:16], "files": sizes}
    write_if_changed(os.path.join(site, "files.json"), (json.dumps(listing, indent=1) + "\n").encode())
    with open(worker_source, encoding="utf-8") as f:
        worker = f.read()
    line = "const site = " + json.dumps(listing) + ";"
    worker, found = re.subn(r"^const site = \{.*?\};", lambda _: line, worker, flags=re.M)
    if found != 1:
        sys.exit("pack_site: no 'const site = ...;' line in " + worker_source)
    write_if_changed(os.path.join(site, "sw.js"), worker.encode())


if __name__ == "__main__":
    main()
