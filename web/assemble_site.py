#!/usr/bin/python3
"""Assembles the page from its built parts, in two forms:

- the site: every file the page loads under a content-hashed name (so browsers and the
  service worker may keep it forever), the service worker's list filled in, and a .gz
  and a .br beside each file for servers that send precompressed files;
- the one-file page: the same page with the modules, xterm.js, the font and the
  WebAssembly inlined, which works opened from the disk (file://).

Usage: assemble_site.py <parts folder> <site folder> <one-file page>
(the parts folder holds the version in a file "version", and the programs' first
screens in "first-frames.json")
"""
import base64
import gzip
import hashlib
import json
import re
import shutil
from html import escape
import sys
from pathlib import Path

import brotli

# The page's modules, the one list: index.html's import map and its preloads are made
# from it; web/build bundles the other web/*.js modules into run-view.js. Each program's
# module and its code (web/programs.cpp) load only on that program's page, which
# index.html preloads itself.
MODULES = ["run-view.js", "xterm.js"]
PROGRAMS = ["arith", "eisentest"]
PROGRAM_MODULES = [f"{program}-program.js" for program in PROGRAMS]
PROGRAM_CODE = [f"{program}-program.wasm" for program in PROGRAMS]
# In an order where every file comes after the files it names.
HASHED = PROGRAM_CODE + ["screen-font.woff2", "xterm.css", "page.js"] + MODULES + PROGRAM_MODULES
# The licences the page's "about" line links: the programs', xterm.js's and the font's.
LICENCES = ["LICENSE.txt", "xterm-LICENSE.txt", "screen-font-LICENSE.txt"]
PLAIN = ["index.html", "manifest.webmanifest", "icon-192.png", "icon-512.png"] + LICENCES
TEXT = (".html", ".js", ".css", ".webmanifest")


def reference(name):
    """A file name as it is written in another file, not as part of a longer name."""
    return re.compile(r"(?<![\w.-])" + re.escape(name) + r"(?![\w-])")


def rename_all(text, renames):
    for old, new in renames.items():
        text = reference(old).sub(new, text)
    return text


def module_name(file):
    return file.removesuffix(".js")


def page_html(parts, imports, style):
    """index.html with its import map (module name to URL), its module preloads and its
    style inside it: a page that waits for no style sheet paints its text at once."""
    if "</style" in style.lower():
        sys.exit("assemble_site: the style holds </style")
    html = inline((parts / "index.html").read_text(), r'<link rel="stylesheet" href="page.css">',
                  f"<style>\n{style}</style>")
    # xterm.js and the font are named in index.html itself, the program's own files too.
    preloads = json.dumps([["modulepreload", name] for name in MODULES if name != "xterm.js"])
    version = (parts / "version").read_text().strip()
    if not re.fullmatch(r"\d+\.\d+\.\d+", version):
        sys.exit(f"assemble_site: the version is {version!r}")
    # Inside a script element: no "<" may close it.
    first_frames = (parts / "first-frames.json").read_text().strip().replace("<", "\\u003c")
    for marker, text in [("@IMPORT_MAP@", json.dumps({"imports": imports}, indent=1)), ("@MODULE_PRELOADS@", preloads),
                         ("@VERSION@", version), ("@FIRST_FRAMES@", first_frames)]:
        if html.count(marker) != 1:
            sys.exit(f"assemble_site: index.html holds {marker} {html.count(marker)} times")
        html = html.replace(marker, text)
    return html


