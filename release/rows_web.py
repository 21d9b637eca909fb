"""The Windows zip, the site zip and the one-file page."""
import os
import re
import shutil
import subprocess

import archive
from builds import configure_and_build, strip_of
from checks import (PROGRAMS, check_members, check_no_build_paths, check_version, reference_screens,
                    session_keys, typed_screens)
from context import RowFailed
from licences import check_holds, check_project_licence, page_licences

# What a Windows user reads beside the programs, as README.txt: the Windows guide.
WINDOWS_README = "packaging/windows/README.txt"


def unpacked_zip(release, row, name, tag):
    """The zip NAME from dist/, unpacked afresh as a user would; its one folder."""
    unpacked = release.scratch / f"unpacked-{tag}"
    shutil.rmtree(unpacked, ignore_errors=True)
    row.run("unzip", "-q", release.dist / f"{name}.zip", "-d", unpacked)
    return unpacked / name


def windows_text(source, target):
    """Text a Windows user opens with a double-click: CRLF line ends."""
    data = source.read_bytes().replace(b"\r\n", b"\n").replace(b"\n", b"\r\n")
    target.write_bytes(data)
    os.chmod(target, 0o644)


def last_screen_words(screens):
    """The words of the last screen, frame glyphs left out. Wine draws the console on a
    terminal its own way (the cursor hidden while it draws, rows broken where its idea of
    a glyph's width differs), so the order of the words is what can be held to the native
    build; exact screens are the Windows host's own tests' to compare."""
    lines = screens.read_text(errors="replace").splitlines()
    start = lines.index("--- at the end") + 1 if "--- at the end" in lines else len(lines)
    end = next((i for i in range(start, len(lines)) if lines[i].startswith("cursor ")), len(lines))
    text = "\n".join(lines[start:end])
    return "".join(c for c in text if " " <= c <= "~" or c == "\n").split()


def wine_environment(release):
    # A private, quiet wine that never offers to install Mono or Gecko.
    return {"WINEPREFIX": str(release.scratch / "wine"), "WINEDEBUG": "-all", "WINEDLLOVERRIDES": "mscoree,mshtml=",
            "WINEARCH": "win64", "DISPLAY": ""}


def closing_keys(release, program):
    """The session and one key more: a program alone on its console, as under wine here
    and when double-clicked, keeps its last screen until a key closes the window."""
    keys = release.scratch / f"windows-{program}.keys"
    text = session_keys(release, program).read_text()
    keys.write_text(text + ("" if text.endswith("\n") else "\n") + "{Space}\n")
    return keys


def check_wine_sessions(release, row, folder):
    """Both .exe files run the typed sessions under wine to their end, with status 0 and
    the words of the native build's last screen, before the line that asks for the key
    that closes the window."""
    for program in PROGRAMS:
        reference = reference_screens(release, row, program)
        shown = typed_screens(release, row, folder, program, ["wine"], suffix=".exe", pause="1000",
                              env={**wine_environment(release), "LC_ALL": "C.UTF-8"},
                              keys=closing_keys(release, program))
        if "exit 0" not in shown.read_text(errors="replace").splitlines():
            raise RowFailed(f"{program}.exe did not end with status 0 after the closing key ({shown})")
        wanted = last_screen_words(reference)
        if last_screen_words(shown)[:len(wanted)] != wanted:
            raise RowFailed(f"{program}.exe's last screen does not say what the native build's does ({shown})")


def windows(release, row):
    name = f"aritmetica-{release.version}-windows-x86_64"
    build = configure_and_build(release, row, "windows", ["arith", "eisentest"])
    stage = release.scratch / name
    shutil.rmtree(stage, ignore_errors=True)
    stage.mkdir(parents=True)
    for program in PROGRAMS:
        shutil.copyfile(build / "bin" / f"{program}.exe", stage / f"{program}.exe")
        os.chmod(stage / f"{program}.exe", 0o755)
    row.run(strip_of(build), "--strip-all", stage / "arith.exe", stage / "eisentest.exe")
    windows_text(release.src / WINDOWS_README, stage / "README.txt")
    windows_text(release.src / "LICENSE", stage / "LICENSE.txt")
    archive.write(release.dist / f"{name}.zip", stage)
    row.made(f"{name}.zip")
    if not release.testing:
        return

    folder = unpacked_zip(release, row, name, "windows")
    check_members(folder, ["arith.exe", "eisentest.exe", "README.txt", "LICENSE.txt"], "zip")
    for text in ["README.txt", "LICENSE.txt"]:
        if any(not line.endswith(b"\r") for line in (folder / text).read_bytes().split(b"\n")[:-1]):
            raise RowFailed(f"{text} has a line without CRLF")
    check_project_licence(release, folder / "LICENSE.txt")
    row.run("wineboot", "--init", env=wine_environment(release), check=False)
    check_version(release, row, folder / "arith.exe", "arith", ["wine"], env=wine_environment(release))
    check_no_build_paths(release, folder / "arith.exe", folder / "eisentest.exe")
    check_wine_sessions(release, row, folder)
    row.note = ("a typed session of each program under wine runs to its end, with the words of the native build's last "
                "screen, and closes on a key")


