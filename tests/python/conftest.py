import os
import subprocess

import pytest


class Cli:
    """The built tavrelon-cli, the reference the module must agree with."""

    def __init__(self, path):
        self.path = path

    def run(self, *args):
        return subprocess.run(
            [self.path, *args], capture_output=True, text=True, encoding="utf-8", check=False
        )


@pytest.fixture(scope="session")
def cli():
    path = os.environ.get("TAVRELON_CLI")
    if not path:
        pytest.skip("TAVRELON_CLI names no tavrelon-cli to compare with")
    return Cli(path)
