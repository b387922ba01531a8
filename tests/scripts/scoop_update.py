#!/usr/bin/env python3
"""What a Scoop bucket offers after its manifest was made: Scoop's checkver
and autoupdate, as Scoop runs them on a bucket, against published files.

The web is a folder: a URL under PREFIX is the file at the same path under
ROOT, and a folder's URL (ending in /) gives a listing of its entries in
name order, as a web server shows one. checkver gets the URL's text and
takes its regex's first match (the last with "reverse"), group 1; with
"github", the text of the repository's releases/latest (GitHub's newest
release, wherever its tag sorts) and Scoop's own regex for a release's tag.
autoupdate then puts that version into the URL and takes the zip's hash
from $baseurl/SHA256SUMS, which must be the zip's. Scoop itself runs on
Windows alone, so its rules are stated here.

usage: scoop_update.py MANIFEST ROOT PREFIX  (prints the version offered)
"""
import hashlib
import json
import re
import sys
from pathlib import Path

GITHUB_TAG = r"/releases/tag/(?:v|V)?([\d.]+)"  # Scoop's, for "github"


def fetch(root, prefix, url):
    if not url.startswith(prefix):
        sys.exit(f"{url} is not under {prefix}: nothing is published there")
    path = root / url[len(prefix):]
    if url.endswith("/"):
        if not path.is_dir():
            sys.exit(f"{url}: no such folder")
        return "".join(f'<a href="{p.name}{"/" if p.is_dir() else ""}">{p.name}</a>\n'
                       for p in sorted(path.iterdir(), key=lambda p: p.name))
    if not path.is_file():
        sys.exit(f"{url}: no such file")
    return path.read_bytes()


def main():
    manifest, root, prefix = json.loads(Path(sys.argv[1]).read_text(encoding="utf-8")), Path(sys.argv[2]), sys.argv[3]
    checkver = manifest["checkver"]
    if "github" in checkver:
        url, regex = checkver["github"].rstrip("/") + "/releases/latest", GITHUB_TAG
    else:
        url, regex = checkver["url"], checkver["regex"]
    text = fetch(root, prefix, url)
    found = re.findall(regex, text if isinstance(text, str) else text.decode())
    if not found:
        sys.exit(f"checkver finds no version in {url}")
    version = found[-1] if checkver.get("reverse") else found[0]
    update = manifest["autoupdate"]["architecture"]["64bit"]
    zip_url = update["url"].replace("$version", version)
    base_url = zip_url.rsplit("/", 1)[0]
    sums = fetch(root, prefix, update["hash"]["url"].replace("$baseurl", base_url)).decode()
    name = zip_url.rsplit("/", 1)[1]
    listed = [line.split()[0] for line in sums.splitlines() if line.split()[1:] == [name]]
    if listed != [hashlib.sha256(fetch(root, prefix, zip_url)).hexdigest()]:
        sys.exit(f"SHA256SUMS of {version} lists {listed} for {name}, not its hash")
    print(version)


main()
