#!/usr/bin/env python3
"""Checks the release's winget and Scoop manifests.

The fields are checked against what winget's manifest schemas 1.10.0 and
Scoop's schema state of the fields written (required fields, patterns,
enumerations, lengths), stated here in this test's own words with
jsonschema; then every URL against the download folder, every hash against
the file, the zip's nested program and its alias against the zip, and the
MSI's ProductCode against its Property table (msiinfo, of msitools).
The zip is the release file whose record (RECORDS, release-records.txt)
has MANIFEST zip.

usage: manifests.py BUILD_DIR RECORDS DOWNLOAD_URL [--homepage URL [--licence-url URL]] [--msi FILE]
"""
import argparse
import hashlib
import json
import re
import subprocess
import sys
import zipfile
from pathlib import Path

import jsonschema
import yaml

# winget, of the fields posneg writes.
IDENTIFIER = {"type": "string", "maxLength": 128,
              "pattern": r'^[^\.\s\\/:\*\?"<>\|\x01-\x1f]{1,32}(\.[^\.\s\\/:\*\?"<>\|\x01-\x1f]{1,32}){1,7}$'}
VERSION = {"type": "string", "maxLength": 128, "pattern": r'^[^\\/:\*\?"<>\|\x01-\x1f]+$'}
LOCALE = {"type": "string", "maxLength": 20,
          "pattern": r"^([a-zA-Z]{2,3}|[iI]-[a-zA-Z]+|[xX]-[a-zA-Z]{1,8})(-[a-zA-Z]{1,8})*$"}
URL = {"type": "string", "maxLength": 2048, "pattern": r"^([Hh][Tt][Tt][Pp][Ss]?)://.+$"}
SHA256 = {"type": "string", "pattern": r"^[A-Fa-f0-9]{64}$"}
MANIFEST_VERSION = {"const": "1.10.0"}
WINGET = {
    "version": {
        "type": "object",
        "required": ["PackageIdentifier", "PackageVersion", "DefaultLocale", "ManifestType", "ManifestVersion"],
        "properties": {"PackageIdentifier": IDENTIFIER, "PackageVersion": VERSION, "DefaultLocale": LOCALE,
                       "ManifestType": {"const": "version"}, "ManifestVersion": MANIFEST_VERSION},
    },
    "installer": {
        "type": "object",
        "required": ["PackageIdentifier", "PackageVersion", "Installers", "ManifestType", "ManifestVersion"],
        "properties": {
            "PackageIdentifier": IDENTIFIER, "PackageVersion": VERSION,
            "ReleaseDate": {"type": "string", "pattern": r"^\d{4}-\d{2}-\d{2}$"},
            "Installers": {"type": "array", "minItems": 1, "maxItems": 1024, "items": {
                "type": "object",
                "required": ["Architecture", "InstallerUrl", "InstallerSha256"],
                "properties": {
                    "Architecture": {"enum": ["x86", "x64", "arm", "arm64", "neutral"]},
                    "InstallerType": {"enum": ["msix", "msi", "appx", "exe", "zip", "inno", "nullsoft", "wix",
                                               "burn", "pwa", "portable", "advancedInstaller"]},
                    "NestedInstallerType": {"enum": ["msix", "msi", "appx", "exe", "inno", "nullsoft", "wix",
                                                     "burn", "portable", "advancedInstaller"]},
                    "NestedInstallerFiles": {"type": "array", "maxItems": 1024, "items": {
                        "type": "object", "required": ["RelativeFilePath"],
                        "properties": {
                            "RelativeFilePath": {"type": "string", "minLength": 1, "maxLength": 512},
                            "PortableCommandAlias": {"type": "string", "minLength": 1, "maxLength": 40}}}},
                    "Scope": {"enum": ["user", "machine"]},
                    "InstallerUrl": URL, "InstallerSha256": SHA256,
                    "ProductCode": {"type": "string", "minLength": 1, "maxLength": 255}}}},
            "ManifestType": {"const": "installer"}, "ManifestVersion": MANIFEST_VERSION},
    },
    "defaultLocale": {
        "type": "object",
        "required": ["PackageIdentifier", "PackageVersion", "PackageLocale", "Publisher", "PackageName", "License",
                     "ShortDescription", "ManifestType", "ManifestVersion"],
        "properties": {
            "PackageIdentifier": IDENTIFIER, "PackageVersion": VERSION, "PackageLocale": LOCALE,
            "Publisher": {"type": "string", "minLength": 2, "maxLength": 256},
            "PublisherUrl": URL,
            "PackageName": {"type": "string", "minLength": 2, "maxLength": 256},
            "PackageUrl": URL,
            "License": {"type": "string", "minLength": 3, "maxLength": 512},
            "LicenseUrl": URL,
            "ShortDescription": {"type": "string", "minLength": 3, "maxLength": 256},
            "Moniker": {"type": "string", "minLength": 1, "maxLength": 40},
            "ManifestType": {"const": "defaultLocale"}, "ManifestVersion": MANIFEST_VERSION},
    },
}
# Scoop takes no field it does not know, at the top and in an architecture.
SCOOP = {
    "type": "object",
    "required": ["version"],
    "additionalProperties": False,
    "properties": {
        "version": {"type": "string", "pattern": r"^[\w\-.+_]+$"},
        "description": {"type": "string"},
        "homepage": {"type": "string", "pattern": r"^https?://"},
        "license": {"type": "string"},
        "bin": {"type": "string"},
        "architecture": {"type": "object", "additionalProperties": False, "properties": {"64bit": {
            "type": "object", "additionalProperties": False,
            "properties": {"url": {"type": "string", "not": {"pattern": r"\$"}},
                           "hash": {"type": "string", "pattern": r"^[a-fA-F0-9]{64}$"},
                           "extract_dir": {"type": "string"}}}}},
        "checkver": {"type": "object", "additionalProperties": False,
                     "properties": {"url": {"type": "string"}, "regex": {"type": "string"},
                                    "reverse": {"type": "boolean"}, "github": {"type": "string",
                                                                              "pattern": r"^https?://"}}},
        "autoupdate": {"type": "object", "additionalProperties": False, "properties": {"architecture": {
            "type": "object", "additionalProperties": False, "properties": {"64bit": {
                "type": "object", "additionalProperties": False,
                "properties": {"url": {"type": "string"}, "extract_dir": {"type": "string"},
                               "hash": {"type": "object", "additionalProperties": False,
                                        "properties": {"url": {"type": "string",
                                                               "pattern": r"^.*(\$url|\$baseurl).*$"}}}}}}}}},
    },
}

