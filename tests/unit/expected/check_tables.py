"""Fails when a checked-in table differs from what its script makes now.

Run by the test suite (unit.expected_tables_current) and by hand:
    /usr/bin/python3 tests/unit/expected/check_tables.py
Each script runs in a fresh interpreter with its output sent to a temporary
folder; the tables there must equal the ones beside the scripts, byte for
byte.
"""

import difflib
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPTS = ["noise_and_cloud.py", "curves.py", "analysis.py", "scene.py", "generator.py"]


def main():
    stale = []
    with tempfile.TemporaryDirectory() as folder:
        env = dict(os.environ, EXPECTED_TABLES_DIR=folder, PYTHONDONTWRITEBYTECODE="1")
        for script in SCRIPTS:
            subprocess.run([sys.executable, os.path.join(HERE, script)], check=True, env=env, cwd=HERE)
        made = sorted(name for name in os.listdir(folder) if name.endswith(".h"))
        if not made:
            print("no tables were written")
            return 1
        for name in made:
            with open(os.path.join(folder, name)) as fresh, open(os.path.join(HERE, name)) as kept:
                new, old = fresh.readlines(), kept.readlines()
            if new != old:
                stale.append(name)
                sys.stdout.writelines(list(difflib.unified_diff(old, new, name, name + " (made now)"))[:40])
    for name in stale:
        print("stale: %s (regenerate it with the script named at its top)" % name)
    print("%d tables checked, %d stale" % (len(made), len(stale)))
    return 1 if stale else 0


if __name__ == "__main__":
    sys.exit(main())
