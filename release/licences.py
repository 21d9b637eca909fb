"""The licences every shipped file that holds code or fonts carries in full: the
project's, and each third party's."""
from context import RowFailed

FONT_COPYRIGHT = "/usr/share/doc/fonts-dejavu-core/copyright"


def project_licence(release):
    return (release.src / "LICENSE").read_text()


def xterm_licence(release):
    return (release.src / "build-wasm" / "npm" / "node_modules" / "@xterm" / "xterm" / "LICENSE").read_text()


def font_licence():
    return open(FONT_COPYRIGHT).read()


def page_licences(release):
    """What the page ships: the programs, xterm.js and the screen font."""
    return {"LICENSE.txt": project_licence(release), "xterm-LICENSE.txt": xterm_licence(release),
            "screen-font-LICENSE.txt": font_licence()}


def plain(text):
    return text.replace("\r\n", "\n")


def check_project_licence(release, path):
    if plain(path.read_text()) != project_licence(release):
        raise RowFailed(f"{path.name} is not the project's licence in full")


def check_holds(text, licences, where):
    """Each licence's text, whole, in text."""
    missing = [name for name, licence in licences.items() if plain(licence).strip() not in plain(text)]
    if missing:
        raise RowFailed(f"{where} lacks the full text of {', '.join(missing)}")
