#!/usr/bin/python3
"""The Windows setup program as users and deployment scripts run it, under Wine in the test prefix.

    check-installer.py [paths] install     a clean silent install: every file, the uninstall entry
    check-installer.py [paths] render      the installed zirel-render.exe against the build's
    check-installer.py [paths] upgrade     a silent install over stale files and a user's preset
    check-installer.py [paths] uninstall   the quiet uninstall the entry names
    check-installer.py [paths] resource    the setup program's version resource, icon and manifest

The steps after "install" work on the install it made, in this order; "resource" needs no Wine.
Runs with Debian's Python, which has Debian's pefile."""

import argparse
import filecmp
import os
import re
import shutil
import struct
import subprocess
import sys

import pefile

PRODUCT = "Ostrane Zirel"
VERSION = "0.0.1"
COMPANY = "ostrane"
UNINSTALL_KEY = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall"
KEY = UNINSTALL_KEY + "\\" + PRODUCT

# Where a 64-bit Windows keeps them, in Windows' and in the prefix's spelling.
INSTALL_DIR = r"C:\Program Files\Ostrane\Ostrane Zirel"
LAYOUT = {
    "bundle": "Program Files/Common Files/VST3/Ostrane Zirel.vst3",
    "presets": "ProgramData/VST3 Presets/Ostrane/Ostrane Zirel",
    "install": "Program Files/Ostrane/Ostrane Zirel",
}
USER_PRESET = "My Own Double.vstpreset"