failures = []


def fail(what):
    failures.append(what)
    print(f"FAILED: {what}")


def same(what, actual, expected):
    if actual != expected:
        fail(f"{what} is {actual!r}, not {expected!r}")


def valid(what, document, schema):
    for error in jsonschema.Draft7Validator(schema).iter_errors(document):
        fail(f"{what}: {'/'.join(map(str, error.absolute_path))}: {error.message}")


def read_records(path):
    """The release's records: {file: {FIELD: value}}, a line a field, parted by tabs."""
    records = {}
    for line in path.read_text(encoding="utf-8").splitlines():
        file, field, value = line.split("\t", 2)
        records.setdefault(file, {})[field] = value
    return records


def sha256(path):
    return hashlib.sha256(path.read_bytes()).hexdigest()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build_dir", type=Path)
    parser.add_argument("records", type=Path)
    parser.add_argument("download_url")
    parser.add_argument("--homepage", default="")
    parser.add_argument("--licence-url", default="")
    parser.add_argument("--msi", type=Path)
    args = parser.parse_args()
    zips = [fields for fields in read_records(args.records).values() if fields.get("MANIFEST") == "zip"]
    if len(zips) != 1:
        fail(f"the records name {len(zips)} files with MANIFEST zip, not one")
        return
    version = zips[0]["VERSION"]
    folder_url = args.download_url.replace("{version}", version)
    zip_path = Path(zips[0]["PATH"])
    # The folder that holds its program, which Scoop extracts.
    zip_folder = zips[0]["PROGRAM"].rpartition("/")[0]

    # winget: three files, where the community repository keeps them.
    winget = args.build_dir / "winget"
    folder = winget / "manifests" / "p" / "posneg" / "posneg" / version
    files = sorted(p.relative_to(winget) for p in winget.rglob("*") if p.is_file())
    expected = sorted(folder.relative_to(winget) / f"posneg.posneg{kind}.yaml"
                      for kind in ("", ".installer", ".locale.en-US"))
    same("the winget folder's files", [str(p) for p in files], [str(p) for p in expected])
    if failures:
        return
    manifests = {}
    for path in sorted(folder.iterdir()):
        document = yaml.safe_load(path.read_text(encoding="utf-8"))
        kind = document.get("ManifestType")
        valid(path.name, document, WINGET.get(kind, {"required": ["a known ManifestType"]}))
        manifests[kind] = document
        same(f"{path.name}'s PackageIdentifier", document.get("PackageIdentifier"), "posneg.posneg")
        same(f"{path.name}'s PackageVersion", document.get("PackageVersion"), version)
    same("the winget manifests' kinds", sorted(manifests), ["defaultLocale", "installer", "version"])
    if failures:
        return
    locale = manifests["defaultLocale"]
    same("the default locale", manifests["version"]["DefaultLocale"], "en-US")
    same("the locale's PackageLocale", locale["PackageLocale"], "en-US")
    same("the licence", locale["License"], "MIT")
    # The project's address, where it has one, and no other.
    same("the package's URL", locale.get("PackageUrl", ""), args.homepage)
    same("the publisher's URL", locale.get("PublisherUrl", ""), args.homepage)
    same("the licence's URL", locale.get("LicenseUrl", ""), args.licence_url)

    installers = {i.get("InstallerType"): i for i in manifests["installer"]["Installers"]}
    same("the installers", sorted(installers), sorted(["zip"] + (["msi"] if args.msi else [])))
    zip_installer = installers.get("zip", {})
    # The zip is its user's alone; the MSI installs for the machine.
    same("the zip's scope", zip_installer.get("Scope"), "user")
    same("the zip's URL", zip_installer.get("InstallerUrl"), folder_url + zip_path.name)
    same("the zip's SHA-256", zip_installer.get("InstallerSha256", "").lower(), sha256(zip_path))
    same("the zip's nested installer type", zip_installer.get("NestedInstallerType"), "portable")
    with zipfile.ZipFile(zip_path) as archive:
        names = archive.namelist()
    nested = zip_installer.get("NestedInstallerFiles", [])
    same("the zip's nested files", [(n.get("RelativeFilePath", "").replace("\\", "/"), n.get("PortableCommandAlias"))
                                    for n in nested], [(zips[0]["PROGRAM"], "posneg")])
    for entry in nested:
        if entry.get("RelativeFilePath", "").replace("\\", "/") not in names:
            fail(f"the zip holds no {entry.get('RelativeFilePath')}")
    if args.msi:
        msi_installer = installers.get("msi", {})
        same("the MSI's scope", msi_installer.get("Scope"), "machine")
        same("the MSI's URL", msi_installer.get("InstallerUrl"), folder_url + args.msi.name)
        same("the MSI's SHA-256", msi_installer.get("InstallerSha256", "").lower(), sha256(args.msi))
        properties = subprocess.run(["msiinfo", "export", str(args.msi), "Property"], check=True,
                                    capture_output=True, text=True).stdout
        product_code = re.search(r"^ProductCode\t(\S+)", properties, re.M)
        same("the MSI's ProductCode", msi_installer.get("ProductCode"),
             product_code.group(1) if product_code else "the MSI's own")

    # Scoop: the zip alone, in a bucket's layout, and where the files are no
    # GitHub release's, the newest version for the folder above theirs.
    github = re.match(r"^(https://github\.com/[^/]+/[^/]+)/releases/download/", args.download_url)
    scoop_folder = args.build_dir / "scoop"
    files = sorted(str(p.relative_to(scoop_folder)) for p in scoop_folder.rglob("*") if p.is_file())
    same("the Scoop folder's files", files, ["bucket/posneg.json"] + ([] if github else ["latest.txt"]))
    if failures:
        return
    scoop = json.loads((scoop_folder / "bucket" / "posneg.json").read_text(encoding="utf-8"))
    valid("posneg.json", scoop, SCOOP)
    for field in ("version", "description", "homepage", "license", "architecture", "bin", "checkver", "autoupdate"):
        if field not in scoop:
            fail(f"posneg.json has no {field}")
    if failures:
        return
    same("Scoop's version", scoop["version"], version)
    same("Scoop's homepage", scoop["homepage"], args.homepage or folder_url)
    same("Scoop's licence", scoop["license"], "MIT")
    same("Scoop's bin", scoop["bin"], "posneg.exe")
    same("Scoop's description", scoop["description"], locale["ShortDescription"])
    zip_64 = scoop["architecture"].get("64bit", {})
    same("Scoop's URL", zip_64.get("url"), folder_url + zip_path.name)
    same("Scoop's hash", zip_64.get("hash"), sha256(zip_path))
    same("Scoop's extract_dir", zip_64.get("extract_dir"), zip_folder)
    if f"{zip_64.get('extract_dir')}/{scoop['bin']}" not in names:
        fail("the zip holds no extract_dir/bin")
    # autoupdate, with a version for $version, is that version's release.
    update = scoop["autoupdate"].get("architecture", {}).get("64bit", {})
    for other in (version, "9.8.7"):
        other_folder_url = args.download_url.replace("{version}", other)
        for field, expected in (("url", other_folder_url + zip_path.name.replace(version, other)),
                                ("extract_dir", zip_folder.replace(version, other))):
            same(f"autoupdate's {field} for {other}", update.get(field, "").replace("$version", other), expected)
    same("autoupdate's hash", update.get("hash"), {"url": "$baseurl/SHA256SUMS"})
    # checkver, which scoop_update.py runs against published versions, asks
    # GitHub for its newest release, or reads latest.txt above the folder.
    checkver = scoop["checkver"]
    if github:
        same("checkver", checkver, {"github": github.group(1)})
    else:
        parent = re.match(r"^(.*/)[^/]*\{version\}[^/]*/", args.download_url).group(1)
        same("checkver's URL", checkver.get("url"), parent + "latest.txt")
        found = re.findall(checkver.get("regex", ""), (scoop_folder / "latest.txt").read_text(encoding="utf-8"))
        same("the version that checkver finds in latest.txt", found[:1], [version])

main()
if failures:
    sys.exit(1)
print("ok: the winget and Scoop manifests are valid, and their URLs, hashes and names are the release's")