def web_build(release, row):
    """The page's build, once per run: web/build in the copy of the sources, and with
    tests the browser driver too."""
    if release.web_built:
        return
    env = {"ARITH_MAP_BUILD_PATHS": "ON"}
    if release.testing:
        row.run("bash", "-c", "source tests/web/setup.sh", cwd=release.src, env=env)
    else:
        row.run("web/build", cwd=release.src, env=env)
    release.web_built = True


def browser(release):
    found = shutil.which("chromium")
    if not found:
        raise RowFailed("no chromium on PATH (Debian's package chromium)")
    return found


def test_npm(release):
    return release.src / "build-wasm" / "test-npm"


def single_page(release):
    """The one-file page of this run, or the build's own when the html row is not asked for."""
    shipped = release.dist / f"aritmetica-{release.version}.html"
    return shipped if shipped.exists() else release.src / "build-wasm" / "single" / "aritmetica.html"


def web(release, row):
    web_build(release, row)
    site = release.src / "build-wasm" / "site"
    name = f"aritmetica-{release.version}-web"
    if not (site / "index.html").is_file():
        raise RowFailed("web/build made no site")
    # Text files are precompressed; pictures and licences need not be.
    for path in sorted(site.rglob("*")):
        if path.suffix in (".html", ".js", ".css", ".wasm"):
            if not (path.with_name(path.name + ".gz").is_file() and path.with_name(path.name + ".br").is_file()):
                raise RowFailed(f"the site has no precompressed files beside {path.relative_to(site)}")
    stage = release.scratch / name
    shutil.rmtree(stage, ignore_errors=True)
    shutil.copytree(site, stage)
    for licence, text in page_licences(release).items():
        (stage / licence).write_text(text)
    subprocess.run(["chmod", "-R", "u=rwX,go=rX", str(stage)], check=True)
    archive.write(release.dist / f"{name}.zip", stage)
    row.made(f"{name}.zip")
    if not release.testing:
        return

    folder = unpacked_zip(release, row, name, "web")
    for licence, text in page_licences(release).items():
        check_members(folder, [licence], "site zip")
        check_holds((folder / licence).read_text(), {licence: text}, f"the site zip's {licence}")
    rows_tool = release.tool("session_rows")
    row.run("node", "tests/web/browser_test.mjs", folder, test_npm(release), browser(release), rows_tool,
            cwd=release.src)
    row.run("node", "tests/web/page_test.mjs", folder, single_page(release), test_npm(release), browser(release),
            rows_tool, cwd=release.src)
    row.note = ("holds the three licences in full; served from the unpacked zip, the page tests pass (typed sessions "
                "match in-process runs)")


def with_licences(page, licences):
    """The page with every licence in full in a comment at its top, where anyone who
    opens its source reads them first."""
    notice = "\n\n".join(f"{name}\n\n{text.strip()}" for name, text in licences.items())
    if "-->" in notice or "--!>" in notice:
        raise RowFailed("a licence text would end the page's comment")
    head, newline, rest = page.partition("\n")
    if not re.fullmatch(r"<!doctype html>", head, re.I):
        raise RowFailed("the one-file page does not begin with its doctype")
    return f"{head}\n<!--\naritmetica: the programs, xterm.js and the screen font in this page are used under the licences below.\n\n{notice}\n-->{newline}{rest}"


def html(release, row):
    web_build(release, row)
    built = release.src / "build-wasm" / "single" / "aritmetica.html"
    name = f"aritmetica-{release.version}.html"
    if not built.is_file():
        raise RowFailed("web/build made no one-file page (build-wasm/single/aritmetica.html)")
    shipped = release.dist / name
    shipped.write_text(with_licences(built.read_text(), page_licences(release)))
    os.chmod(shipped, 0o644)
    row.made(name)
    if not release.testing:
        return
    check_no_build_paths(release, shipped)
    check_holds(shipped.read_text(), page_licences(release), name)
    row.run("node", "tests/release/single_page_test.mjs", shipped, test_npm(release), browser(release),
            release.tool("session_rows"), cwd=release.src)
    row.note = ("carries the three licences in full; opened from file:// in headless Chromium, a typed session "
                "of each program matches in-process runs")


ROWS = {"windows": windows, "web": web, "html": html}