class Check:
    def __init__(self, args):
        self.args = args
        self.drive_c = os.path.join(args.wine[1], "drive_c") if args.wine else None
        self.failures = []

    def path(self, place, *names):
        return os.path.join(self.drive_c, LAYOUT[place], *names)

    def expect(self, condition, message):
        if not condition:
            self.failures.append(message)
        return condition

    def wine(self, *command, cwd=None):
        result = subprocess.run([*self.args.wine, *command], capture_output=True, text=True, cwd=cwd)
        return result.returncode, result.stdout.replace("\r\n", "\n")

    def uninstall_entries(self):
        """Every entry of Add/Remove Programs with its values, as reg query prints them."""
        code, out = self.wine("reg", "query", UNINSTALL_KEY, "/s")
        self.expect(code == 0, f"reg query exited with {code}")
        entries, current = {}, None
        for line in out.splitlines():
            if line.startswith("HKEY_"):
                current = entries.setdefault(line.strip().replace("HKEY_LOCAL_MACHINE", "HKLM", 1), {})
            elif current is not None and line.startswith("    "):
                name, kind, value = (re.split(r"\s{4}", line.strip(), maxsplit=2) + ["", ""])[:3]
                current[name] = (kind, value)
        return entries

    def expected_files(self):
        """Every file the setup program installs, against the build's file it copies."""
        files = {}
        for root, _, names in os.walk(self.args.bundle):
            for name in names:
                source = os.path.join(root, name)
                files[self.path("bundle", os.path.relpath(source, self.args.bundle))] = source
        for name in os.listdir(self.args.presets):
            if name.endswith(".vstpreset"):
                files[self.path("presets", name)] = os.path.join(self.args.presets, name)
        files[self.path("install", "zirel-render.exe")] = self.args.render
        for name in os.listdir(self.args.licences):
            files[self.path("install", "licences", name)] = os.path.join(self.args.licences, name)
        return files

    def installed_files(self):
        found = set()
        for place in LAYOUT:
            for root, _, names in os.walk(self.path(place)):
                found.update(os.path.join(root, name) for name in names)
        return found

    def check_files(self, extra=()):
        """The installed files are the build's, byte for byte, with the uninstaller and nothing else."""
        expected = self.expected_files()
        for installed, source in sorted(expected.items()):
            if self.expect(os.path.isfile(installed), f"missing: {installed}"):
                self.expect(filecmp.cmp(installed, source, shallow=False), f"not the build's: {installed}")
        uninstaller = self.path("install", "Uninstall.exe")
        self.expect(os.path.isfile(uninstaller), "no uninstaller")
        unexpected = self.installed_files() - set(expected) - {uninstaller} - set(extra)
        self.expect(not unexpected, f"not installed by setup: {sorted(unexpected)}")
        print(f"{len(expected) + 1} files in place:")
        for name in sorted(self.installed_files()):
            print("  C:\\" + os.path.relpath(name, self.drive_c).replace("/", "\\"))
        return expected

    def check_uninstall_entry(self):
        """One entry for the product, with every value Windows shows and uses."""
        entries = self.uninstall_entries()
        ours = [key for key, values in entries.items() if values.get("DisplayName", ("", ""))[1] == PRODUCT]
        self.expect(ours == [KEY], f"uninstall entries of {PRODUCT}: {ours}")
        values = entries.get(KEY, {})
        if not self.expect(values, f"no key {KEY}"):
            return
        uninstaller = INSTALL_DIR + r"\Uninstall.exe"
        expected = {
            "DisplayName": ("REG_SZ", PRODUCT),
            "DisplayVersion": ("REG_SZ", VERSION),
            "Publisher": ("REG_SZ", COMPANY),
            "DisplayIcon": ("REG_SZ", uninstaller + ",0"),
            "UninstallString": ("REG_SZ", f'"{uninstaller}"'),
            "QuietUninstallString": ("REG_SZ", f'"{uninstaller}" /S'),
            "InstallLocation": ("REG_SZ", INSTALL_DIR),
            "URLInfoAbout": ("REG_SZ", "https://ostrane.example"),
            "NoModify": ("REG_DWORD", "0x1"),
            "NoRepair": ("REG_DWORD", "0x1"),
        }
        print(f"{KEY}:")
        for name, (kind, value) in sorted(values.items()):
            print(f"  {name} {kind} {value}")
        for name, value in expected.items():
            self.expect(values.get(name) == value, f"{name}: {values.get(name)} instead of {value}")

        # The size Windows shows: that of the files installed, in KiB.
        kind, size = values.get("EstimatedSize", ("", "0"))
        on_disk = sum(os.path.getsize(f) for f in self.installed_files()) / 1024
        self.expect(kind == "REG_DWORD" and abs(int(size, 16) - on_disk) <= 0.02 * on_disk + 4,
                    f"EstimatedSize {size} for {on_disk:.0f} KiB installed")

    def run_setup(self):
        code, _ = self.wine(self.args.setup, "/S")
        self.expect(code == 0, f"setup /S exited with {code}")

    # --- Steps ------------------------------------------------------------------------------------

    def install(self):
        # From nothing: what an earlier, failed run left goes first. (Wine keeps HKLM in system.reg.)
        for place in LAYOUT:
            shutil.rmtree(self.path(place), ignore_errors=True)
        with open(os.path.join(self.args.wine[1], "system.reg"), encoding="utf-8", errors="replace") as f:
            if r"\\Uninstall\\" + PRODUCT + "]" in f.read():
                self.wine("reg", "delete", KEY, "/f")

        self.run_setup()
        self.check_files()
        self.check_uninstall_entry()

    def render(self):
        """The installed program, started from C: where the build's folder does not exist, finds
        the installed module itself and renders what the build's program renders with the build's
        module, to the byte."""
        os.makedirs(self.args.work, exist_ok=True)
        outputs = []
        for label, program, extra, cwd in (
                ("installed", INSTALL_DIR + r"\zirel-render.exe", [], self.drive_c),
                ("build", windows_path(self.args.render), ["--plugin", windows_path(self.args.bundle)], None)):
            output = os.path.join(self.args.work, f"voice-{label}.wav")
            if os.path.exists(output):
                os.remove(output)
            code, report = self.wine(program, *extra, windows_path(self.args.input), windows_path(output), cwd=cwd)
            self.expect(code == 0, f"{label} zirel-render exited with {code}")
            outputs.append((output, [line for line in report.splitlines() if not line.startswith("speed")]))
            print(f"{label}: {program}\n  " + "\n  ".join(report.splitlines()))
        (installed, installed_report), (built, built_report) = outputs
        if self.expect(os.path.isfile(installed) and os.path.isfile(built), "no output"):
            self.expect(filecmp.cmp(installed, built, shallow=False), "the two renders differ")
            strip = lambda lines: [re.sub(r"[A-Z]:\\\S*", "PATH", line) for line in lines]
            self.expect(strip(installed_report) == strip(built_report), "the two reports differ")

    def upgrade(self):
        """Over stale files (as an older version leaves them) and a preset the user saved: every file
        is the build's again, the user's preset stays, and there is still one entry."""
        expected = self.expected_files()
        for installed in expected:
            with open(installed, "wb") as f:
                f.write(b"from an older version")
        user_preset = self.path("presets", USER_PRESET)
        with open(user_preset, "wb") as f:
            f.write(b"the user's own")

        self.run_setup()
        self.check_files(extra=[user_preset])
        with open(user_preset, "rb") as f:
            self.expect(f.read() == b"the user's own", "the user's preset was changed")
        os.remove(user_preset)
        self.check_uninstall_entry()

    def uninstall(self):
        """The quiet uninstall as the entry gives it removes every file and folder the setup program
        made and the entry, and keeps the preset the user saved."""
        user_preset = self.path("presets", USER_PRESET)
        os.makedirs(os.path.dirname(user_preset), exist_ok=True)
        with open(user_preset, "wb") as f:
            f.write(b"the user's own")
        installed = set(self.expected_files()) | {self.path("install", "Uninstall.exe")}

        quiet = self.uninstall_entries().get(KEY, {}).get("QuietUninstallString", ("", ""))[1]
        match = re.fullmatch(r'"([^"]+)"\s*(.*)', quiet)
        if not self.expect(match, f"QuietUninstallString: {quiet!r}"):
            return
        # Wine's server ends once the uninstaller's copy of itself, which does the work, has ended.
        code, _ = self.wine(match.group(1), *match.group(2).split())
        self.expect(code == 0, f"{quiet} exited with {code}")

        left = sorted(f for f in installed if os.path.exists(f))
        self.expect(not left, f"left behind: {left}")
        for folder in (self.path("bundle"), self.path("install"), os.path.dirname(self.path("install"))):
            self.expect(not os.path.exists(folder), f"folder left behind: {folder}")
        self.expect(KEY not in self.uninstall_entries(), f"{KEY} left behind")
        self.expect(os.listdir(self.path("presets")) == [USER_PRESET], "the user's preset is gone")
        print("left in place: C:\\" + os.path.relpath(user_preset, self.drive_c).replace("/", "\\"))

        shutil.rmtree(os.path.dirname(self.path("presets")))

    def resource(self):
        """What Explorer, UAC and Windows' shell read from the setup program, against the module's."""
        setup = pefile.PE(self.args.setup)
        module = pefile.PE(os.path.join(self.args.bundle, "Contents", "x86_64-win", PRODUCT + ".vst3"))
        self.expect(setup.FILE_HEADER.Machine == 0x8664, "not an x86-64 program")

        strings = {"setup": {}, "module": {}}
        for pe, label in ((setup, "setup"), (module, "module")):
            table = {}
            if not self.expect(hasattr(pe, "VS_FIXEDFILEINFO"), f"{label}: no version resource"):
                continue
            for info in pe.FileInfo[0]:
                if info.Key == b"StringFileInfo":
                    for block in info.StringTable:
                        table.update({k.decode(): v.decode() for k, v in block.entries.items()})
            strings[label] = table
            fixed = pe.VS_FIXEDFILEINFO[0]
            version = (fixed.FileVersionMS >> 16, fixed.FileVersionMS & 0xFFFF, fixed.FileVersionLS >> 16,
                       fixed.FileVersionLS & 0xFFFF)
            print(f"{label}: file version {'.'.join(map(str, version))}, " +
                  ", ".join(f"{k} {v!r}" for k, v in sorted(table.items())))
            self.expect(version == (0, 0, 1, 0), f"{label}: file version {version}")
        for name in ("CompanyName", "ProductName", "ProductVersion"):
            self.expect(strings["setup"].get(name) == strings["module"].get(name),
                        f"{name}: setup {strings['setup'].get(name)!r}, module {strings['module'].get(name)!r}")
        self.expect(strings["setup"].get("CompanyName") == COMPANY, "company")
        self.expect(strings["setup"].get("ProductVersion") == VERSION, "product version")
        self.expect(strings["setup"].get("FileVersion") == VERSION, "file version")

        manifest = resource_data(setup, pefile.RESOURCE_TYPE["RT_MANIFEST"])
        self.expect(any(b'level="requireAdministrator"' in m for m in manifest), "does not ask for administrator rights")

        # Every image of the product's icon, as the .ico holds it.
        with open(self.args.icon, "rb") as f:
            ico = f.read()
        count = struct.unpack_from("<H", ico, 4)[0]
        images = []
        for i in range(count):
            size, offset = struct.unpack_from("<II", ico, 6 + 16 * i + 8)
            images.append(ico[offset:offset + size])
        self.expect(sorted(resource_data(setup, pefile.RESOURCE_TYPE["RT_ICON"])) == sorted(images),
                    "the icons are not the product's")
        print(f"icon: the {count} images of {os.path.basename(self.args.icon)}")


def resource_data(pe, kind):
    for entry in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        if entry.id == kind:
            return [pe.get_data(language.data.struct.OffsetToData, language.data.struct.Size)
                    for resource in entry.directory.entries for language in resource.directory.entries]
    return []


def windows_path(path):
    # Wine maps drive Z: to the Linux root.
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--setup", required=True)
    parser.add_argument("--wine", nargs=2, metavar=("RUNNER", "PREFIX"))
    parser.add_argument("--bundle", required=True, help="the built VST3 bundle")
    parser.add_argument("--presets", help="the built .vstpreset files")
    parser.add_argument("--render", help="the built zirel-render.exe")
    parser.add_argument("--licences", help="the licence texts the setup program installs")
    parser.add_argument("--icon", help="the product's .ico")
    parser.add_argument("--input", help="the audio to render")
    parser.add_argument("--work", help="a folder for the renders")
    parser.add_argument("step", choices=["install", "render", "upgrade", "uninstall", "resource"])
    args = parser.parse_args()

    check = Check(args)
    getattr(check, args.step)()
    for failure in check.failures:
        print("FAIL " + failure)
    return 1 if check.failures else 0


if __name__ == "__main__":
    sys.exit(main())
