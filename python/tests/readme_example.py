"""Runs the first python example of a README (the one that needs nothing
but the package), for the wheel in a fresh venv: readme_example.py README."""

import re
import sys
from pathlib import Path

blocks = re.findall(r"^```python\n(.*?)^```", Path(sys.argv[1]).read_text(), re.M | re.S)
exec(compile(blocks[0], sys.argv[1], "exec"), {"__name__": "__main__"})
