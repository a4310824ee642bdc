#!/usr/bin/env python3
"""The install's side of a ports table: relaygen.py --serve, under the [--list] TABLE OUTDIR command
line that the build's generated-sources rule gives every generator."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import relaygen  # noqa: E402

if __name__ == "__main__":
    sys.exit(relaygen.main(["--serve"] + sys.argv[1:]))
