"""The examples of the READMEs run, the module docstring holds, and the
package's codewords are the tool's."""

import doctest
import re
import subprocess
import sys
from pathlib import Path

import pellicorde

import reference

ROOT = Path(__file__).resolve().parents[2]
READMES = [ROOT / "python" / "README.md", ROOT / "README.md"]
DONE_WHEN = "import pellicorde; print(pellicorde.encode('Hello, PDF417!').codewords)"


def python_blocks(path):
    return re.findall(r"^```python\n(.*?)^```", path.read_text(), re.M | re.S)


def test_readme_examples_run(tmp_path):
    for readme in READMES:
        blocks = python_blocks(readme)
        assert blocks, f"{readme} has no python example"
        for block in blocks:
            run = subprocess.run([sys.executable, "-c", block], cwd=tmp_path, capture_output=True, text=True)
            assert run.returncode == 0, f"{readme}:\n{block}\n{run.stderr}"


def test_the_readmes_show_the_done_when_line():
    assert DONE_WHEN in (ROOT / "python" / "README.md").read_text()


def test_codewords_are_the_tools(tool, tmp_path):
    printed = subprocess.run([sys.executable, "-c", DONE_WHEN], cwd=tmp_path, capture_output=True, text=True,
                             check=True).stdout
    tool_lines = subprocess.run([tool, "-f", "codewords", "Hello, PDF417!"], capture_output=True, text=True,
                                check=True).stdout.splitlines()
    assert [int(n) for n in re.findall(r"\d+", printed)] == [int(n) for n in tool_lines[1].split()]


def test_module_docstring():
    failures, tried = doctest.testmod(pellicorde)
    assert tried > 0 and failures == 0


def test_version_is_the_librarys():
    assert pellicorde.__version__ == reference.version()
    assert re.fullmatch(r"\d+\.\d+\.\d+", pellicorde.__version__)
