import os
from pathlib import Path

import pellicorde
import pytest

SOURCE = Path(__file__).resolve().parents[1]


def pytest_configure(config):
    # The package under test is the installed one, extension included, not
    # the source folder that happens to be on sys.path.
    installed = Path(pellicorde.__file__).resolve()
    if SOURCE in installed.parents:
        raise pytest.UsageError(f"pellicorde imported from the source tree ({installed}); run pytest "
                                "from another directory, as python/run-tests.sh does")


@pytest.fixture(scope="session")
def tool():
    path = os.environ.get("PELLICORDE_TOOL")
    if not path:
        pytest.fail("set PELLICORDE_TOOL to the built pellicorde tool (python/run-tests.sh does)")
    return path
