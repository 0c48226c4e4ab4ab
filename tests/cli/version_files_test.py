"""tavrelon-cli: every file with a place for it names the program and its
version, as --version gives it: a workbook's author, an SVG's <desc>, a
PDF's Creator. Read back by readers that are not ours (openpyxl, an XML
parser, pdfinfo)."""

import os
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ET

import openpyxl

CLI = sys.argv.pop(1)
DOCS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "docs")
NETWORK = os.path.join(DOCS, "sewer_network.csv")
SVG = "{http://www.w3.org/2000/svg}"

STORM = ["storm", "越秀区", "5", "--duration", "120", "--step", "5", "--peak", "0.4"]
PIPES = ["pipes", NETWORK, "--district", "天河区", "-P", "3"]
# Every command that writes a workbook, a picture or a PDF, with the
# formats it writes.
WRITERS = [
    (["table", "越秀区"], ["xlsx", "pdf"]),
    (["curves", "越秀区"], ["svg", "pdf"]),
    (STORM, ["svg", "pdf"]),
    (PIPES, ["xlsx", "pdf"]),
    (PIPES + ["--profile"], ["svg"]),
]


def run(*args):
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    return subprocess.run([CLI, *args], capture_output=True, env=env)


def maker():
    """"Tavrelon 1.01" from "tavrelon-cli 1.01"."""
    version = run("--version").stdout.decode().split()[-1]
    return "Tavrelon " + version


def written(path):
    """What the file says made it."""
    if path.endswith(".xlsx"):
        return openpyxl.load_workbook(path).properties.creator
    if path.endswith(".svg"):
        return ET.parse(path).getroot().find(SVG + "desc").text
    info = subprocess.run(["pdfinfo", path], capture_output=True, text=True, check=True).stdout
    fields = dict(line.split(":", 1) for line in info.splitlines() if ":" in line)
    return fields["Creator"].strip()


class VersionInFiles(unittest.TestCase):
    def test_every_file_names_the_version(self):
        expected = maker()
        self.assertRegex(expected, r"^Tavrelon \d+\.\d+$")
        with tempfile.TemporaryDirectory() as folder:
            for args, formats in WRITERS:
                for extension in formats:
                    with self.subTest(command=args[0], format=extension):
                        path = os.path.join(folder, f"{args[0]}.{extension}")
                        result = run(*args, "-o", path)
                        self.assertEqual(result.returncode, 0, result.stderr.decode())
                        self.assertEqual(written(path), expected)


if __name__ == "__main__":
    unittest.main()