def build_site(parts, site):
    renames = {}
    contents = {}
    for name in HASHED + PLAIN:
        if name == "index.html":
            data = page_html(parts, {module_name(name): f"./{name}" for name in MODULES + PROGRAM_MODULES},
                             (parts / "page.css").read_text()).encode()
        else:
            data = (parts / name).read_bytes()
        if name.endswith(TEXT):
            data = rename_all(data.decode(), renames).encode()
        if name in HASHED:
            stem, dot, extension = name.partition(".")
            renames[name] = f"{stem}.{hashlib.sha256(data).hexdigest()[:10]}.{extension}"
        contents[renames.get(name, name)] = data
    for name in PROGRAM_CODE + PROGRAM_MODULES + ["screen-font.woff2"]:
        if renames[name] not in b"".join(contents.values()).decode(errors="replace"):
            sys.exit(f"assemble_site: nothing names {name} under its hashed name")
    kept = ["./"] + sorted(contents)
    version = hashlib.sha256(b"".join(contents[name] for name in sorted(contents))).hexdigest()[:10]
    worker = (parts / "service-worker.js").read_text()
    worker = worker.replace("@VERSION@", version).replace("@FILES@", json.dumps(kept))
    contents["service-worker.js"] = worker.encode()
    for name, data in contents.items():
        (site / name).write_bytes(data)
        with open(site / f"{name}.gz", "wb") as out:
            with gzip.GzipFile(filename="", mode="wb", compresslevel=9, fileobj=out, mtime=0) as packed:
                packed.write(data)
        (site / f"{name}.br").write_bytes(brotli.compress(data, quality=11))


def data_url(kind, data):
    return f"data:{kind};base64,{base64.b64encode(data).decode()}"


def inline(html, pattern, replacement):
    found = re.subn(pattern, lambda _: replacement, html, count=1, flags=re.S)
    if found[1] != 1:
        sys.exit(f"assemble_site: the one-file page lacks {pattern}")
    return found[0]


def licence_id(name):
    return "licence-" + name.removesuffix(".txt")


def with_inner_licences(parts, html):
    """The one-file page's licence links lead to the licences in the page itself: from a
    file there is no folder beside it to hold them."""
    sections = []
    for name in LICENCES:
        html = inline(html, f'href="{re.escape(name)}"', f'href="#{licence_id(name)}"')
        text = escape((parts / name).read_text(), quote=False)
        sections.append(f'<section id="{licence_id(name)}" class="licence" aria-label="{name}">\n'
                        f'<p><a href="#">Fechar</a> {name}</p>\n<pre>{text}</pre>\n</section>\n')
    return inline(html, r"</main>", "".join(sections) + "</main>")


def build_single(parts, out):
    read = lambda name: (parts / name).read_text()
    imports = {module_name(name): data_url("text/javascript", (parts / name).read_bytes())
               for name in MODULES + PROGRAM_MODULES}
    style = read("xterm.css") + "\n" + reference("screen-font.woff2").sub(
        data_url("font/woff2", (parts / "screen-font.woff2").read_bytes()), read("page.css"))
    html = page_html(parts, imports, style)
    script = read("page.js")
    if "</script" in script.lower():
        sys.exit("assemble_site: page.js holds </script")
    html = inline(html, r'<link rel="manifest"[^>]*>\n', "")
    html = inline(html, r'<link rel="icon"[^>]*>',
                  f'<link rel="icon" href="{data_url("image/png", (parts / "icon-192.png").read_bytes())}">')
    html = inline(html, r'<script id="program-preloads">.*?</script>\n', "")
    # "./" from a file is its folder's listing: the choice is this same file without a program.
    html, links = re.subn(r'href="\./"', 'href="?"', html)
    if links != 2:
        sys.exit(f"assemble_site: the one-file page has {links} links to the choice of program, not 2")
    html = with_inner_licences(parts, html)
    html = inline(html, r'<script type="module" src="page.js"[^>]*></script>', f'<script type="module">\n{script}</script>')
    code = "".join(f'<script type="application/octet-stream" id="{name.replace(".", "-")}">'
                   f'{base64.b64encode((parts / name).read_bytes()).decode()}</script>\n' for name in PROGRAM_CODE)
    html = inline(html, r"</body>", f"{code}</body>")
    out.write_text(html)


def main(parts, site, single):
    parts, site, single = Path(parts), Path(site), Path(single)
    shutil.rmtree(site, ignore_errors=True)
    site.mkdir(parents=True)
    build_site(parts, site)
    single.parent.mkdir(parents=True, exist_ok=True)
    build_single(parts, single)


if __name__ == "__main__":
    main(*sys.argv[1:])
